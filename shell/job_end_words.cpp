/*
 * Builds the end-of-job balloon and box texts from a JobSummary by joining constant GBK pieces
 * with concatenate. words_for adds at most one unit warning (or the LF warning in its place), then
 * the Excel and leftovers warnings. Whether any warning came decides its title and icon.
 * words_for_stop and unclosed_quote_box_text reuse names_of and words_for.
 */
#include "shell/job_end_words.hpp"

#include <vector>

#include "engine/job_result.hpp"
#include "services/text.hpp"

namespace cjb::shell {
namespace {

constexpr const char* kDoneTitle = "分隔完成";
constexpr const char* kStoppedTitle = "已停止";
constexpr const char* kComplete = "完整的文件有 ";
constexpr const char* kCompleteCount = " 个：";
constexpr const char* kNoneComplete = "还没有写完任何一个文件。";
constexpr const char* kHeedTitle = "请注意";
constexpr const char* kMade = "已生成 ";
constexpr const char* kFiles = " 个文件：";
constexpr const char* kTo = " 到 ";
constexpr const char* kOnlyLines = "文件只有 ";
constexpr const char* kLinesWord = " 行";
constexpr const char* kRecordsWord = " 条记录";
constexpr const char* kNotOnePart = "，不足一个分卷，";
constexpr const char* kSmallerThan = "文件不到 ";
constexpr const char* kThere = "有 ";
constexpr const char* kLongerThan = "比 ";
constexpr const char* kEachAlone = " 还长，各自单独成了一个文件。";
constexpr const char* kOnlyMade = "，只分成了 ";
constexpr const char* kFilesEnd = " 个文件。";
constexpr const char* kSomeTooLong = "有的行太长，只分成了 ";
constexpr const char* kSameAsInput = "第 1 个文件与原文件内容相同。";
constexpr const char* kAllInPart1 = "全部内容都在第 1 个文件里。";
constexpr const char* kTooManyRowsForExcel =
    "有的分卷超过了 1048576 行，Excel 的一个工作表放不下，打开时会缺少后面的行。"
    "要用 Excel 打开，请把每个文件的行数设为 1048575 以内。";
constexpr const char* kQuoteOpenFrom = "第 ";
constexpr const char* kQuoteNeverClosed =
    " 行开始的引号一直没有闭合，从这一行到文件末尾都当作了一条记录。";
constexpr const char* kLinesEndInLf =
    "这个文件的行以 LF 结尾，方法一只在 CR LF 处分隔，所以没有拆开。请用方法二。";
constexpr const char* kLeftBefore = "文件夹里还有以前留下的 ";
constexpr const char* kNotThisResult = "，它们不属于这次的结果。";

// "a—1.txt", or "a—1.txt 到 a—4.txt".
std::string names_of(const PartRange& range) {
    // Only the file names are shown, without the folder, and a single part gives a single name.
    const std::string_view first = file_name_of(range.first);
    const std::string_view last = file_name_of(range.last);
    if (range.first == range.last) return std::string(first);
    return concatenate({first, kTo, last});
}

std::string decimal(std::int64_t value) {
    return std::to_string(value);  // digits only: the same in GBK
}

// The warning of a job whose parts came out other than asked: all in one
// part, lines too long for a part, fewer files than asked. None when they
// came out as asked.
std::optional<std::string> unit_warning(const JobSummary& summary) {
    // In table mode, parts are counted in records rather than lines.
    const char* const lines = summary.table ? kRecordsWord : kLinesWord;
    // The rule's value is in megabytes here: 5 gives "5 MB".
    const std::string megabytes = decimal(summary.rule.value) + " MB";
    const char* const in_part_1 = summary.part_is_input ? kSameAsInput : kAllInPart1;
    switch (summary.rule.unit) {
        case PartUnit::lines:
            // By lines, the warning comes only when everything fit in one part.
            if (summary.parts != 1) return std::nullopt;
            return concatenate({kOnlyLines, decimal(summary.lines), lines, kNotOnePart, in_part_1});
        case PartUnit::megabytes:
            // Lines longer than a part take precedence over the one-part warning: 2 such lines at
            // 5 MB give "有 2 行比 5 MB 还长，各自单独成了一个文件。".
            if (summary.oversize_parts > 0)
                return concatenate({kThere, decimal(summary.oversize_parts), lines, kLongerThan,
                                    megabytes, kEachAlone});
            if (summary.parts != 1) return std::nullopt;
            return concatenate({kSmallerThan, megabytes, kNotOnePart, in_part_1});
        case PartUnit::files:
            // Asked for 4 files, 4 or more means no warning. A 3-line input making 3 files is told
            // it has only 3 lines. An input of 10 lines making 3 files must have had lines too
            // long to share out.
            if (summary.parts >= summary.rule.value) return std::nullopt;
            if (summary.lines < summary.rule.value)
                return concatenate({kOnlyLines, decimal(summary.lines), lines, kOnlyMade,
                                    decimal(summary.parts), kFilesEnd});
            return concatenate({kSomeTooLong, decimal(summary.parts), kFilesEnd});
    }
    // Reached only for a unit value that none of the cases names.
    return std::nullopt;
}

}  // namespace

std::string_view file_name_of(std::string_view path) {
    std::size_t name = 0;
    // next_in_path steps over a whole character, so a second byte equal to '\' is not taken as a
    // separator. For "C:\x\a.txt", name ends at 5, giving "a.txt"; with no separator, name stays 0
    // and the whole path is returned.
    for (std::size_t i = 0; i < path.size(); i = next_in_path(path, i)) {
        if (path[i] == '\\' || path[i] == '/') name = i + 1;
    }
    return path.substr(name);
}

BalloonWords words_for(const JobSummary& summary) {
    std::vector<std::string> warnings;
    // The LF warning applies only to the whole-file method, when LF was seen but no CR LF. The
    // else skips the unit warning it would contradict.
    if (summary.method == SplitMethod::whole_file && !summary.crlf_found && summary.lf_found) {
        warnings.emplace_back(kLinesEndInLf);
    } else if (std::optional<std::string> warning = unit_warning(summary)) {
        warnings.push_back(std::move(*warning));
    }
    if (summary.too_many_rows_for_excel) warnings.emplace_back(kTooManyRowsForExcel);
    if (summary.leftovers)
        warnings.push_back(
            concatenate({kLeftBefore, names_of(*summary.leftovers), kNotThisResult}));

    BalloonWords words;
    // Title and icon depend only on whether any warning was added.
    words.title = warnings.empty() ? kDoneTitle : kHeedTitle;
    words.icon = warnings.empty() ? BalloonIcon::info : BalloonIcon::warning;
    words.text = concatenate({kMade, decimal(summary.parts), kFiles, names_of(summary.made)});
    // Each warning goes on its own line after the names, joined by CR LF.
    for (const std::string& warning : warnings)
        words.text = concatenate({words.text, "\r\n", warning});
    return words;
}

BalloonWords words_for_stop(const JobSummary& summary) {
    BalloonWords words;
    words.title = kStoppedTitle;
    words.icon = BalloonIcon::warning;
    // With no complete part, there are no names to give.
    words.text = summary.parts > 0 ? concatenate({kComplete, decimal(summary.parts), kCompleteCount,
                                                  names_of(summary.made)})
                                   : std::string(kNoneComplete);
    if (summary.unfinished)
        words.text = concatenate({words.text, "\r\n", unfinished_part_words(*summary.unfinished)});
    return words;
}

std::optional<std::string> unclosed_quote_words(const JobSummary& summary) {
    if (!summary.unclosed_quote_line) return std::nullopt;
    return concatenate({kQuoteOpenFrom, decimal(*summary.unclosed_quote_line), kQuoteNeverClosed});
}

std::string unclosed_quote_box_text(const JobSummary& summary) {
    // The box's text reuses words_for, so it carries the same warnings the balloon would have
    // shown.
    return concatenate({unclosed_quote_words(summary).value_or(std::string()), "\r\n\r\n",
                        words_for(summary).text});
}

}  // namespace cjb::shell
