#include "tests/e2e/tables.hpp"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/files.hpp"
#include "tests/support/split_model.hpp"

namespace cjb::e2e {
namespace {

using shell::ControlId;

constexpr DWORD exit_timeout_ms = 5000;

// wchar_t holds UTF-16 units, stored low byte first.
static_assert(sizeof(wchar_t) == 2);

std::string gbk_of(std::wstring_view text) {
    const int size = WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

std::wstring wide_of(std::string_view bytes, bool utf16) {
    if (utf16)
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    return from_gbk(bytes);
}

// A table a user exports: its file, its bytes, how it is delimited.
struct Export {
    const char* name;
    std::wstring file;
    std::string bytes;
    bool utf16;  // after its mark FF FE
    wchar_t delimiter;
};

// A customer list from a database tool: GBK, commas, CR LF between rows and
// inside quoted cells, a bare LF in one, "" within a cell, a mid-cell quote.
Export gbk_csv() {
    const std::wstring text =
        L"编号,姓名,备注\r\n"
        L"1,张三,\"第一行\r\n第二行\"\r\n"
        L"2,李四,\"他说\"\"好\"\"\"\r\n"
        L"3,王五,5\" 屏幕\r\n"
        L"4,赵六,\"多\n行\n备注\"\r\n"
        L"5,钱七,\r\n";
    return {"a GBK CSV export", L"客户.csv", gbk_of(text), false, L','};
}

// Excel's "Unicode Text": the mark, TABs, a bare LF inside quoted cells, CR
// LF between rows; 上 is 0A 4E, whose 0A is no line end.
Export excel_text() {
    const std::wstring text =
        L"日期\t城市\t备注\r\n"
        L"2026-12-12\t上海\t\"第一行\n第二行\"\r\n"
        L"2026-12-13\t北京\t上下\r\n"
        L"2026-12-14\t\"深\"\"圳\"\"\"\t\"a\nb\nc\"\r\n"
        L"2026-12-15\t广州\t\r\n";
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    return {"an Excel Unicode Text export", L"导出.txt", bytes, true, L'\t'};
}

// A business sheet whose header has a cell written on two lines, by the
// exporter's line end inside its quotes: Excel's bare LF, or another
// program's CR LF. Every part must start with the whole header.
Export two_line_header(bool crlf) {
    const std::wstring inner = crlf ? L"\r\n" : L"\n";
    const std::wstring text = L"编号,\"金额" + inner +
                              L"(元)\",备注\r\n"
                              L"1,100,\"送货前" +
                              inner +
                              L"请先电话\"\r\n"
                              L"2,200,普通\r\n"
                              L"3,300,\"他说\"\"好\"\"\"\r\n"
                              L"4,400,\r\n"
                              L"5,500,末行\r\n";
    return {crlf ? "a header cell on two lines by CR LF" : "a header cell on two lines by LF",
            crlf ? L"订单二.csv" : L"订单.csv", gbk_of(text), false, L','};
}

using Row = std::vector<std::wstring>;

// A part read back as a spreadsheet reads a table: fields end at the
// delimiter and rows at a line end, both outside quotes; a quote that starts
// a field quotes it, "" within is a quote, any other quote is a character.
std::vector<Row> read_table(std::wstring_view text, wchar_t delimiter) {
    std::vector<Row> rows;
    Row row;
    std::wstring field;
    bool quoted = false;
    bool at_field_start = true;
    const auto end_field = [&] {
        row.push_back(field);
        field.clear();
        at_field_start = true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (quoted) {
            if (c != L'"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == L'"') {
                field += L'"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == L'"' && at_field_start) {
            quoted = true;
            at_field_start = false;
        } else if (c == delimiter) {
            end_field();
        } else if (c == L'\n' || (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')) {
            if (c == L'\r') ++i;
            end_field();
            rows.push_back(std::move(row));
            row.clear();
        } else {
            field += c;
            at_field_start = false;
        }
    }
    if (!field.empty() || !row.empty()) {
        end_field();
        rows.push_back(std::move(row));
    }
    return rows;
}

// The parts of a split in table mode: named with the input's extension.
std::vector<std::string> parts_on_disk(const std::wstring& input) {
    std::vector<std::string> parts;
    for (std::size_t k = 1; exists(part_path(input, k, true)); ++k)
        parts.push_back(read_file(part_path(input, k, true)).value_or(""));
    return parts;
}

bool ticked(HWND box) { return ask(box, BM_GETCHECK) == BST_CHECKED; }

std::optional<DWORD> kept_choice() {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\栖木工坊\\拆卷宝", L"FirstLineIsHeader",
                     RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// Splits the export by the button, two records to a part, and checks every
// part: named with the input's extension, the model's bytes, and a table
// whose first row is the whole header and whose every row has the header's
// fields.
void check_export(Report& report, Session& session, const Scratch& scratch, const Export& e,
                  ControlId button) {
    const std::string name = std::string(e.name) + " by " + id_name(button);
    const std::wstring input = scratch.path(e.file);
    remove_parts(input, true);
    if (!exists(input) && !report.check(write_file(input, e.bytes), name + ": input made", input))
        return;
    if (!run_job(report, session, name, button, input, L"2")) return;
    const auto ends =
        button == ControlId::streaming_button ? model::LineEnds::lf : model::LineEnds::crlf;
    const model::TableParts expected = model::table_parts(e.bytes, ends, 2);
    const std::vector<std::string> parts = parts_on_disk(input);
    report.check(
        parts == expected.parts,
        name + ": " + std::to_string(expected.parts.size()) + " parts, byte for byte the model's",
        [&] {
            std::size_t k = 0;
            while (k < parts.size() && k < expected.parts.size() && parts[k] == expected.parts[k])
                ++k;
            return std::to_wstring(parts.size()) + L" parts, part " + std::to_wstring(k + 1) +
                   L" differs";
        });
    const std::size_t mark = e.utf16 ? 2 : 0;
    const std::vector<Row> whole =
        read_table(wide_of(std::string_view(e.bytes).substr(mark), e.utf16), e.delimiter);
    if (whole.empty()) return;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::vector<Row> rows =
            read_table(wide_of(std::string_view(parts[k]).substr(mark), e.utf16), e.delimiter);
        bool fields = !rows.empty();
        for (const Row& row : rows) fields = fields && row.size() == whole[0].size();
        report.check(
            !rows.empty() && rows[0] == whole[0] && fields && rows.size() <= 3,
            name + ": part " + std::to_string(k + 1) + " reads as a table headed by the header",
            [&] {
                return std::to_wstring(rows.size()) + L" rows, the first " +
                       (rows.empty() || rows[0].empty() ? L"empty" : quoted(rows[0][0]));
            });
    }
}

// A quote never closed: the job's end is a box with the warning icon that
// says where it began, then what was made; no balloon for it.
void check_open_quote(Report& report, Session& session, const Scratch& scratch) {
    const std::string name = "a quote never closed";
    const std::wstring input = scratch.path(L"未闭合.csv");
    if (!report.check(write_file(input, "h,i\r\na,1\r\n\"b\r\nc,2\r\n"), name + ": input made",
                      input))
        return;
    if (!run_job(report, session, name, ControlId::whole_file_button, input, L"1")) return;
    const std::wstring text = take_warning_box(report, session, name);
    const std::wstring wanted =
        L"第 3 行开始的引号一直没有闭合，从这一行到文件末尾都当作了一条记录。\r\n\r\n"
        L"已生成 2 个文件：未闭合—1.csv 到 未闭合—2.csv";
    report.check(text == wanted, name + ": the box says where the quote began, then what was made",
                 quoted(text));
    bool balloon = false;
    for (const BalloonSeen& b : balloons_of(session))
        balloon = balloon || b.text.find(L"未闭合") != std::wstring::npos;
    report.check(!balloon, name + ": no balloon beside the box", L"a balloon shows");
    report.check(read_file(part_path(input, 2, true)) ==
                     std::optional<std::string>("h,i\r\n\"b\r\nc,2\r\n\r\n"),
                 name + ": the rest of the file is part 2's record", L"part 2 differs");
}

// A table of 1,048,576 records split 1,048,576 to a part: with its header,
// one row more than a sheet of Excel holds, which the balloon says.
void check_excel_rows(Report& report, Session& session, const Scratch& scratch) {
    const std::string name = "more rows than Excel holds";
    const std::wstring input = scratch.path(L"行数.csv");
    std::string table = "编号\r\n";
    table.reserve(table.size() + 3 * 1048576);
    for (std::size_t k = 0; k < 1048576; ++k) table += "1\r\n";
    if (!report.check(write_file(input, table), name + ": input made", input)) return;
    if (!run_job(report, session, name, ControlId::streaming_button, input, L"1048576")) return;
    check_balloon(report, session, name, L"请注意",
                  L"已生成 1 个文件：行数—1.csv\r\n"
                  L"文件只有 1048576 条记录，不足一个分卷，第 1 个文件与原文件内容相同。\r\n"
                  L"有的分卷超过了 1048576 行，Excel 的一个工作表放不下，打开时会缺少后面的行。"
                  L"要用 Excel 打开，请把每个文件的行数设为 1048575 以内。");
}

}  // namespace

void check_tables(Report& report, const Options& options) {
    const Scratch scratch(L"e2e-tables");
    if (!report.check(scratch.made(), "tables: folder made", scratch.root())) return;
    {
        auto session = start(report, options, "tables");
        if (!session) return;
        const HWND box = session->control(id_of(ControlId::header_checkbox));
        RECT r{};
        GetWindowRect(box, &r);
        // On the box itself, at the left of the control.
        const POINT at{r.left + (r.bottom - r.top) / 2, (r.top + r.bottom) / 2};
        const bool clicked = session->bring_to_front() && Session::click(at) &&
                             wait_until([&] { return ticked(box); }, state_timeout_ms);
        if (!report.check(clicked, "tables: a click ticks the checkbox", L"not ticked")) return;
        report.check(wait_until([] { return kept_choice() == DWORD{1}; }, state_timeout_ms),
                     "tables: the choice is kept (FirstLineIsHeader 1)", L"not kept");
        RECT outer{};
        GetWindowRect(session->window(), &outer);
        RedrawWindow(session->window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        hold_for_screenshot(report, options, "table", outer);

        for (const Export& e :
             {gbk_csv(), excel_text(), two_line_header(false), two_line_header(true)})
            for (const ControlId button :
                 {ControlId::whole_file_button, ControlId::streaming_button})
                check_export(report, *session, scratch, e, button);
        check_open_quote(report, *session, scratch);
        check_excel_rows(report, *session, scratch);
        session->press({VK_ESCAPE});
        report.check(session->wait_exit(exit_timeout_ms) == DWORD{0}, "tables: the program ends",
                     L"still running");
    }
    {
        auto session = start(report, options, "tables, next start");
        if (!session) return;
        report.check(ticked(session->control(id_of(ControlId::header_checkbox))),
                     "tables: the checkbox is still ticked at the next start", L"not ticked");
        session->press({VK_ESCAPE});
        report.check(session->wait_exit(exit_timeout_ms) == DWORD{0},
                     "tables: the program ends again", L"still running");
    }
    ProgramSettingsKept::forget();
}

}  // namespace cjb::e2e
