#pragma once
// A standing torch: a thin post. Its flame and light come with the shaped-block
// objects; until then it meshes as a thin cube.
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "world/Block.h"

namespace emberloft {

class BlockTorch : public Block {
public:
    ObjectRef<SceneObject> torchLight;  // transient: the flame holder with its light

    BlockTorch() { halfVoxSizeX = 0.1f; }

    bool IsSolid(Direction) override { return false; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::RockyEarth, direction); }
    const char* ClassName() const override { return "BlockTorch"; }
};

}  // namespace emberloft
