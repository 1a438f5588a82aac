// The C library's CP936 (iconv), standing in for code page 936 natively.
#include <iconv.h>

#include <cerrno>

#include "unit/platform_936.hpp"

namespace cjb::testing {
namespace {

// One iconv conversion descriptor, opened once, reset before each use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts `in` into `out`; on a byte sequence it cannot convert, stops
    // there and returns false, `in` advanced past what it did convert.
    bool convert(std::string_view& in, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t src_left = in.size();
        bool whole = true;
        while (src_left > 0) {
            char buffer[256];
            char* dst = buffer;
            std::size_t dst_left = sizeof buffer;
            const std::size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                whole = false;
                break;
            }
        }
        in.remove_prefix(in.size() - src_left);
        return whole;
    }

private:
    iconv_t cd_;
};

// UTF-16 units as UTF-16LE bytes; nullopt for a unit above FFFF.
std::optional<std::string> little_endian(std::wstring_view utf16) {
    std::string out;
    for (wchar_t w : utf16) {
        const auto u = static_cast<std::uint32_t>(w);
        if (u > 0xFFFF) return std::nullopt;
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

class IconvCp936 final : public CodePage936 {
public:
    std::optional<std::string> encode(std::wstring_view utf16) const override {
        std::optional<std::string> units = little_endian(utf16);
        if (!units) return std::nullopt;
        std::string_view in = *units;
        std::string out;
        if (!to_936_.convert(in, out)) return std::nullopt;
        return out;
    }

    // Character by character, '?' for one without a code.
    std::string encode_lossy(std::wstring_view utf16) const override {
        std::string out;
        for (std::size_t i = 0; i < utf16.size(); ++i) {
            const bool pair = i + 1 < utf16.size() && utf16[i] >= 0xD800 && utf16[i] <= 0xDBFF &&
                              utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF;
            const std::optional<std::string> bytes = encode(utf16.substr(i, pair ? 2 : 1));
            out += bytes.value_or("?");
            if (pair) ++i;
        }
        return out;
    }

    // A byte that is no code becomes U+FFFD.
    std::wstring decode(std::string_view bytes) const override {
        std::string units;
        while (!from_936_.convert(bytes, units)) {
            units += "\xFD\xFF";
            bytes.remove_prefix(1);
        }
        std::wstring out;
        for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
            out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(units[i]) |
                                               static_cast<unsigned char>(units[i + 1]) << 8));
        }
        return out;
    }

private:
    mutable Converter to_936_{"CP936", "UTF-16LE"};
    mutable Converter from_936_{"UTF-16LE", "CP936"};
};

const IconvCp936 stand_in;

}  // namespace

const CodePage936& platform_936() { return stand_in; }

const bool platform_936_has_private_use = false;

std::optional<std::string> to_text(std::wstring_view utf16) {
    return utf16_to_text(utf16, stand_in);
}
std::string to_text_lossy(std::wstring_view utf16) { return utf16_to_text_lossy(utf16, stand_in); }
std::wstring to_utf16(std::string_view text) { return text_to_utf16(text, stand_in); }

}  // namespace cjb::testing
