#pragma once
// What ponies and dragons leave behind; seen through its model, which comes
// with the active-block objects (until then it meshes as a cube).
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "world/Block.h"

namespace emberloft {

class BlockPoop : public Block {
public:
    ObjectRef<SceneObject> poopObject;  // transient

    BlockPoop() { halfVoxSizeX = 0.5f; }

    bool IsSolid(Direction) override { return false; }
    bool IsTransparent() override { return true; }
    bool ShouldCollide() override { return false; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::ModelOnly, direction); }
    const char* ClassName() const override { return "BlockPoop"; }
};

}  // namespace emberloft
