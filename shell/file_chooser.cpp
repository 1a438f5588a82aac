#include "shell/file_chooser.hpp"

#include <commdlg.h>

#include <array>

#include "services/codepage.hpp"
#include "services/fatal.hpp"
#include "shell/dialog_filter.hpp"
#include "shell/incoming_paths.hpp"
#include "shell/properties.hpp"

namespace cjb::shell {
namespace {

// The holder's settings that no control changes.
constexpr const char* kFilter = "文本文件（*.txt）|*.txt";
constexpr int kFilterIndex = 0;
constexpr DWORD kOptions = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT |
                           OFN_PATHMUSTEXIST;
constexpr std::size_t kFileNameBytes = 260;
constexpr std::size_t kFileTitleChars = 64;

// Asked for by the flags so the dialog keeps its usual frame and sizing; it
// adds nothing of its own.
UINT_PTR CALLBACK dialog_hook(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The last file chosen, cut to what fits the file-name buffer.
std::wstring initial_file_name(const std::string& file_name) {
    std::string fitting = file_name.substr(0, kFileNameBytes - 1);
    return widen(fitting);
}

}  // namespace

bool show_dialog(MainWindow& window, ControlRecords& records) {
    HWND holder = window.control(ControlId::common_dialog);
    if (!window.alive() || !holder) fatal_failure("指定窗口或窗口组件不存在或尚未载入");
    const ControlRecord settings = records.copy_of(ControlId::common_dialog);
    const std::int32_t type = settings.dialog_type;
    if (type != 0 && type != 1) return false;  // font and help dialogs are never used

    const std::wstring filter = widen(convert_filter(kFilter));
    std::array<wchar_t, kFileNameBytes> file{};
    const std::wstring initial = initial_file_name(settings.file_name);
    initial.copy(file.data(), file.size() - 1);
    std::array<wchar_t, kFileTitleChars> title{};

    OPENFILENAMEW record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = window.handle();
    record.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    record.nFilterIndex = filter.empty() ? 0 : (kFilterIndex < 0 ? 1 : kFilterIndex + 1);
    record.lpstrFile = file.data();
    record.nMaxFile = static_cast<DWORD>(file.size());
    record.lpstrFileTitle = title.data();
    record.nMaxFileTitle = static_cast<DWORD>(title.size());
    record.Flags = kOptions | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    record.lpfnHook = dialog_hook;

    HWND focus = GetFocus();
    HWND main = window.handle();
    const bool disabled_here = IsWindowEnabled(main) && !EnableWindow(main, FALSE);
    const BOOL chosen = type == 0 ? GetOpenFileNameW(&record) : GetSaveFileNameW(&record);
    if (disabled_here) {
        EnableWindow(main, TRUE);
        // The dialog went while its owner was still disabled, so the system
        // may have activated another program's window: take it back.
        SetActiveWindow(main);
    }
    if (focus && IsWindow(focus)) SetFocus(focus);
    if (!chosen) return false;

    // The program holds paths as GBK bytes: a path that GBK cannot write, or
    // that does not fit the buffer in GBK, cannot be used.
    const std::optional<std::string> path = narrow(file.data());
    if (!path) {
        report_unwritable_path(window, file.data());
        return false;
    }
    if (path->empty() || path->size() >= kFileNameBytes) return false;
    records.with_record(ControlId::common_dialog, [&](ControlRecord& r) { r.file_name = *path; });
    return true;
}

void on_browse(MainWindow& window, ControlRecords& records) {
    HWND main = window.handle();
    write_property(main, ControlId::common_dialog, property::dialog_type, 0);
    if (!show_dialog(window, records)) return;
    const std::string path = read_text_property(main, ControlId::common_dialog, property::file_name);
    write_property(main, ControlId::path_box, property::content, path);
}

}  // namespace cjb::shell
