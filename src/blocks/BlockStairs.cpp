#include "blocks/BlockStairs.h"

namespace emberloft {

namespace {
// The four levels of the steps: -1/2, -1/6, 1/6, 1/2.
constexpr float kA = -0.5f, kB = -1.0f / 6.0f, kC = 1.0f / 6.0f, kD = 0.5f;
}  // namespace

void BlockStairs::AddTurnedQuad(MeshData& meshData, Direction tile, int x, int y, int z,
                                const Vector3 (&corners)[4]) {
    const Vector3 c{float(x), float(y), float(z)};
    AddFace(meshData, tile, c + qAngle * corners[0], c + qAngle * corners[1], c + qAngle * corners[2],
            c + qAngle * corners[3]);
}

MeshData& BlockStairs::BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    SetQuat();  // not stored, so rebuilt for every build
    meshData.useRenderDataForCol = true;
    MeshData* md = &FaceDataUp(chunk, x, y, z, meshData);
    md = &Block::FaceDataDown(chunk, x, y, z, *md);
    md = &FaceDataNorth(chunk, x, y, z, *md);
    md = &FaceDataEast(chunk, x, y, z, *md);
    md = &FaceDataSouth(chunk, x, y, z, *md);
    return FaceDataWest(chunk, x, y, z, *md);
}

MeshData& BlockStairs::FaceDataUp(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    AddTurnedQuad(meshData, Direction::up, x, y, z, {{kA, kB, kB}, {kD, kB, kB}, {kD, kB, kA}, {kA, kB, kA}});
    AddTurnedQuad(meshData, Direction::up, x, y, z, {{kA, kC, kC}, {kD, kC, kC}, {kD, kC, kB}, {kA, kC, kB}});
    AddTurnedQuad(meshData, Direction::up, x, y, z, {{kA, kD, kD}, {kD, kD, kD}, {kD, kD, kC}, {kA, kD, kC}});
    return meshData;
}

MeshData& BlockStairs::FaceDataNorth(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    AddTurnedQuad(meshData, Direction::north, x, y, z, {{kD, kA, kD}, {kD, kD, kD}, {kA, kD, kD}, {kA, kA, kD}});
    return meshData;
}

MeshData& BlockStairs::FaceDataEast(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    AddTurnedQuad(meshData, Direction::east, x, y, z, {{kD, kA, kA}, {kD, kB, kA}, {kD, kB, kD}, {kD, kA, kD}});
    AddTurnedQuad(meshData, Direction::east, x, y, z, {{kD, kB, kB}, {kD, kC, kB}, {kD, kC, kD}, {kD, kB, kD}});
    AddTurnedQuad(meshData, Direction::east, x, y, z, {{kD, kC, kC}, {kD, kD, kC}, {kD, kD, kD}, {kD, kC, kD}});
    return meshData;
}

MeshData& BlockStairs::FaceDataSouth(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    AddTurnedQuad(meshData, Direction::south, x, y, z, {{kA, kA, kA}, {kA, kB, kA}, {kD, kB, kA}, {kD, kA, kA}});
    AddTurnedQuad(meshData, Direction::south, x, y, z, {{kA, kB, kB}, {kA, kC, kB}, {kD, kC, kB}, {kD, kB, kB}});
    AddTurnedQuad(meshData, Direction::south, x, y, z, {{kA, kC, kC}, {kA, kD, kC}, {kD, kD, kC}, {kD, kC, kC}});
    return meshData;
}

MeshData& BlockStairs::FaceDataWest(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    AddTurnedQuad(meshData, Direction::west, x, y, z, {{kA, kA, kD}, {kA, kB, kD}, {kA, kB, kA}, {kA, kA, kA}});
    AddTurnedQuad(meshData, Direction::west, x, y, z, {{kA, kB, kD}, {kA, kC, kD}, {kA, kC, kB}, {kA, kB, kB}});
    AddTurnedQuad(meshData, Direction::west, x, y, z, {{kA, kC, kD}, {kA, kD, kD}, {kA, kD, kC}, {kA, kC, kC}});
    return meshData;
}

}  // namespace emberloft
