#include "blocks/PlantBlock.h"

#include "blocks/SpawnedObjects.h"

namespace emberloft {

MeshData& PlantBlock::FaceDataUp(VmVoxel::Chunk*, int, int, int, MeshData& meshData) { return meshData; }
MeshData& PlantBlock::FaceDataDown(VmVoxel::Chunk*, int, int, int, MeshData& meshData) { return meshData; }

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

MeshData& PlantBlock::FaceDataWest(VmVoxel::Chunk*, int x, int y, int z, MeshData& meshData) {
    const float h = halfVoxSizeX, fx = float(x), fy = float(y), fz = float(z);
    AddBoxFace(meshData, h, h, Direction::west, TileUVs(Tiles().sides), {fx, fy - h, fz + h}, {fx, fy + h, fz + h},
               {fx, fy + h, fz - h}, {fx, fy - h, fz - h});
    return meshData;
}

void PlantBlock::Decorate(VmVoxel::Chunk* chunk, int x, int y, int z, ObjectRef<SceneObject>& field,
                          const char* templatePath, const char* holderName) {
    if (field) return;
    const Template& t = SpawnedObjects::SharedTemplate(templatePath);
    const SpawnedObjects::Spawned s = SpawnedObjects::Spawn(
        chunk, t, holderName, {float(x), float(y) + halfVoxSizeY + 0.1f, float(z)});
    field.Reset(s.holder);
}

}  // namespace emberloft
