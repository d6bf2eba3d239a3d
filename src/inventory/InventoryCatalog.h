#pragma once
// The block menu's entries as the game scene sets them: every placeable kind with its
// tab and its price in rewarded videos. Scene order matters: the menu sorts by price
// and keeps this order among equal prices, so the first four (price 0) fill the hot
// bar and the tab icons take entries 1, 6, 10 and 13 of the sorted list.
//
// Prices follow the older release's unlock groups: the kinds its k-th video unlocked
// cost k videos of their category, so a migrated player sees the same kinds unlocked.
// Air, Teleport and None build air: they are entries of no category (no panel shows
// them) that stay locked, which is what lets a video asked for without a category
// (the popup's) always find one in the rotation.
#include <vector>

#include "blocks/BlockObj.h"

namespace emberloft {

struct InventoryEntry {
    BlockObj::BlockType type;
    BlockObj::BlockCategory category;
    int videosToUnlock;
};

/// The menu's entries in scene order.
const std::vector<InventoryEntry>& InventoryEntries();

}  // namespace emberloft
