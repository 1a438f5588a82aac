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
//   - else the whole input fit in one part, a copy of the input;
//   - and, with either or alone, parts of an earlier run lie beyond the last
//     part: they are named, and said not to belong to this result.
// Portable, so that it is tested natively.
#pragma once

#include <string>
#include <string_view>

#include "engine/job_summary.hpp"

namespace cjb::shell {

enum class BalloonIcon { info, warning };

struct BalloonWords {
    std::string title;  // GBK
    BalloonIcon icon = BalloonIcon::info;
    std::string text;   // GBK; lines end in CR LF
};

BalloonWords words_for(const JobSummary& summary);

// The last part of `path` (the program's text): what follows its last '\' or
// '/', where a byte of '\' that is the second byte of a character does not
// count. The walk reads the bytes as code page 936 does (a lead byte, 81 to
// FE, takes the byte after it; 80, the euro, stands alone), and so steps
// over a four-byte code in two steps.
std::string_view file_name_of(std::string_view path);

}  // namespace cjb::shell
