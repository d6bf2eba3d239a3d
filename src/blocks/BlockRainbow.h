#pragma once
// A rainbow, turned toward the player when placed: a see-through cube whose top
// face, when drawn, places the model in the chunk.
#include "blocks/PlacementYaw.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "world/Block.h"
#include "world/KeptFields.h"

namespace emberloft {

class BlockRainbow : public Block {
public:
    int yRot = 0;                         // kept
    ObjectRef<SceneObject> rainbowObject;  // transient

    BlockRainbow() : yRot(PlacementYaw::FromPlayer(-90)) { halfVoxSizeX = 0.5f; }

    bool IsSolid(Direction) override { return false; }
    bool IsTransparent() override { return true; }
    bool ShouldCollide() override { return false; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::ModelOnly, direction); }
    MeshData& FaceDataUp(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override;
    void OnDestroy() override;
    const char* ClassName() const override { return "BlockRainbow"; }
    void Keep(KeptFields& k) override {
        Block::Keep(k);
        k.Field("yRot", yRot);
    }
};

}  // namespace emberloft
