/*
 * Meshes a plant as up to four quads on two crossed planes, and hangs the decorations of the
 * decorated kinds. BlockData takes the open sides from the cull mask, runs the up and down
 * operations, then appends the card quads as one shape. The four side operations build the same
 * quads singly, so the corner table and those operations have to change together.
 */
#include "blocks/PlantBlock.h"

#include "blocks/SpawnedObjects.h"

namespace emberloft {

MeshData& PlantBlock::BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    using D = Direction;
    meshData.useRenderDataForCol = true;
    const unsigned open = CulledFaces(chunk, x, y, z);
    auto bit = [](D d) { return 1u << static_cast<int>(d); };
    // The returned reference is carried from call to call, since an override may hand back another
    // MeshData.
    MeshData* md = &meshData;
    if (open & bit(D::up)) md = &FaceDataUp(chunk, x, y, z, *md);  // decorated kinds hang theirs here
    if (open & bit(D::down)) md = &FaceDataDown(chunk, x, y, z, *md);
    const float h = halfVoxSizeX;
    // The negated test also sends a NaN half size down this path, which h < kBoxFaceMinHalf would
    // not.
    if (!(h >= kBoxFaceMinHalf)) {
        // Cards that small take the general path of their face operations.
        if (open & bit(D::north)) md = &FaceDataNorth(chunk, x, y, z, *md);
        if (open & bit(D::east)) md = &FaceDataEast(chunk, x, y, z, *md);
        if (open & bit(D::south)) md = &FaceDataSouth(chunk, x, y, z, *md);
        if (open & bit(D::west)) md = &FaceDataWest(chunk, x, y, z, *md);
        return *md;
    }
    // The face operations' corners less the cell's centre (adding 0 or -h to a
    // coordinate gives the bits its own sum or difference gives), in their order.
    const Vector3 cards[4][4] = {
        {{h, -h, 0}, {h, h, 0}, {-h, h, 0}, {-h, -h, 0}},    // north
        {{0, -h, -h}, {0, h, -h}, {0, h, h}, {0, -h, h}},    // east
        {{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}},    // south
        {{0, -h, h}, {0, h, h}, {0, h, -h}, {0, -h, -h}},    // west
    };
    // Same order as the rows of cards, since one index reads both.
    const D sides[4] = {D::north, D::east, D::south, D::west};
    Vector3 corners[16], normals[16];
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        if (!(open & bit(sides[i]))) continue;
        const Vector3* n = BoxFaceNormals(sides[i]);
        for (int k = 0; k < 4; ++k) {
            // Quads are packed by count, not i: with only north and south open, south (i = 2)
            // fills slots 4 to 7 and count ends at 2.
            corners[count * 4 + k] = cards[i][k];
            normals[count * 4 + k] = n[k];
        }
        ++count;
    }
    if (count == 0) return *md;
    const std::array<Vector2, 4> uvs = TileUVs(Tiles().sides);
    md->AppendShape({float(x), float(y), float(z)}, corners, normals, count, uvs.data());
    return *md;
}

MeshData& PlantBlock::FaceDataUp(VmVoxel::Chunk*, int, int, int, MeshData& meshData) { return meshData; }
MeshData& PlantBlock::FaceDataDown(VmVoxel::Chunk*, int, int, int, MeshData& meshData) { return meshData; }

// h serves for the height as well as the width, so the card is a square: at x = 3 with h = 0.5 it
// runs from 2.5 to 3.5.
MeshData& PlantBlock::FaceDataNorth(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, fx = float(x), fy = float(y), fz = float(z);
    AddBoxFace(meshData, h, h, Direction::north, TileUVs(Tiles().sides), {fx + h, fy - h, fz}, {fx + h, fy + h, fz},
               {fx - h, fy + h, fz}, {fx - h, fy - h, fz});
    return meshData;
}

MeshData& PlantBlock::FaceDataEast(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, fx = float(x), fy = float(y), fz = float(z);
    AddBoxFace(meshData, h, h, Direction::east, TileUVs(Tiles().sides), {fx, fy - h, fz - h}, {fx, fy + h, fz - h},
               {fx, fy + h, fz + h}, {fx, fy - h, fz + h});
    return meshData;
}

MeshData& PlantBlock::FaceDataSouth(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, fx = float(x), fy = float(y), fz = float(z);
    AddBoxFace(meshData, h, h, Direction::south, TileUVs(Tiles().sides), {fx - h, fy - h, fz}, {fx - h, fy + h, fz},
               {fx + h, fy + h, fz}, {fx + h, fy - h, fz});
    return meshData;
}

// The same plane as east with the z ends swapped, which reverses the winding and so the side it
// faces.
MeshData& PlantBlock::FaceDataWest(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, fx = float(x), fy = float(y), fz = float(z);
    AddBoxFace(meshData, h, h, Direction::west, TileUVs(Tiles().sides), {fx, fy - h, fz + h}, {fx, fy + h, fz + h},
               {fx, fy + h, fz - h}, {fx, fy - h, fz - h});
    return meshData;
}

// A holder already in field ends the call, so a mesh rebuild does not spawn a second one. Without
// a scene Spawn gives a null holder, field stays empty and a later build tries again.
void PlantBlock::Decorate(VmVoxel::Chunk* chunk, int x, int y, int z, ObjectRef<SceneObject>& field,
                          const char* templatePath, const char* holderName) {
    if (field) return;
    const Template& t = SpawnedObjects::SharedTemplate(templatePath);
    const SpawnedObjects::Spawned s = SpawnedObjects::Spawn(
        chunk, t, holderName, {float(x), float(y) + halfVoxSizeY + 0.1f, float(z)});
    field.Reset(s.holder);
}

}  // namespace emberloft
