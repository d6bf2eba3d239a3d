#include "ui/VmUtility.h"

#include <cstdint>
#include <deque>

namespace emberloft {
namespace {

// The scramble constants are part of the stored preference keys: changing them
// orphans every value already written under a scrambled key.
constexpr std::int32_t kEvenOffset = 3;
constexpr std::int32_t kOddOffset = -5;
constexpr char32_t kLowestPrintable = U'!';
constexpr char32_t kHighestPrintable = U'~';

// Decodes one UTF-8 code point; malformed bytes are taken one at a time as themselves,
// so any byte string scrambles deterministically.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (b >= 0x80 && (b < 0xC0 || b >= 0xF8)) extra = -1;
    if (extra > 0 && i + static_cast<std::size_t>(extra) < s.size()) {
        char32_t cp = b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (ok) {
            i += static_cast<std::size_t>(extra) + 1;
            return cp;
        }
    }
    ++i;
    return b;
}

}  // namespace

std::string VmUtility::ScrambleStringFlip(std::string_view text) {
    // Every output character lies in the printable ASCII range, so the result is one byte each.
    std::deque<char> out;
    std::size_t i = 0;
    std::size_t position = 0;
    while (i < text.size()) {
        std::int64_t cp = NextCodePoint(text, i);
        cp += (position % 2 == 0) ? kEvenOffset : kOddOffset;
        if (cp < kLowestPrintable) cp = kLowestPrintable;
        if (cp > kHighestPrintable) cp = kHighestPrintable;
        char c = static_cast<char>(cp);
        if (position % 2 == 0)
            out.push_back(c);
        else
            out.push_front(c);
        ++position;
    }
    return std::string(out.begin(), out.end());
}

}  // namespace emberloft
