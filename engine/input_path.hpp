// The path of the input as a split uses it, and the paths a click on a split
// button refuses before any job starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/job_result.hpp"

namespace cjb {

// The path box's text as the click and the job use it: blanks (space, TAB to
// CR) taken off both ends, then one pair of double quotes around the whole
// (Explorer's "Copy as path" gives "D:\data\big.txt" so) and the blanks
// inside them. A lone quote, or quotes inside, stay: no file name holds one,
// and the path is then refused as naming nothing.
std::string path_as_used(std::string_view text);

// Why a click starts no job for `path` (as used): an empty path, one that
// names nothing, or a folder, each with the path box to mend. Nullopt for a
// file, and for a path the system would not say anything about: the job's
// own open then says why it cannot be read.
std::optional<JobFailure> refuse_input(std::string_view path);

// What the user is told.
inline constexpr const char* kNoInputChosen = "请先选择要分隔的文件。";
inline constexpr const char* kInputNotFound = "找不到要分隔的文件：";
inline constexpr const char* kInputIsAFolder = "这是一个文件夹，请选择要分隔的文件：";

}  // namespace cjb
