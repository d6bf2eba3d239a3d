#pragma once
// An invisible solid: draws nothing but hides the neighbour faces that touch it.
#include "world/Block.h"

namespace emberloft {

class BlockNull : public Block {
public:
    MeshData& BlockData(VmVoxel::Chunk*, int, int, int, MeshData& meshData) override { return meshData; }
    const char* ClassName() const override { return "BlockNull"; }
};

}  // namespace emberloft
