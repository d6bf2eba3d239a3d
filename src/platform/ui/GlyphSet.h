#pragma once
// The characters the UI font must hold. The desktop host bakes only these (a CJK
// font has some 20,000 glyphs; the game shows a few hundred), and adds the ones of
// every text it is about to draw, so a newly shown prompt never renders as boxes.
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

namespace emberloft {

class GlyphSet {
public:
    /// Starts with printable ASCII and Latin-1 and the replacement mark.
    GlyphSet();
    /// Adds the characters of a UTF-8 text; returns true when any was new. Control
    /// characters and those beyond the font's 16-bit range are not added.
    bool Add(std::string_view utf8);
    bool Contains(char32_t c) const { return chars_.count(c) > 0; }
    std::size_t size() const { return chars_.size(); }
    /// Inclusive [first, last] pairs of runs, ascending, ending with a 0: the glyph
    /// range list a font atlas takes.
    std::vector<std::uint16_t> Ranges() const;

private:
    std::set<char32_t> chars_;
};

}  // namespace emberloft
