// End-to-end checks of table mode as the user meets it: the header checkbox
// ticked with a real click (and kept for the user), a GBK CSV export with
// line breaks in its cells and an Excel "Unicode Text" export (UTF-16LE with
// its mark, TAB-delimited, bare LF inside quoted cells, CR LF between rows)
// split by both buttons, every part compared byte for byte with the model of
// table mode and read back as a table whose first row is the header; the
// warning box at the end of a job whose last quote was never closed; and the
// checkbox still ticked at the next start.
#pragma once

#include "tests/e2e/checks.hpp"

namespace cjb::e2e {

// Two program starts, one after the other. With a shot folder, the
// screenshot "table" of the window with the checkbox ticked. The files are
// made under C:\e2e-tables-<pid> and removed with it; the checkbox's setting
// is forgotten at the end, so that later starts begin as the first.
void check_tables(Report& report, const Options& options);

}  // namespace cjb::e2e
