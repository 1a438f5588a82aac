// The words at the end of a job that did its whole work, in one place: what
// the balloon from the job's button says (balloon_tips.hpp shows them). The
// parts are named by their file names, without the folder.
//
// The title is "分隔完成" with the info icon, and the text "已生成 N 个文件："
// with the first and the last part's names. Where something needs the
// user's eye, the title is "请注意" with the warning icon, the names still
// come first, and each warning follows on a line of its own:
//   - method one found no CR LF in an input that holds LF: its lines end in
//     LF, and method two was needed (this takes the place of the next one,
//     which it always implies and which would mislead: the file has lines);
//   - else the whole input fit in one part: all of it is in part 1, which
//     is said to be the same as the input only where it is byte for byte;
//   - a part holds more rows than a sheet of Excel (the header among them in
//     table mode; the lines of a *.csv otherwise): Excel would open it cut
//     short;
//   - and, with any or alone, parts of an earlier run lie beyond the last
//     part: they are named, and said not to belong to this result.
// In table mode the one-part warning counts records ("条记录"), not lines.
//
// A job in table mode whose input ended inside a quoted field is told in a
// box instead (a modal box and a balloon at once would compete): the warning
// icon, the line the quote began on and that the rest of the file was taken
// as one record, then a blank line and the balloon's text.
// Portable, so that it is tested natively.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/job_summary.hpp"

namespace cjb::shell {

enum class BalloonIcon { info, warning };

struct BalloonWords {
    std::string title;  // GBK
    BalloonIcon icon = BalloonIcon::info;
    std::string text;  // GBK; lines end in CR LF
};

BalloonWords words_for(const JobSummary& summary);

// The words at the end of a job that stopped on the user's request: the
// title "已停止" with the warning icon, "完整的文件有 K 个：" with the first and
// last complete part's names (or "还没有写完任何一个文件。" when there is
// none), then what became of the unfinished part on a line of its own.
BalloonWords words_for_stop(const JobSummary& summary);

// Table mode: the words about a quoted field left open at the end of the
// input; none when there was none.
std::optional<std::string> unclosed_quote_words(const JobSummary& summary);

// The text of the box that ends such a job: those words, a blank line, and
// what the balloon would have said.
std::string unclosed_quote_box_text(const JobSummary& summary);

// The last part of `path` (the program's text): what follows its last '\' or
// '/', where a byte of '\' that is the second byte of a character does not
// count. The walk reads the bytes as code page 936 does (a lead byte, 81 to
// FE, takes the byte after it; 80, the euro, stands alone), and so steps
// over a four-byte code in two steps.
std::string_view file_name_of(std::string_view path);

}  // namespace cjb::shell
