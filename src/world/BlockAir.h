#pragma once
// An empty cell that is stored: draws nothing and hides no neighbour face.
#include "world/Block.h"

namespace emberloft {

class BlockAir : public Block {
public:
    MeshData& BlockData(VmVoxel::Chunk*, int, int, int, MeshData& meshData) override { return meshData; }
    bool IsSolid(Direction) override { return false; }
    bool IsFlammable() override { return false; }
    const char* ClassName() const override { return "BlockAir"; }
};

}  // namespace emberloft
