/*
 * Keeps a cloud's cells and meshes them whole: a write inside the box clears the rendered flag,
 * and the next Update rebuilds once, however many writes came before it.
 */
#include "world/Cloud.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "world/Block.h"
#include "world/BlockAir.h"
#include "world/MeshData.h"
#include "world/World.h"

namespace emberloft::VmVoxel {

std::shared_ptr<Block> Cloud::GetBlock(int x, int y, int z) {
    if (InRangeX(x) && InRangeY(y) && InRangeZ(z)) return blocks[x][y][z];
    // Cell coordinates are local, so the world is asked at the shifted place: x = -1 with
    // worldPos.x = 100 reads world x 99.
    if (World* w = world.Get()) return w->GetBlock(x + worldPos.x, y + worldPos.y, z + worldPos.z);
    return std::make_shared<BlockAir>();
}

void Cloud::SetBlock(int x, int y, int z, std::shared_ptr<Block> block, bool onlyIfEmpty) {
    if (!(InRangeX(x) && InRangeY(y) && InRangeZ(z))) {
        if (World* w = world.Get())
            w->SetBlock(x + worldPos.x, y + worldPos.y, z + worldPos.z, std::move(block), onlyIfEmpty);
        return;
    }
    // Cleared even when onlyIfEmpty then keeps the occupant, which costs a rebuild but changes
    // nothing.
    rendered = false;
    auto& cell = blocks[x][y][z];
    if (!onlyIfEmpty || !cell) cell = std::move(block);
}

void Cloud::Update() {
    if (!rendered) UpdateChunk();
}

void Cloud::UpdateChunk() {
    rendered = true;
    MeshData meshData;
    // Follows the mesh data each block returns, so later geometry goes there.
    MeshData* cur = &meshData;
    for (int x = 0; x < CloudSizeX; ++x)
        for (int z = 0; z < CloudSizeZ; ++z)
            for (int y = 0; y < CloudSizeY; ++y)
                if (const std::shared_ptr<Block> b = blocks[x][y][z]) cur = &b->CloudData(*this, x, y, z, *cur);
    // Runs for an empty grid too, so a cloud that lost its last block drops its old surface.
    RenderMesh(*cur);
}

void Cloud::RenderMesh(MeshData& meshData) {
    if (!filter) filter = FindComponent<MeshRenderer>();
    MeshRenderer* r = filter.Get();
    if (!r) return;
    Mesh& m = *r->mesh;
    m.Clear();
    m.Set(std::move(meshData.vertices), std::move(meshData.triangles), std::move(meshData.uv));
    m.RecomputeNormals();
}

}  // namespace emberloft::VmVoxel
