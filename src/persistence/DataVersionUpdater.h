#pragma once
// The one-time migration from the older release (run through Serialization::UpdateSaveData):
// landscape display, tutorials marked done for players of the old world, the creature
// counter recounted, and block kinds unlocked in groups by the old single video counter.
#include <utility>
#include <vector>

#include "blocks/BlockObj.h"

namespace emberloft {

class DataVersionUpdater {
public:
    using Unlock = std::pair<BlockObj::BlockType, BlockObj::BlockCategory>;
    /// Rows 1-24: row k is unlocked when the old counter is at least k.
    static const std::vector<std::vector<Unlock>>& UnlockRows();

    static void OnePointNineUpdate(int videosWatched);
};

}  // namespace emberloft
