#pragma once
// Where a banner sits: bit flags, and the combinations the game uses.
namespace emberloft {

enum class VmAdPositionConfiguration : int {
    eAdConfigTop = 1,
    eAdConfigBottom = 2,
    eAdConfigLeft = 4,
    eAdConfigRight = 8,
    eAdConfigCenter = 16,
    eAdConfigBottomLeft = 6,
    eAdConfigBottomRight = 10,
    eAdConfigBottomCenter = 18,
    eAdConfigTopLeft = 5,
    eAdConfigTopRight = 9,
    eAdConfigTopCenter = 17,
};

}  // namespace emberloft
