/*
 * Collects characters in an ordered set, so that Ranges can join neighbours in a single pass.
 */
#include "platform/ui/GlyphSet.h"

#include "platform/ui/Utf8.h"

namespace emberloft {

GlyphSet::GlyphSet() {
    for (char32_t c = 0x20; c <= 0x7E; ++c) chars_.insert(c);
    for (char32_t c = 0xA0; c <= 0xFF; ++c) chars_.insert(c);
    chars_.insert(0xFFFD);
}

bool GlyphSet::Add(std::string_view s) {
    bool added = false;
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c = Utf8::Next(s, i);
        // Ranges casts to 16 bits, which would turn anything above 0xFFFF into a different
        // character; surrogate codes are not characters in themselves.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;
        if (chars_.insert(c).second) added = true;
    }
    return added;
}

std::vector<std::uint16_t> GlyphSet::Ranges() const {
    std::vector<std::uint16_t> out;
    auto it = chars_.begin();
    while (it != chars_.end()) {
        char32_t first = *it, last = *it;
        // Extends the run while codes are consecutive: 0x41, 0x42, 0x43 and 0x45 give 0x41, 0x43,
        // 0x45, 0x45, then the closing 0.
        for (++it; it != chars_.end() && *it == last + 1; ++it) last = *it;
        out.push_back(static_cast<std::uint16_t>(first));
        out.push_back(static_cast<std::uint16_t>(last));
    }
    out.push_back(0);
    return out;
}

}  // namespace emberloft
