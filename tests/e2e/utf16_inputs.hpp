// UTF-16 inputs for the end-to-end split checks, as Windows programs write
// them: Excel's "Unicode Text" export (the mark FF FE, cells separated by
// tabs, rows ending in CR LF, a line break inside a quoted cell a bare LF),
// and a long one whose line ends and awkward characters lie on the
// boundaries of the streaming split's 1 MiB reads. Each comes with the
// lines that each method must find, as text, so that the parts can be read
// back as UTF-16 and compared with them, apart from the byte model.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cjb::e2e {

struct Utf16Input {
    const char* name;
    const wchar_t* file;  // the input's name
    std::string bytes;    // the file: FF FE, then the rows in UTF-16LE
    std::size_t per_part;
    std::vector<std::wstring> whole_file_lines;  // cut at CR LF
    std::vector<std::wstring> streaming_lines;   // cut at LF as well
};

std::vector<Utf16Input> utf16_inputs();

// Reads part files (their bytes, in order) as UTF-16LE text: each must start
// with the mark FF FE and hold `per_part` of `lines`, the last one the rest,
// each followed by CR LF. Empty when they do, otherwise what differs first.
std::wstring compare_as_text(const std::vector<std::string>& parts,
                             const std::vector<std::wstring>& lines, std::size_t per_part);

}  // namespace cjb::e2e
