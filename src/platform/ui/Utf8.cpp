/*
 * Steps through UTF-8 text character by character. CharLength decides which bytes belong together,
 * and decoding, counting, cutting and removing advance by its answer, so they agree on where
 * characters start. It returns 0 only at or past the end, so loops that stop at the size always
 * move on.
 */
#include "platform/ui/Utf8.h"

namespace emberloft::Utf8 {

std::size_t CharLength(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xE4 >> 4 is 0xE, so 3 bytes. A stray continuation
    // byte matches no pattern and gives 0.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

char32_t Next(std::string_view s, std::size_t& i) {
    std::size_t n = CharLength(s, i);
    // At the end i stays put. A NUL byte also decodes to 0, so callers test i against the size
    // instead of the result.
    if (n == 0) return 0;
    auto b = static_cast<unsigned char>(s[i]);
    char32_t cp;
    if (n == 1) {
        cp = b;
    } else {
        // The mask keeps the lead byte's payload: for n = 3 it is 0x0F, so E4 B8 AD builds up 0x4,
        // 0x138, 0x4E2D.
        cp = b & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    i += n;
    return cp;
}

std::size_t CountChars(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) ++count;
    return count;
}

std::string_view Prefix(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < s.size(); ++k) i += CharLength(s, i);
    return s.substr(0, i);
}

void PopBack(std::string& s) {
    if (s.empty()) return;
    // Walk from the start so a malformed tail removes exactly one counted character.
    std::size_t i = 0, last = 0;
    while (i < s.size()) {
        last = i;
        i += CharLength(s, i);
    }
    s.erase(last);
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace emberloft::Utf8
