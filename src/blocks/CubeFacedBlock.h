#pragma once
// Base of the kinds drawn as the plain cube's faces with something beside them (the
// torch's flame, the models of doors, trapdoors, ladders and wall torches). Their
// face operations are the plain cube's, so a build adds the open faces in one step.
// Adds no kept fields.
#include "world/Block.h"

namespace emberloft {

class CubeFacedBlock : public Block {
public:
    /// The culled cube's rule, the faces at once.
    MeshData& BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override;
    /// TopFaceShown, then the plain top face.
    MeshData& FaceDataUp(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final;
    MeshData& FaceDataDown(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final {
        return Block::FaceDataDown(chunk, x, y, z, meshData);
    }
    MeshData& FaceDataNorth(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final {
        return Block::FaceDataNorth(chunk, x, y, z, meshData);
    }
    MeshData& FaceDataEast(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final {
        return Block::FaceDataEast(chunk, x, y, z, meshData);
    }
    MeshData& FaceDataSouth(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final {
        return Block::FaceDataSouth(chunk, x, y, z, meshData);
    }
    MeshData& FaceDataWest(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final {
        return Block::FaceDataWest(chunk, x, y, z, meshData);
    }

protected:
    /// Called whenever the top face is drawn, before it is added.
    virtual void TopFaceShown(VmVoxel::Chunk*, int, int, int) {}
    /// The faces in `open` (bits 1 << direction) in the culling order, at once, after
    /// TopFaceShown when the top is among them.
    MeshData& AddFaces(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData, unsigned open);
};

}  // namespace emberloft
