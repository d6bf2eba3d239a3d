#include "world/Block.h"

#include "world/BlockGrid.h"
#include "world/Chunk.h"
#include "world/KeptFields.h"

namespace emberloft {

bool Block::IsWater() { return false; }
bool Block::IsTransparent() { return false; }
bool Block::ShouldCollide() { return true; }
bool Block::IsGrass() { return false; }
bool Block::IsFlammable() { return false; }

void Block::AddFace(MeshData& meshData, Direction direction, const Vector3& c0, const Vector3& c1,
                    const Vector3& c2, const Vector3& c3) {
    // The same lists as four AddVertex calls and AddQuadTriangles, appended in bulk.
    const int n = static_cast<int>(meshData.vertices.size()) + 4;
    meshData.vertices.insert(meshData.vertices.end(), {c0, c1, c2, c3});
    meshData.triangles.insert(meshData.triangles.end(), {n - 4, n - 3, n - 2, n - 4, n - 2, n - 1});
    if (meshData.useRenderDataForCol) {
        const int m = static_cast<int>(meshData.colliderVertices.size()) + 4;
        meshData.colliderVertices.insert(meshData.colliderVertices.end(), {c0, c1, c2, c3});
        meshData.colliderTriangles.insert(meshData.colliderTriangles.end(), {m - 4, m - 3, m - 2, m - 4, m - 2, m - 1});
    }
    const auto uvs = FaceUVs(direction);
    meshData.uv.insert(meshData.uv.end(), uvs.begin(), uvs.end());
}

// Corners run clockwise seen from outside the face: (0, 1, 2) and (0, 2, 3).
MeshData& Block::FaceDataUp(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, v = halfVoxSizeY;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    AddFace(meshData, Direction::up, {fx - h, fy + v, fz + h}, {fx + h, fy + v, fz + h}, {fx + h, fy + v, fz - h},
            {fx - h, fy + v, fz - h});
    return meshData;
}

MeshData& Block::FaceDataDown(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, v = halfVoxSizeY;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    AddFace(meshData, Direction::down, {fx - h, fy - v, fz - h}, {fx + h, fy - v, fz - h}, {fx + h, fy - v, fz + h},
            {fx - h, fy - v, fz + h});
    return meshData;
}

MeshData& Block::FaceDataNorth(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, v = halfVoxSizeY;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    AddFace(meshData, Direction::north, {fx + h, fy - v, fz + h}, {fx + h, fy + v, fz + h}, {fx - h, fy + v, fz + h},
            {fx - h, fy - v, fz + h});
    return meshData;
}

MeshData& Block::FaceDataEast(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, v = halfVoxSizeY;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    AddFace(meshData, Direction::east, {fx + h, fy - v, fz - h}, {fx + h, fy + v, fz - h}, {fx + h, fy + v, fz + h},
            {fx + h, fy - v, fz + h});
    return meshData;
}

MeshData& Block::FaceDataSouth(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, v = halfVoxSizeY;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    AddFace(meshData, Direction::south, {fx - h, fy - v, fz - h}, {fx - h, fy + v, fz - h}, {fx + h, fy + v, fz - h},
            {fx + h, fy - v, fz - h});
    return meshData;
}

MeshData& Block::FaceDataWest(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, v = halfVoxSizeY;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    AddFace(meshData, Direction::west, {fx - h, fy - v, fz + h}, {fx - h, fy + v, fz + h}, {fx - h, fy + v, fz - h},
            {fx - h, fy - v, fz - h});
    return meshData;
}

namespace {
// A face is open when the neighbour is absent or not solid toward us.
inline bool Open(Block* n, Block::Direction side) { return !n || !n->IsSolid(side); }
inline bool Open(const std::shared_ptr<Block>& n, Block::Direction side) { return !n || !n->IsSolid(side); }
}  // namespace

MeshData& Block::BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    meshData.useRenderDataForCol = true;
    MeshData* md = &meshData;
    if (!chunk) {
        // Nothing to cull against: the whole cube (the bottom-row rule still holds).
        md = &FaceDataUp(chunk, x, y, z, *md);
        if (y == 0) return *md;
        md = &FaceDataDown(chunk, x, y, z, *md);
        md = &FaceDataNorth(chunk, x, y, z, *md);
        md = &FaceDataEast(chunk, x, y, z, *md);
        md = &FaceDataSouth(chunk, x, y, z, *md);
        return FaceDataWest(chunk, x, y, z, *md);
    }
    // The lowest layer only ever shows its top.
    if (y == 0) {
        if (Open(chunk->PeekBlock(x, y + 1, z), Direction::down)) md = &FaceDataUp(chunk, x, y, z, *md);
        return *md;
    }
    using VmVoxel::Chunk;
    if (x > 0 && x < Chunk::chunkSizeX - 1 && y > 0 && y < Chunk::chunkSizeY - 1 && z > 0 &&
        z < Chunk::chunkSizeZ - 1) {
        // All six neighbours are cells of this chunk (most blocks): no range tests.
        // Read together: adding faces never changes cells.
        const auto& c = chunk->blocks;
        Block* const up = c[x][y + 1][z].get();
        Block* const down = c[x][y - 1][z].get();
        Block* const north = c[x][y][z + 1].get();
        Block* const east = c[x + 1][y][z].get();
        Block* const south = c[x][y][z - 1].get();
        Block* const west = c[x - 1][y][z].get();
        if (Open(up, Direction::down)) md = &FaceDataUp(chunk, x, y, z, *md);
        if (Open(down, Direction::up)) md = &FaceDataDown(chunk, x, y, z, *md);
        if (Open(north, Direction::south)) md = &FaceDataNorth(chunk, x, y, z, *md);
        if (Open(east, Direction::west)) md = &FaceDataEast(chunk, x, y, z, *md);
        if (Open(south, Direction::north)) md = &FaceDataSouth(chunk, x, y, z, *md);
        if (Open(west, Direction::east)) md = &FaceDataWest(chunk, x, y, z, *md);
        return *md;
    }
    if (Open(chunk->PeekBlock(x, y + 1, z), Direction::down)) md = &FaceDataUp(chunk, x, y, z, *md);
    if (Open(chunk->PeekBlock(x, y - 1, z), Direction::up)) md = &FaceDataDown(chunk, x, y, z, *md);
    if (Open(chunk->PeekBlock(x, y, z + 1), Direction::south)) md = &FaceDataNorth(chunk, x, y, z, *md);
    if (Open(chunk->PeekBlock(x + 1, y, z), Direction::west)) md = &FaceDataEast(chunk, x, y, z, *md);
    if (Open(chunk->PeekBlock(x, y, z - 1), Direction::north)) md = &FaceDataSouth(chunk, x, y, z, *md);
    if (Open(chunk->PeekBlock(x - 1, y, z), Direction::east)) md = &FaceDataWest(chunk, x, y, z, *md);
    return *md;
}

