#include "world/Block.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/render/Mesh.h"
#include "world/BlockGrid.h"
#include "world/Chunk.h"
#include "world/KeptFields.h"
#include "world/SolidSides.h"

namespace emberloft {

bool Block::ShouldCollide() { return true; }
bool Block::IsGrass() { return false; }
bool Block::IsFlammable() { return false; }

void Block::AddFace(MeshData& meshData, Direction direction, const Vector3& c0, const Vector3& c1,
                    const Vector3& c2, const Vector3& c3) {
    // The same lists as four AddVertex calls and AddQuadTriangles, appended in bulk.
    const std::array<Vector2, 4> uvs = FaceUVs(direction);
    const Vector3 corners[4] = {c0, c1, c2, c3};
    Vector3 normals[4];
    Mesh::SeparateQuadNormals(corners, normals, 4);
    meshData.AppendQuad(c0, c1, c2, c3, uvs.data(), normals);
}

void Block::AddFace(MeshData& meshData, Direction direction, const Vector3& c0, const Vector3& c1,
                    const Vector3& c2, const Vector3& c3, const Vector3* normals) {
    const std::array<Vector2, 4> uvs = FaceUVs(direction);
    meshData.AppendQuad(c0, c1, c2, c3, uvs.data(), normals);
}

namespace {
// The normals of the plain cube's six faces, by direction, as Mesh works them out. For
// any axis-aligned face of that layout the corners' differences have the same signs
// and zeros, and each normalised component is then exactly 0 or 1 whatever the
// lengths: so these are the bits every such face gets.
struct BoxFaceNormals {
    Vector3 n[6][4];
    BoxFaceNormals() {
        const Vector3 faces[6][4] = {
            {{0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}},      // north
            {{0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}},      // east
            {{-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}},  // south
            {{-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}},  // west
            {{-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}},      // up
            {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}},  // down
        };
        for (int d = 0; d < 6; ++d) Mesh::SeparateQuadNormals(faces[d], n[d], 4);
    }
};
// Built before main, so a face reads it without a first-use test.
const BoxFaceNormals kBoxNormals;
}  // namespace

void Block::AddBoxFace(MeshData& meshData, float h, float v, Direction direction, const Vector3& c0,
                       const Vector3& c1, const Vector3& c2, const Vector3& c3) {
    // Written so that a NaN extent also takes the general path.
    if (!(h >= kBoxFaceMinHalf && v >= kBoxFaceMinHalf)) return AddFace(meshData, direction, c0, c1, c2, c3);
    const std::array<Vector2, 4> uvs = FaceUVs(direction);
    meshData.AppendQuad(c0, c1, c2, c3, uvs.data(), kBoxNormals.n[static_cast<int>(direction)]);
}

void Block::AddBoxFace(MeshData& meshData, float h, float v, Direction direction, const std::array<Vector2, 4>& uvs,
                       const Vector3& c0, const Vector3& c1, const Vector3& c2, const Vector3& c3) {
    if (h >= kBoxFaceMinHalf && v >= kBoxFaceMinHalf)
        return meshData.AppendQuad(c0, c1, c2, c3, uvs.data(), kBoxNormals.n[static_cast<int>(direction)]);
    const Vector3 corners[4] = {c0, c1, c2, c3};
    Vector3 normals[4];
    Mesh::SeparateQuadNormals(corners, normals, 4);
    meshData.AppendQuad(c0, c1, c2, c3, uvs.data(), normals);
}

// Corners run clockwise seen from outside the face: (0, 1, 2) and (0, 2, 3).
MeshData& Block::FaceDataUp(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, v = halfVoxSizeY;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    AddBoxFace(meshData, h, v, Direction::up, {fx - h, fy + v, fz + h}, {fx + h, fy + v, fz + h}, {fx + h, fy + v, fz - h},
            {fx - h, fy + v, fz - h});
    return meshData;
}

MeshData& Block::FaceDataDown(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, v = halfVoxSizeY;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    AddBoxFace(meshData, h, v, Direction::down, {fx - h, fy - v, fz - h}, {fx + h, fy - v, fz - h}, {fx + h, fy - v, fz + h},
            {fx - h, fy - v, fz + h});
    return meshData;
}

MeshData& Block::FaceDataNorth(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, v = halfVoxSizeY;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    AddBoxFace(meshData, h, v, Direction::north, {fx + h, fy - v, fz + h}, {fx + h, fy + v, fz + h}, {fx - h, fy + v, fz + h},
            {fx - h, fy - v, fz + h});
    return meshData;
}

