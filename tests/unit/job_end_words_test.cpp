// The words at the end of a job: the balloon's title, icon and text for each
// kind of end, and which warnings win when several apply.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "services/codepage.hpp"
#include "shell/job_end_words.hpp"
#include "unit/printable.hpp"

namespace cjb::shell {
namespace {

// Parts of D:\数据\大文件.txt.
PartRange parts(int first, int last) {
    // The source is compared only after gbk_to_utf8 on both sides, so these literals are read as
    // GBK bytes. For example, parts(1, 3) gives the paths of part 1 and part 3, and the balloon
    // names them as "大文件—1.txt 到 大文件—3.txt".
    const std::string base = "D:\\数据\\大文件—";
    return {base + std::to_string(first) + ".txt", base + std::to_string(last) + ".txt"};
}

// Fills only the method, the count of parts, the count of lines and the parts made (1 to `made`).
// Every other field keeps its default, so one of the helpers below has to turn a warning on.
JobSummary summary(SplitMethod method, int made, std::int64_t lines) {
    JobSummary s;
    s.method = method;
    s.parts = made;
    s.lines = lines;
    s.made = parts(1, made);
    return s;
}

// Each helper takes the summary by value and returns the changed copy, so they nest, as in
// with_leftovers(too_many_rows(summary(...)), 2, 3).
JobSummary with_line_ends(JobSummary s, bool crlf_found, bool lf_found) {
    s.crlf_found = crlf_found;
    s.lf_found = lf_found;
    return s;
}

// Leaving `unclosed_quote_line` empty means no quote was left open; unclosed_quote_words then
// gives nullopt, as checked in the last test but one.
JobSummary as_table(JobSummary s, std::optional<std::int64_t> unclosed_quote_line = std::nullopt) {
    s.table = true;
    s.unclosed_quote_line = unclosed_quote_line;
    return s;
}

// A range of one part (5, 5) is named alone. A longer range is named by its first and last,
// however many lie between (5 to 100004).
JobSummary with_leftovers(JobSummary s, int first, int last) {
    s.leftovers = parts(first, last);
    return s;
}

// Changes the one-part warning from "all in part 1" to "part 1 is the same as the input".
JobSummary the_input_itself(JobSummary s) {
    s.part_is_input = true;
    return s;
}

JobSummary too_many_rows(JobSummary s) {
    s.too_many_rows_for_excel = true;
    return s;
}

// The title follows the icon: "请注意" with a warning and "分隔完成" without one. Each warning goes on
// its own line after the first, joined by CR LF.
TEST(JobEndWords, TellWhatWasMadeAndWhatNeedsTheUsersEye) {
    constexpr auto stream = SplitMethod::streaming;
    constexpr auto whole = SplitMethod::whole_file;
    // Matches the cases built with 5 lines. The count in the text is the summary's `lines`.
    const std::string one_part = "文件只有 5 行，不足一个分卷，全部内容都在第 1 个文件里。";
    // The limit is one sheet's 1048576 rows. The cases use 1100000 lines to go past it.
    const std::string excel =
        "有的分卷超过了 1048576 行，Excel 的一个工作表放不下，打开时会缺少后面的行。"
        "要用 Excel 打开，请把每个文件的行数设为 1048575 以内。";
    // Only method one (whole_file) gives this warning; a streaming summary with `lf_found` set
    // stays info. It takes the place of the one-part words, so the CR LF case with no LF found
    // gives one_part instead.
    const std::string lf =
        "这个文件的行以 LF 结尾，方法一只在 CR LF 处分隔，所以没有拆开。请用方法二。";
    struct Case {
        const char* name;
        JobSummary summary;
        BalloonIcon icon;
        std::string text;
    };
    // Where warnings combine, the cases fix their order: the one-part or LF words first, then
    // Excel's, then the leftovers last.
    const Case cases[] = {
        {"parts made", summary(stream, 3, 7), BalloonIcon::info,
         "已生成 3 个文件：大文件—1.txt 到 大文件—3.txt"},
        {"method one, CR LF found", with_line_ends(summary(whole, 2, 4), true, false),
         BalloonIcon::info, "已生成 2 个文件：大文件—1.txt 到 大文件—2.txt"},
        {"one part", summary(stream, 1, 5), BalloonIcon::warning,
         "已生成 1 个文件：大文件—1.txt\r\n" + one_part},
        {"one part that is the input byte for byte", the_input_itself(summary(stream, 1, 5)),
         BalloonIcon::warning,
         "已生成 1 个文件：大文件—1.txt\r\n文件只有 5 行，不足一个分卷，第 1 "
         "个文件与原文件内容相同。"},
        {"an empty input", the_input_itself(summary(stream, 1, 0)), BalloonIcon::warning,
         "已生成 1 个文件：大文件—1.txt\r\n文件只有 0 行，不足一个分卷，第 1 "
         "个文件与原文件内容相同。"},
        {"method one on LF lines", with_line_ends(summary(whole, 1, 1), false, true),
         BalloonIcon::warning, "已生成 1 个文件：大文件—1.txt\r\n" + lf},
        {"method one on a line without any line end",
         with_line_ends(summary(whole, 1, 5), false, false), BalloonIcon::warning,
         "已生成 1 个文件：大文件—1.txt\r\n" + one_part},
        {"method two ignores method one's line ends",
         with_line_ends(summary(stream, 2, 9), false, true), BalloonIcon::info,
         "已生成 2 个文件：大文件—1.txt 到 大文件—2.txt"},
        {"one part left from before", with_leftovers(summary(stream, 4, 7), 5, 5),
         BalloonIcon::warning,
         "已生成 4 个文件：大文件—1.txt 到 大文件—4.txt\r\n"
         "文件夹里还有以前留下的 大文件—5.txt，它们不属于这次的结果。"},
        {"many parts left from before", with_leftovers(summary(stream, 4, 7), 5, 100004),
         BalloonIcon::warning,
         "已生成 4 个文件：大文件—1.txt 到 大文件—4.txt\r\n"
         "文件夹里还有以前留下的 大文件—5.txt 到 大文件—100004.txt，它们不属于这次的结果。"},
        {"one part and parts left from before", with_leftovers(summary(stream, 1, 5), 2, 3),
         BalloonIcon::warning,
         "已生成 1 个文件：大文件—1.txt\r\n" + one_part +
             "\r\n文件夹里还有以前留下的 大文件—2.txt 到 大文件—3.txt，它们不属于这次的结果。"},
        {"a table in parts", as_table(summary(stream, 2, 4)), BalloonIcon::info,
         "已生成 2 个文件：大文件—1.txt 到 大文件—2.txt"},
        {"a table in one part counts records", as_table(summary(whole, 1, 5)), BalloonIcon::warning,
         "已生成 1 个文件：大文件—1.txt\r\n文件只有 5 条记录，不足一个分卷，全部内容都在第 1 "
         "个文件里。"},
        {"more rows in a part than Excel holds",
         too_many_rows(as_table(summary(stream, 2, 1100000))), BalloonIcon::warning,
         "已生成 2 个文件：大文件—1.txt 到 大文件—2.txt\r\n" + excel},
        {"all in one part, too many rows, parts left from before",
         with_leftovers(too_many_rows(summary(whole, 1, 1100000)), 2, 3), BalloonIcon::warning,
         "已生成 1 个文件：大文件—1.txt\r\n文件只有 1100000 行，不足一个分卷，全部内容都在第 1 "
         "个文件里。\r\n" +
             excel +
             "\r\n文件夹里还有以前留下的 大文件—2.txt 到 大文件—3.txt，它们不属于这次的结果。"},
        {"LF lines and parts left from before",
         with_leftovers(with_line_ends(summary(whole, 1, 1), false, true), 2, 9),
         BalloonIcon::warning,
         "已生成 1 个文件：大文件—1.txt\r\n" + lf +
             "\r\n文件夹里还有以前留下的 大文件—2.txt 到 大文件—9.txt，它们不属于这次的结果。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // words_for is given only the summary; the title, icon and text all come from it.
        const BalloonWords words = words_for(c.summary);
        const bool warning = c.icon == BalloonIcon::warning;
        EXPECT_EQ(gbk_to_utf8(words.title), gbk_to_utf8(warning ? "请注意" : "分隔完成"));
        EXPECT_EQ(words.icon, c.icon);
        EXPECT_EQ(gbk_to_utf8(words.text), gbk_to_utf8(c.text));
    }
}

// By megabytes and into a number of files, the warnings say it in the
// unit's words: all in one part, lines longer than a part, fewer files.
TEST(JobEndWords, PartsByTheOtherUnitsAreToldInTheirWords) {
    // Sets the part rule that the rest of the summary is judged by. `oversize` counts lines longer
    // than a part, and its 0 default means there are none.
    const auto by = [](PartUnit unit, std::int64_t value, int made, std::int64_t lines,
                       std::int32_t oversize = 0) {
        JobSummary s = summary(SplitMethod::streaming, made, lines);
        s.rule = PartRule{unit, value};
        s.oversize_parts = oversize;
        return s;
    };
    const std::string two = "已生成 2 个文件：大文件—1.txt 到 大文件—2.txt";
    const std::string one = "已生成 1 个文件：大文件—1.txt";
    struct Case {
        const char* name;
        JobSummary summary;
        std::string text;  // the icon is the warning's when there is one
    };
    // For `files`, the "fewer files" reason hangs on the lines: 2 lines for 4 files says there
    // were too few lines, while 9 lines for 4 files blames long lines.
    const Case cases[] = {
        {"by size, parts as asked", by(PartUnit::megabytes, 100, 2, 9), two},
        {"by size, all in one part", by(PartUnit::megabytes, 100, 1, 9),
         one + "\r\n文件不到 100 MB，不足一个分卷，全部内容都在第 1 个文件里。"},
        {"by size, lines too long", by(PartUnit::megabytes, 25, 2, 9, 2),
         two + "\r\n有 2 行比 25 MB 还长，各自单独成了一个文件。"},
        {"by size, one line too long, alone", by(PartUnit::megabytes, 25, 1, 1, 1),
         one + "\r\n有 1 行比 25 MB 还长，各自单独成了一个文件。"},
        {"into files, as asked", by(PartUnit::files, 2, 2, 9), two},
        {"into one file, as asked", by(PartUnit::files, 1, 1, 9), one},
        {"into files, fewer lines than files", by(PartUnit::files, 4, 2, 2),
         two + "\r\n文件只有 2 行，只分成了 2 个文件。"},
        {"into files, long lines", by(PartUnit::files, 4, 2, 9),
         two + "\r\n有的行太长，只分成了 2 个文件。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BalloonWords words = words_for(c.summary);
        EXPECT_EQ(gbk_to_utf8(words.text), gbk_to_utf8(c.text));
        // The icon is worked out from the text: any warning adds a line after CR LF, so the icon
        // is a warning exactly when the text has one.
        EXPECT_EQ(words.icon, c.text.find("\r\n") == std::string::npos ? BalloonIcon::info
                                                                       : BalloonIcon::warning);
    }
}

// A job stopped on the user's request: its complete parts, or none, and what
// became of the one it was writing.
TEST(JobEndWords, AStoppedJobTellsItsCompletePartsAndTheUnfinishedOne) {
    // parts(1, 0) would name a range from 1 to 0, so a job with no complete part gets an empty
    // PartRange instead. The count of lines plays no part in these words.
    const auto stopped = [](int complete, std::optional<UnfinishedPart> unfinished) {
        JobSummary s = summary(SplitMethod::streaming, complete, 0);
        s.made = complete > 0 ? parts(1, complete) : PartRange{};
        s.unfinished = std::move(unfinished);
        return s;
    };
    const std::string part_5 = "D:\\数据\\大文件—5.txt";
    struct Case {
        const char* name;
        JobSummary summary;
        std::string text;
    };
    // The third field says whether the unfinished part was removed. When it was not, the text ends
    // with its full path rather than its name.
    const Case cases[] = {
        {"four complete, the fifth removed", stopped(4, UnfinishedPart{5, part_5, true}),
         "完整的文件有 4 个：大文件—1.txt 到 大文件—4.txt\r\n没写完的第 5 个文件已删除。"},
        {"one complete", stopped(1, UnfinishedPart{2, "D:\\数据\\大文件—2.txt", true}),
         "完整的文件有 1 个：大文件—1.txt\r\n没写完的第 2 个文件已删除。"},
        {"none complete", stopped(0, UnfinishedPart{1, "D:\\数据\\大文件—1.txt", true}),
         "还没有写完任何一个文件。\r\n没写完的第 1 个文件已删除。"},
        {"the unfinished one could not be removed", stopped(4, UnfinishedPart{5, part_5, false}),
         "完整的文件有 4 个：大文件—1.txt 到 大文件—4.txt\r\n没写完的第 5 "
         "个文件无法删除，它的内容不完整：" +
             part_5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever the case, a stopped job has the same title and always shows the warning icon.
        const BalloonWords words = words_for_stop(c.summary);
        EXPECT_EQ(gbk_to_utf8(words.title), gbk_to_utf8("已停止"));
        EXPECT_EQ(words.icon, BalloonIcon::warning);
        EXPECT_EQ(gbk_to_utf8(words.text), gbk_to_utf8(c.text));
    }
}

// A quote left open is told in a box: its line and what became of the rest
// first, then what the balloon would have said, warnings and all.
TEST(JobEndWords, AQuoteLeftOpenIsToldBeforeWhatWasMade) {
    // A table summary with no open quote line gives no quote words at all.
    EXPECT_EQ(unclosed_quote_words(as_table(summary(SplitMethod::streaming, 2, 4))), std::nullopt);
    const JobSummary open =
        with_leftovers(as_table(summary(SplitMethod::streaming, 2, 4), 12), 3, 3);
    ASSERT_TRUE(unclosed_quote_words(open).has_value());
    EXPECT_EQ(gbk_to_utf8(*unclosed_quote_words(open)),
              gbk_to_utf8("第 12 行开始的引号一直没有闭合，从这一行到文件末尾都当作了一条记录。"));
    // The box puts the quote words first, then an empty line (two CR LFs), then the balloon's
    // whole text with its warnings.
    EXPECT_EQ(
        gbk_to_utf8(unclosed_quote_box_text(open)),
        gbk_to_utf8("第 12 行开始的引号一直没有闭合，从这一行到文件末尾都当作了一条记录。\r\n\r\n"
                    "已生成 2 个文件：大文件—1.txt 到 大文件—2.txt\r\n"
                    "文件夹里还有以前留下的 大文件—3.txt，它们不属于这次的结果。"));
    // All in part 1, which is not the input: a header and CR LFs were added.
    const JobSummary one = as_table(summary(SplitMethod::whole_file, 1, 4), 1);
    EXPECT_EQ(
        gbk_to_utf8(unclosed_quote_box_text(one)),
        gbk_to_utf8("第 1 行开始的引号一直没有闭合，从这一行到文件末尾都当作了一条记录。\r\n\r\n"
                    "已生成 1 个文件：大文件—1.txt\r\n"
                    "文件只有 4 条记录，不足一个分卷，全部内容都在第 1 个文件里。"));
}

TEST(JobEndWords, FileNameIsWhatFollowsTheLastSeparator) {
    struct Case {
        std::string path;
        std::string name;
    };
    // Cutting at the last byte 0x5C would give an empty name for "D:\数据\淺". The cases pass only if
    // the name is found by stepping over whole GBK characters, one, two or four bytes long.
    const Case cases[] = {
        {"D:\\数据\\大文件—1.txt", "大文件—1.txt"},
        {"D:/data/a—1.txt", "a—1.txt"},
        {"a—1.txt", "a—1.txt"},
        {"\\\\server\\share\\a—1.txt", "a—1.txt"},
        // 淺 is 9C 5C: its second byte is no separator.
        {"D:\\淺\\淺—1.txt", "淺—1.txt"},
        {"D:\\数据\\淺", "淺"},
        {"D:\\", ""},
        // Characters that GBK lacks, by their four-byte codes: 😀 is
        // 94 39 FC 36, 𠀾 95 32 88 38; their 2nd and 4th bytes are digits.
        {"D:\\报表\x94\x39\xFC\x36\\报表\x94\x39\xFC\x36—1.txt", "报表\x94\x39\xFC\x36—1.txt"},
        {"D:\\\x95\x32\x88\x38淺\\淺\x95\x32\x88\x38—1.txt", "淺\x95\x32\x88\x38—1.txt"},
        {"D:\\数据\\\x95\x32\x88\x38", "\x95\x32\x88\x38"},
        // 80, the euro in code page 936, is one byte: the separator after it counts.
        {"D:\\\x80\\a—1.txt", "a—1.txt"},
    };
    // Both sides go through printable, so the names are compared byte for byte whatever their
    // encoding.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::printable(c.path));
        EXPECT_EQ(testing::printable(file_name_of(c.path)), testing::printable(c.name));
    }
}

}  // namespace
}  // namespace cjb::shell
