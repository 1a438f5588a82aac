/*
 * Converts GBK text to UTF-8 with iconv, 256 bytes of output at a time, putting U+FFFD in place of
 * each byte iconv cannot convert; if no GBK converter opens, the text comes back as it was given.
 */
#include <iconv.h>

#include "services/codepage.hpp"

namespace cjb {

std::string gbk_to_utf8(std::string_view gbk) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(gbk);
    std::string out;
    out.reserve(gbk.size() * 3 / 2 + 4);
    char* in = const_cast<char*>(gbk.data());
    std::size_t in_left = gbk.size();
    char buffer[256];
    while (in_left > 0) {
        char* dst = buffer;
        std::size_t dst_left = sizeof buffer;
        const std::size_t r = iconv(cd, &in, &in_left, &dst, &dst_left);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        // Only a failure that wrote nothing skips a byte; a failure after some output is met
        // again, with nothing written, on the next round.
        if (r == static_cast<std::size_t>(-1) && dst == buffer) {
            out += "\xEF\xBF\xBD";  // a byte that is not GBK
            ++in;
            --in_left;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace cjb
