#include "blocks/BlockStairs.h"

#include <array>

#include "platform/render/Mesh.h"

namespace emberloft {

namespace {
// The four levels of the steps: -1/2, -1/6, 1/6, 1/2.
constexpr float kA = -0.5f, kB = -1.0f / 6.0f, kC = 1.0f / 6.0f, kD = 0.5f;

using Direction = Block::Direction;

// The unturned shape, in the order the face operations add it: three treads, the
// back, three pieces of each side and three risers; each quad with the face whose tile it keeps.
struct ShapeQuad {
    Direction tile;
    Vector3 corners[4];
};
constexpr int kUpFirst = 0, kNorthFirst = 3, kEastFirst = 4, kSouthFirst = 7, kWestFirst = 10, kQuads = 13;
const ShapeQuad kShape[kQuads] = {
    {Direction::up, {{kA, kB, kB}, {kD, kB, kB}, {kD, kB, kA}, {kA, kB, kA}}},
    {Direction::up, {{kA, kC, kC}, {kD, kC, kC}, {kD, kC, kB}, {kA, kC, kB}}},
    {Direction::up, {{kA, kD, kD}, {kD, kD, kD}, {kD, kD, kC}, {kA, kD, kC}}},
    {Direction::north, {{kD, kA, kD}, {kD, kD, kD}, {kA, kD, kD}, {kA, kA, kD}}},
    {Direction::east, {{kD, kA, kA}, {kD, kB, kA}, {kD, kB, kD}, {kD, kA, kD}}},
    {Direction::east, {{kD, kB, kB}, {kD, kC, kB}, {kD, kC, kD}, {kD, kB, kD}}},
    {Direction::east, {{kD, kC, kC}, {kD, kD, kC}, {kD, kD, kD}, {kD, kC, kD}}},
    {Direction::south, {{kA, kA, kA}, {kA, kB, kA}, {kD, kB, kA}, {kD, kA, kA}}},
    {Direction::south, {{kA, kB, kB}, {kA, kC, kB}, {kD, kC, kB}, {kD, kB, kB}}},
    {Direction::south, {{kA, kC, kC}, {kA, kD, kC}, {kD, kD, kC}, {kD, kC, kC}}},
    {Direction::west, {{kA, kA, kD}, {kA, kB, kD}, {kA, kB, kA}, {kA, kA, kA}}},
    {Direction::west, {{kA, kB, kD}, {kA, kC, kD}, {kA, kC, kB}, {kA, kB, kB}}},
    {Direction::west, {{kA, kC, kD}, {kA, kD, kD}, {kA, kD, kC}, {kA, kC, kC}}},
};

// Whether a quad is a rectangle with its edges along the axes: each edge changes
// exactly one coordinate, and neighbouring edges change different ones. Moving such
// a quad keeps every corner difference's sign and zeros (the cell offsets are far
// larger than the rounding), so its normals come out the same bits in every cell.
bool AxisRectangle(const Vector3 (&p)[4]) {
    int axis[4];
    for (int e = 0; e < 4; ++e) {
        const Vector3 &a = p[e], &b = p[(e + 1) % 4];
        const int changed = int(a.x != b.x) + int(a.y != b.y) + int(a.z != b.z);
        if (changed != 1) return false;
        axis[e] = a.x != b.x ? 0 : (a.y != b.y ? 1 : 2);
    }
    return axis[0] != axis[1] && axis[1] != axis[2] && axis[2] != axis[3] && axis[3] != axis[0];
}

// The shape's corners turned by a quarter turn, worked out once by the very
// expression a build would use (qAngle * P, qAngle from yRot), so the sums with the
// cell's centre come out the same to the bit; with the normals of the quads that
// stay axis rectangles once turned (the others are worked out per build).
struct TurnedShape {
    Vector3 corners[kQuads][4];
    Vector3 normals[kQuads][4];
    bool fixedNormals[kQuads];
    /// At the first quad of each face's run: whether the whole run has fixed normals.
    bool runFixed[kQuads];
    /// Every quad BlockData adds, in its order (the plain cube's down face, of half
    /// size 1/2, after the treads), with their normals and tiles; when all are fixed.
    bool allFixed;
    Vector3 whole[kQuads + 1][4];
    Vector3 wholeNormals[kQuads + 1][4];
    Direction wholeTiles[kQuads + 1];
};
const TurnedShape* Quarter(int yRot) {
    static const std::array<TurnedShape, 4> turned = [] {
        std::array<TurnedShape, 4> t{};
        for (int q = 0; q < 4; ++q) {
            const Quaternion r = Math::RotationAbout(static_cast<float>(q * 90), Vec3::up);
            for (int i = 0; i < kQuads; ++i) {
                TurnedShape& s = t[std::size_t(q)];
                for (int k = 0; k < 4; ++k) s.corners[i][k] = r * kShape[i].corners[k];
                s.fixedNormals[i] = AxisRectangle(s.corners[i]);
                Mesh::SeparateQuadNormals(s.corners[i], s.normals[i], 4);
            }
            TurnedShape& s = t[std::size_t(q)];
            s.allFixed = true;
            for (int i = 0; i < kQuads; ++i) {
                s.runFixed[i] = true;
                for (int j = i; j < kQuads && kShape[j].tile == kShape[i].tile; ++j)
                    s.runFixed[i] = s.runFixed[i] && s.fixedNormals[j];
                s.allFixed = s.allFixed && s.fixedNormals[i];
            }
            const Vector3 down[4] = {{kA, kA, kA}, {kD, kA, kA}, {kD, kA, kD}, {kA, kA, kD}};
            for (int i = 0, w = 0; i < kQuads; ++i, ++w) {
                if (i == kNorthFirst) {
                    for (int k = 0; k < 4; ++k) {
                        s.whole[w][k] = down[k];
                        s.wholeNormals[w][k] = Block::BoxFaceNormals(Direction::down)[k];
                    }
                    s.wholeTiles[w++] = Direction::down;
                }
                for (int k = 0; k < 4; ++k) {
                    s.whole[w][k] = s.corners[i][k];
                    s.wholeNormals[w][k] = s.normals[i][k];
                }
                s.wholeTiles[w] = kShape[i].tile;
            }
        }
        return t;
    }();
    switch (yRot) {
        case 0: return &turned[0];
        case 90: return &turned[1];
        case 180: return &turned[2];
        case 270: return &turned[3];
        default: return nullptr;
    }
}
}  // namespace

void BlockStairs::AddTurnedQuads(MeshData& meshData, int first, int count, int x, int y, int z) {
    const Vector3 c{float(x), float(y), float(z)};
    if (const TurnedShape* t = Quarter(yRot)) {
        // A face's quads share its tile: look it up once.
        const std::array<Vector2, 4> uvs = FaceUVs(kShape[first].tile);
        if (t->runFixed[first]) return meshData.AppendShape(c, t->corners[first], t->normals[first], count, uvs.data());
        for (int i = first; i < first + count; ++i) {
            const Vector3(&p)[4] = t->corners[i];
            if (t->fixedNormals[i]) {
                meshData.AppendShape(c, p, t->normals[i], 1, uvs.data());
            } else {
                const Vector3 q[4] = {c + p[0], c + p[1], c + p[2], c + p[3]};
                Vector3 n[4];
                Mesh::SeparateQuadNormals(q, n, 4);
                meshData.AppendShape(c, p, n, 1, uvs.data());
            }
        }
        return;
    }
    for (int i = first; i < first + count; ++i) {
        const Vector3(&p)[4] = kShape[i].corners;
        AddFace(meshData, kShape[i].tile, c + qAngle * p[0], c + qAngle * p[1], c + qAngle * p[2], c + qAngle * p[3]);
    }
}

MeshData& BlockStairs::BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    // Not stored: follows yRot, which may have been set since (worked out again only then).
    if (quatYRot_ != yRot) SetQuat();
    meshData.useRenderDataForCol = true;
    const TurnedShape* t = Quarter(yRot);
    if (t && t->allFixed && halfVoxSizeX == 0.5f && halfVoxSizeY == 0.5f) {
        // What the face operations below add, at once: their tiles looked up once each.
        std::array<Vector2, 4> tiles[6];
        for (int d = 0; d < 6; ++d) tiles[d] = FaceUVs(static_cast<Direction>(d));
        Vector2 uvs[(kQuads + 1) * 4];
        for (int i = 0; i <= kQuads; ++i)
            for (int k = 0; k < 4; ++k) uvs[i * 4 + k] = tiles[static_cast<int>(t->wholeTiles[i])][std::size_t(k)];
        meshData.AppendShapeQuads({float(x), float(y), float(z)}, t->whole[0], t->wholeNormals[0], uvs, kQuads + 1);
        return meshData;
    }
    MeshData* md = &FaceDataUp(chunk, x, y, z, meshData);
    md = &Block::FaceDataDown(chunk, x, y, z, *md);
    md = &FaceDataNorth(chunk, x, y, z, *md);
    md = &FaceDataEast(chunk, x, y, z, *md);
    md = &FaceDataSouth(chunk, x, y, z, *md);
    return FaceDataWest(chunk, x, y, z, *md);
}

MeshData& BlockStairs::FaceDataUp(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    AddTurnedQuads(meshData, kUpFirst, 3, x, y, z);
    return meshData;
}

MeshData& BlockStairs::FaceDataNorth(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    AddTurnedQuads(meshData, kNorthFirst, 1, x, y, z);
    return meshData;
}

MeshData& BlockStairs::FaceDataEast(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    AddTurnedQuads(meshData, kEastFirst, 3, x, y, z);
    return meshData;
}

MeshData& BlockStairs::FaceDataSouth(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    AddTurnedQuads(meshData, kSouthFirst, 3, x, y, z);
    return meshData;
}

MeshData& BlockStairs::FaceDataWest(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    AddTurnedQuads(meshData, kWestFirst, 3, x, y, z);
    return meshData;
}

}  // namespace emberloft
