// The error box: no owner, the title "错误", the stop icon and one OK button,
// shown on the thread where the failure happened.
#include <windows.h>

#include "services/fatal.hpp"

namespace cjb {

void show_failure(const char* text, std::size_t length) {
    // Converted on the stack: the heap may be what failed.
    wchar_t wide[4096];
    const int n = MultiByteToWideChar(936, 0, text, static_cast<int>(length), wide, 4095);
    wide[n > 0 ? n : 0] = L'\0';
    MessageBoxW(nullptr, wide, L"错误", MB_ICONHAND | MB_OK);
}

}  // namespace cjb