MeshData& Block::FaceDataEast(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, v = halfVoxSizeY;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    AddBoxFace(meshData, h, v, Direction::east, {fx + h, fy - v, fz - h}, {fx + h, fy + v, fz - h}, {fx + h, fy + v, fz + h},
            {fx + h, fy - v, fz + h});
    return meshData;
}

MeshData& Block::FaceDataSouth(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, v = halfVoxSizeY;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    AddBoxFace(meshData, h, v, Direction::south, {fx - h, fy - v, fz - h}, {fx - h, fy + v, fz - h}, {fx + h, fy + v, fz - h},
            {fx + h, fy - v, fz - h});
    return meshData;
}

MeshData& Block::FaceDataWest(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, v = halfVoxSizeY;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    AddBoxFace(meshData, h, v, Direction::west, {fx - h, fy - v, fz + h}, {fx - h, fy + v, fz + h}, {fx - h, fy + v, fz - h},
            {fx - h, fy - v, fz - h});
    return meshData;
}

namespace {
// A face is open when the neighbour is absent or not solid toward us.
inline bool Open(Block* n, Block::Direction side) { return !n || !n->IsSolid(side); }
inline bool Open(const std::shared_ptr<Block>& n, Block::Direction side) { return !n || !n->IsSolid(side); }

using VmVoxel::SolidSides;
constexpr unsigned kUp = SolidSides::Bit(Block::Direction::up), kDown = SolidSides::Bit(Block::Direction::down),
                   kNorth = SolidSides::Bit(Block::Direction::north), kEast = SolidSides::Bit(Block::Direction::east),
                   kSouth = SolidSides::Bit(Block::Direction::south), kWest = SolidSides::Bit(Block::Direction::west);

// The open faces of a cell, asking each neighbour through the chunk. Kept out of
// line, as are the face additions, so the common path stays a short leaf.
[[gnu::noinline]] unsigned AskNeighbours(VmVoxel::Chunk* chunk, int x, int y, int z) {
    using Direction = Block::Direction;
    using VmVoxel::Chunk;
    unsigned open = Open(chunk->PeekBlock(x, y + 1, z), Direction::down) ? kUp : 0u;
    if (y == 0) return open;
    if (Chunk::InRange(x, y, z)) {
        // Only an axis that leaves the box needs the outside lookup (y > 0 here, so the
        // cell below is ours).
        const auto& c = chunk->blocks;
        const std::size_t ux = std::size_t(x), uy = std::size_t(y), uz = std::size_t(z);
        if (Open(c[ux][uy - 1][uz].get(), Direction::up)) open |= kDown;
        if (Open(z + 1 < Chunk::chunkSizeZ ? c[ux][uy][uz + 1].get() : chunk->PeekBlock(x, y, z + 1),
                 Direction::south))
            open |= kNorth;
        if (Open(x + 1 < Chunk::chunkSizeX ? c[ux + 1][uy][uz].get() : chunk->PeekBlock(x + 1, y, z),
                 Direction::west))
            open |= kEast;
        if (Open(z > 0 ? c[ux][uy][uz - 1].get() : chunk->PeekBlock(x, y, z - 1), Direction::north)) open |= kSouth;
        if (Open(x > 0 ? c[ux - 1][uy][uz].get() : chunk->PeekBlock(x - 1, y, z), Direction::east)) open |= kWest;
        return open;
    }
    if (Open(chunk->PeekBlock(x, y - 1, z), Direction::up)) open |= kDown;
    if (Open(chunk->PeekBlock(x, y, z + 1), Direction::south)) open |= kNorth;
    if (Open(chunk->PeekBlock(x + 1, y, z), Direction::west)) open |= kEast;
    if (Open(chunk->PeekBlock(x, y, z - 1), Direction::north)) open |= kSouth;
    if (Open(chunk->PeekBlock(x - 1, y, z), Direction::east)) open |= kWest;
    return open;
}

// The sides a block is solid toward, as bits; none for an empty cell. Blocks solid
// all round (nearly all of them) are settled by one run of tests. Forced inline: as
// a call, saving and restoring registers cost as much as the tests.
[[gnu::always_inline]] inline std::uint8_t SidesOf(Block* b) {
    using Direction = Block::Direction;
    if (!b) return 0;
    if (b->IsSolid(Direction::north) && b->IsSolid(Direction::east) && b->IsSolid(Direction::south) &&
        b->IsSolid(Direction::west) && b->IsSolid(Direction::up) && b->IsSolid(Direction::down))
        return SolidSides::kAllFaces | SolidSides::kSolidAll;
    unsigned m = 0;
    for (int d = 0; d < 6; ++d)
        if (b->IsSolid(static_cast<Direction>(d))) m |= 1u << d;
    return static_cast<std::uint8_t>(m == SolidSides::kAllFaces ? m | SolidSides::kSolidAll : m);
}

}  // namespace

