// The numbered service's platform part on Windows. Paths go to the W
// functions as the file services give them (services/long_paths.hpp).
#include <windows.h>

#include <string>

#include "numbered/files/numbered_platform.hpp"
#include "services/long_paths.hpp"

namespace cjb {

FileIdentity identity_of(const File& file) {
    if (!file.is_open()) return {};
    const HANDLE handle = reinterpret_cast<HANDLE>(file.native_handle());
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info))
        return {info.dwVolumeSerialNumber,
                (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    // A device without a file index: it stands for itself alone.
    return {~std::uint64_t{0}, reinterpret_cast<std::uintptr_t>(handle)};
}

detail::SystemErrorCode too_many_open_files() { return ERROR_TOO_MANY_OPEN_FILES; }

bool path_exists(std::string_view pattern) {
    // Wildcards in the last part keep their meaning in the extended-length form.
    const std::wstring wide = path_for_system(pattern);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

}  // namespace cjb