MeshData& Block::CloudData(VmVoxel::BlockGrid& cloud, int x, int y, int z, MeshData& meshData) {
    meshData.useRenderDataForCol = false;  // clouds have no collider
    MeshData* md = &meshData;
    if (Open(cloud.GetBlock(x, y + 1, z), Direction::down)) md = &FaceDataUp(nullptr, x, y, z, *md);
    if (Open(cloud.GetBlock(x, y - 1, z), Direction::up)) md = &FaceDataDown(nullptr, x, y, z, *md);
    if (Open(cloud.GetBlock(x, y, z + 1), Direction::south)) md = &FaceDataNorth(nullptr, x, y, z, *md);
    if (Open(cloud.GetBlock(x + 1, y, z), Direction::west)) md = &FaceDataEast(nullptr, x, y, z, *md);
    if (Open(cloud.GetBlock(x, y, z - 1), Direction::north)) md = &FaceDataSouth(nullptr, x, y, z, *md);
    if (Open(cloud.GetBlock(x - 1, y, z), Direction::east)) md = &FaceDataWest(nullptr, x, y, z, *md);
    return *md;
}

std::array<Vector2, 4> Block::FaceUVs(Direction direction) {
    const Tile t = TexturePosition(direction);
    const float L = static_cast<float>(t.x) * tileSizeX;
    const float B = static_cast<float>(tilesInTextureY - t.y) * tileSizeY;
    return {Vector2{L + tileSizeX, B}, Vector2{L + tileSizeX, B + tileSizeY}, Vector2{L, B + tileSizeY},
            Vector2{L, B}};
}

bool Block::IsSolid(Direction) { return true; }
Block::Tile Block::TexturePosition(Direction) { return Tile{0, 0}; }
void Block::OnDestroy() {}

void Block::Keep(KeptFields& k) {
    k.Field("changed", changed);
    k.Field("isFire", isFire);
    k.Field("halfVoxSizeX", halfVoxSizeX);
    k.Field("halfVoxSizeY", halfVoxSizeY);
}

Block::Tile Block::StripTile(int x0, int y, Direction direction) {
    switch (direction) {
        case Direction::up: return {x0, y};
        case Direction::down: return {x0 + 1, y};
        case Direction::north: return {x0 + 2, y};
        case Direction::east: return {x0 + 3, y};
        case Direction::south: return {x0 + 4, y};
        case Direction::west: return {x0 + 5, y};
    }
    return {x0, y};
}

}  // namespace emberloft