std::uint8_t VmVoxel::SolidSides::CellByte(Block* b) {
    std::uint8_t c = SidesOf(b);
    // A fire learns its cell when it is built, so it is never passed over.
    if (b && !b->isFire && !b->IsWater() && !b->IsTransparent()) c |= kOpaque;
    return c;
}

void VmVoxel::SolidSides::Fill(Chunk* const (&chunks)[3][3], int top) {
    constexpr std::size_t nz = Chunk::chunkSizeZ;
    top_ = top;
    for (int x = -1; x <= Chunk::chunkSizeX; ++x) {
        const bool ring = x < 0 || x >= Chunk::chunkSizeX;
        const int cx = x < 0 ? 0 : (ring ? 2 : 1);
        const std::size_t lx = std::size_t(x - (cx - 1) * Chunk::chunkSizeX);
        // A ring column on the west or east has only its z = 0..9 cells read.
        const Chunk* const own = chunks[cx][1];
        const Chunk* const south = ring ? nullptr : chunks[1][0];
        const Chunk* const north = ring ? nullptr : chunks[1][2];
        for (int y = 0; y <= top; ++y) {
            std::uint8_t* row = sides_ + Index(x, y, 0);
            const std::size_t uy = std::size_t(y);
            if (own)
                std::memcpy(row, own->cellSides()[lx][uy], nz);
            else
                std::memset(row, 0, nz);
            if (ring) continue;
            row[-1] = south ? south->cellSides()[lx][uy][nz - 1] : std::uint8_t{0};
            row[nz] = north ? north->cellSides()[lx][uy][0] : std::uint8_t{0};
        }
    }
}

namespace {
// The open faces through the overridable face operations, in the culling order.
[[gnu::noinline]] MeshData& AddFaces(Block& b, VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData, unsigned open) {
    MeshData* md = &meshData;
    if (open & kUp) md = &b.FaceDataUp(chunk, x, y, z, *md);
    if (open & kDown) md = &b.FaceDataDown(chunk, x, y, z, *md);
    if (open & kNorth) md = &b.FaceDataNorth(chunk, x, y, z, *md);
    if (open & kEast) md = &b.FaceDataEast(chunk, x, y, z, *md);
    if (open & kSouth) md = &b.FaceDataSouth(chunk, x, y, z, *md);
    if (open & kWest) md = &b.FaceDataWest(chunk, x, y, z, *md);
    return *md;
}
}  // namespace

namespace {
// Everything but the enclosed cell of a rebuild: find the open faces and add them.
[[gnu::noinline]] MeshData& CulledCube(Block& b, VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    // Nothing to cull against: the whole cube (the bottom-row rule still holds).
    // The lowest layer only ever shows its top.
    if (!chunk) return AddFaces(b, chunk, x, y, z, meshData, y == 0 ? kUp : SolidSides::kAllFaces);
    const SolidSides* sides = chunk->rebuildSides();
    const unsigned open = sides && sides->Covers(x, y, z) ? sides->OpenFaces(x, y, z) : AskNeighbours(chunk, x, y, z);
    return open ? AddFaces(b, chunk, x, y, z, meshData, open) : meshData;
}
}  // namespace

