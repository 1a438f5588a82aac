#include "services/long_paths.hpp"

namespace cjb {
namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kExtendedUncPrefix = L"\\\\?\\UNC\\";

bool is_drive_letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// True when every part of `rest` between backslashes is a name: none empty
// (but a last one, after a final backslash), none "." or "..", no '/'.
bool parts_are_names(std::wstring_view rest) {
    if (rest.find(L'/') != std::wstring_view::npos) return false;
    while (!rest.empty()) {
        const std::size_t end = rest.find(L'\\');
        const std::wstring_view part = rest.substr(0, end);
        if (part.empty() || part == L"." || part == L"..") return false;
        if (end == std::wstring_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return true;
}

}  // namespace

std::wstring extended_length_path(std::wstring_view full_path) {
    const std::wstring unchanged(full_path);
    if (full_path.size() < classic_path_limit) return unchanged;

    // C:\folder\...
    if (full_path.size() >= 3 && is_drive_letter(full_path[0]) && full_path[1] == L':' &&
        full_path[2] == L'\\') {
        if (!parts_are_names(full_path.substr(3))) return unchanged;
        return std::wstring(kExtendedPrefix) + unchanged;
    }

    // \\server\share\..., but not \\?\ or \\.\ (device and extended forms),
    // whose second part is a single '?' or '.'.
    if (full_path.starts_with(L"\\\\")) {
        const std::wstring_view rest = full_path.substr(2);
        const std::size_t server_end = rest.find(L'\\');
        if (server_end == std::wstring_view::npos) return unchanged;
        const std::wstring_view server = rest.substr(0, server_end);
        if (server == L"?" || server == L".") return unchanged;
        const std::wstring_view after_server = rest.substr(server_end + 1);
        const std::wstring_view share = after_server.substr(0, after_server.find(L'\\'));
        if (share.empty() || !parts_are_names(rest)) return unchanged;
        return std::wstring(kExtendedUncPrefix) + std::wstring(rest);
    }
    return unchanged;
}

}  // namespace cjb
