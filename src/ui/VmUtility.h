#pragma once
// Small static helpers shared across the game's screens and systems.
#include <string>
#include <string_view>

namespace emberloft {

class VmUtility {
public:
    /// Obfuscates a preference key or value. Deterministic, so a value written under a
    /// scrambled key can be found again; not reversible, and not encryption.
    static std::string ScrambleStringFlip(std::string_view text);
};

}  // namespace emberloft
