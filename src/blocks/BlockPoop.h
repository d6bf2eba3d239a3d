#pragma once
// What ponies and dragons leave behind: a see-through cube in the non-walkable
// mesh with its model placed in the chunk.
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
    /// The culled cube, then the model (once).
    MeshData& BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override;
    void OnDestroy() override;
    const char* ClassName() const override { return "BlockPoop"; }
};

}  // namespace emberloft