MeshData& Block::AddCubeFaces(MeshData& meshData, unsigned open, int x, int y, int z) {
    using D = Direction;
    static constexpr D kOrder[6] = {D::up, D::down, D::north, D::east, D::south, D::west};
    const float h = halfVoxSizeX, v = halfVoxSizeY;
    if (!(h >= kBoxFaceMinHalf && v >= kBoxFaceMinHalf)) {
        // Faces that small take the general path, one by one.
        MeshData* md = &meshData;
        for (D d : kOrder) {
            if (!(open & (1u << static_cast<int>(d)))) continue;
            switch (d) {
                case D::up: md = &Block::FaceDataUp(nullptr, x, y, z, *md); break;
                case D::down: md = &Block::FaceDataDown(nullptr, x, y, z, *md); break;
                case D::north: md = &Block::FaceDataNorth(nullptr, x, y, z, *md); break;
                case D::east: md = &Block::FaceDataEast(nullptr, x, y, z, *md); break;
                case D::south: md = &Block::FaceDataSouth(nullptr, x, y, z, *md); break;
                case D::west: md = &Block::FaceDataWest(nullptr, x, y, z, *md); break;
            }
        }
        return *md;
    }
    // The face operations' corners less the cell's centre, by direction: adding -h
    // gives the bits subtracting h gives.
    const Vector3 faces[6][4] = {
        {{h, -v, h}, {h, v, h}, {-h, v, h}, {-h, -v, h}},      // north
        {{h, -v, -h}, {h, v, -h}, {h, v, h}, {h, -v, h}},      // east
        {{-h, -v, -h}, {-h, v, -h}, {h, v, -h}, {h, -v, -h}},  // south
        {{-h, -v, h}, {-h, v, h}, {-h, v, -h}, {-h, -v, -h}},  // west
        {{-h, v, h}, {h, v, h}, {h, v, -h}, {-h, v, -h}},      // up
        {{-h, -v, -h}, {h, -v, -h}, {h, -v, h}, {-h, -v, h}},  // down
    };
    Vector3 corners[24], normals[24];
    Vector2 uvs[24];
    int count = 0;
    for (D d : kOrder) {
        const int i = static_cast<int>(d);
        if (!(open & (1u << i))) continue;
        const std::array<Vector2, 4> tile = FaceUVs(d);
        for (int k = 0; k < 4; ++k) {
            corners[count * 4 + k] = faces[i][k];
            normals[count * 4 + k] = kBoxNormals.n[i][k];
            uvs[count * 4 + k] = tile[std::size_t(k)];
        }
        ++count;
    }
    if (count) meshData.AppendShapeQuads({float(x), float(y), float(z)}, corners, normals, uvs, count);
    return meshData;
}

const Vector3* Block::BoxFaceNormals(Direction direction) { return kBoxNormals.n[static_cast<int>(direction)]; }

unsigned Block::CulledFaces(VmVoxel::Chunk* chunk, int x, int y, int z) {
    // As BlockData and CulledCube: an enclosed cell's open faces are none anyway.
    if (!chunk) return y == 0 ? kUp : SolidSides::kAllFaces;
    const SolidSides* sides = chunk->rebuildSides();
    return sides && sides->Covers(x, y, z) ? sides->OpenFaces(x, y, z) : AskNeighbours(chunk, x, y, z);
}

MeshData& Block::BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    meshData.useRenderDataForCol = true;
    // Most cells of a rebuild are buried: settle those without a call.
    if (chunk)
        if (const SolidSides* sides = chunk->rebuildSides(); sides && sides->Covers(x, y, z) && sides->Enclosed(x, y, z))
            return meshData;
    return CulledCube(*this, chunk, x, y, z, meshData);
}

int VmVoxel::SolidSides::MeshOpaqueColumn(Chunk& chunk, int x, int z, int bound, MeshData*& opaque,
                                          int* others) const {
    int listed = 0;
    MeshData* cur = opaque;
    const std::size_t ux = std::size_t(x), uz = std::size_t(z);
    // The covered rows are settled from the table: buried full cubes (most of the
    // ground) are passed over without touching the block. The rows above it get a loop
    // of their own; a coverage test in the one loop costs a twentieth of the rebuild.
    const int covered = std::min(bound + 1, top_);
    int y = 0;
    for (; y < covered; ++y) {
        const std::uint8_t c = sides_[Index(x, y, z)];
        if ((c & kOpaque) && (c & kSolidAll) && Enclosed(x, y, z)) continue;
        Block* b = chunk.blocks[ux][std::size_t(y)][uz].get();
        if (!b) continue;
        if (!(c & kOpaque) && (b->IsWater() || b->IsTransparent())) {
            others[listed++] = y;
            continue;
        }
        cur = &b->BlockData(&chunk, x, y, z, *cur);
    }
    for (; y <= bound; ++y) {
        Block* b = chunk.blocks[ux][std::size_t(y)][uz].get();
        if (!b) continue;
        // The chunk's routing, in its order, up to the opaque case.
        if (b->IsWater() || b->IsTransparent()) {
            others[listed++] = y;
            continue;
        }
        cur = &b->BlockData(&chunk, x, y, z, *cur);
    }
    opaque = cur;
    return listed;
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

std::array<Vector2, 4> Block::FaceUVs(Direction direction) { return TileUVs(TexturePosition(direction)); }

Block::Tile Block::TexturePosition(Direction) { return Atlas::Plain; }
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
