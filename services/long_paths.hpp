// Paths beyond the classic limit of the Windows file functions. The W
// functions take a path of any length (up to about 32767 characters) in its
// extended-length form, "\\?\C:\..." or "\\?\UNC\server\share\...", on every
// Windows; without that form they refuse a path of MAX_PATH characters or
// more unless both the program and the system have opted in to long paths.
// Portable, so that the conversion is tested everywhere; the Windows file
// layer (files_win.cpp) applies it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cjb {

// The classic limit of a path given to the file functions, its terminating
// NUL included (MAX_PATH).
inline constexpr std::size_t classic_path_limit = 260;

// `full_path` (UTF-16) in the form in which the W file functions take it
// whatever its length. A path that fits the classic limit comes back as it
// is, so that short paths are handled exactly as they always were; a longer
// one becomes "\\?\C:\..." or, for a share, "\\?\UNC\server\share\...".
//
// The system takes the extended-length form literally: it no longer turns
// '/' into '\' or resolves "." and "..". Only a normalized full path (what
// GetFullPathNameW gives) can be put into it; anything else (a relative
// path, one with '/', empty, "." or ".." parts, or one already in a device
// or extended-length form) comes back unchanged.
std::wstring extended_length_path(std::wstring_view full_path);

// `path` made full by the system against the current folder ('/' made '\',
// "." and ".." resolved: GetFullPathNameW), as the W functions would make
// it; nullopt when the system cannot. Windows only (files_win.cpp).
std::optional<std::wstring> system_full_path(const std::wstring& path);

// `path` (the program's text) as the W file functions take it: as given
// when its full form fits the classic limit, else that full form in its
// extended-length form. A path the system cannot make full is given as it
// is, to fail there with the system's reason. Windows only (files_win.cpp).
std::wstring path_for_system(std::string_view path);

}  // namespace cjb
