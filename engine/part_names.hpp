// The names of the part files: the input's path with the extension of its
// file name cut, the separator "—", the part number in decimal, and ".txt"
// (in table mode the input's own extension, as written).
//
//   D:\data\big.txt     D:\data\big—1.txt       D:\data\big—2.txt  ...
//   D:\订单\log         D:\订单\log—1.txt       (no extension: nothing cut)
//   D:\data\app.log.1   D:\data\app.log—1.txt   (only the last extension)
//   D:\data\.profile    D:\data\.profile—1.txt  (a dot first is no extension)
//   D:\订单.csv, table  D:\订单—1.csv
//
// The folder is never cut, so every part lies beside its input. The path is
// walked by characters as code page 936 reads it (next_in_path), so a `\`
// or `.` byte inside a two-byte character (or a four-byte code) is never
// taken for a separator, and no cut falls inside a character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cjb {

// What every part's name of one job is made of: `base` then the number then
// `extension`.
struct PartNames {
    std::string base;       // the path less its extension, then "—"
    std::string extension;  // ".txt", or the input's own in table mode

    bool operator==(const PartNames&) const = default;
};

// The names of the parts of the input at `path` (the path as used); `table`
// keeps the input's extension, where it has one.
PartNames part_names(std::string_view path, bool table);

// The name of part `part_number`: base, 12, extension; no padding, no sign.
std::string part_file_name(const PartNames& names, std::int32_t part_number);

}  // namespace cjb
