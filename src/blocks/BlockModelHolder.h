#pragma once
// The model objects some kinds place in their chunk (fire, poop, rainbow): an empty
// holder, child of the chunk's object at the cell, with the kind's template instance
// under it turned about the vertical axis. Each template is loaded once per host.
#include <string_view>

#include "platform/scene/SceneObject.h"

namespace emberloft {

namespace VmVoxel {
class Chunk;
}

class BlockModelHolder {
public:
    /// The new holder named `holderName` at chunk-local (x, y, z); null without a chunk
    /// object. A missing template leaves the holder empty (logged once by the loader).
    static SceneObject* Make(VmVoxel::Chunk* chunk, int x, int y, int z, std::string_view templatePath,
                             const char* holderName, int yRot);
};

}  // namespace emberloft
