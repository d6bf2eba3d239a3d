#pragma once
// Three-step stairs, turned toward the player when placed. The stepped mesh
// comes with the shaped-block meshes; until then it meshes as a cube.
#include "blocks/PlacementYaw.h"
#include "platform/core/Math.h"
#include "world/Block.h"
#include "world/KeptFields.h"
#include "world/WorldPos.h"

namespace emberloft {

class BlockStairs : public Block {
public:
    WorldPos pos;              // kept; never set
    int yRot = 0;              // kept, degrees
    float thirdVoxSize = 1.0f / 3.0f;  // kept
    Quaternion qAngle{1, 0, 0, 0};     // transient: rotation about the vertical axis by yRot

    BlockStairs() : yRot(PlacementYaw::FromPlayer(0)) { SetQuat(); }

    void SetQuat() { qAngle = Math::RotationAbout(static_cast<float>(yRot), Vec3::up); }

    bool IsSolid(Direction) override { return false; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Gravel, direction); }
    const char* ClassName() const override { return "BlockStairs"; }
    void Keep(KeptFields& k) override {
        Block::Keep(k);
        k.Field("pos", pos);
        k.Field("yRot", yRot);
        k.Field("thirdVoxSize", thirdVoxSize);
        SetQuat();
    }
};

}  // namespace emberloft
