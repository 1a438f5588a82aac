// Keys under HKEY_CURRENT_USER that a test may make, directly or through the
// program: each key of a path noted as there or not before the test, so that
// what the test made is removed when it ends and what the user had stays.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace cjb::tests {

class RegistryKeysNoted {
public:
    // Notes `path` (under HKEY_CURRENT_USER, below Software) and each key
    // above it but Software itself.
    explicit RegistryKeysNoted(const std::wstring& path) {
        for (std::size_t at = path.find(L'\\'); at != std::wstring::npos;
             at = path.find(L'\\', at + 1))
            keys_.emplace_back(path.substr(0, at), exists(path.substr(0, at)));
        keys_.emplace_back(path, exists(path));
        keys_.erase(keys_.begin());  // Software
    }

    // Removes, deepest first, the noted keys that were not there: the key of
    // the path with everything in it, each key above it only once it is
    // empty (another key or value in it is not this test's to remove).
    void remove_made() const {
        for (auto it = keys_.rbegin(); it != keys_.rend(); ++it) {
            const auto& [path, was_there] = *it;
            if (was_there) return;
            if (it == keys_.rbegin()) {
                RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
            } else if (!empty(path)) {
                return;
            }
            RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
        }
    }

    static bool exists(const std::wstring& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

private:
    // True when the key has no subkey and no value.
    static bool empty(const std::wstring& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        DWORD subkeys = 0, values = 0;
        const bool read =
            RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return read && subkeys == 0 && values == 0;
    }

    std::vector<std::pair<std::wstring, bool>> keys_;  // from Software down: path, there before
};

}  // namespace cjb::tests
