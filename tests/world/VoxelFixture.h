#pragma once
// A headless host with a World and helpers to fill chunks and read their meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace emberloft::test {

/// A plain block that counts its OnDestroy calls.
class SpyBlock : public Block {
public:
    explicit SpyBlock(int* destroyed = nullptr) : destroyed_(destroyed) {}
    void OnDestroy() override {
        if (destroyed_) ++*destroyed_;
    }

private:
    int* destroyed_;
};

class VoxelTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        worldObject = host->scene().CreateObject("World");
        world = worldObject->CreateComponent<World>();
    }

    /// Stores a block directly and raises the column bound to cover it.
    static void Put(VmVoxel::Chunk* c, int x, int y, int z, std::shared_ptr<Block> b) {
        c->StoreCell(x, y, z, std::move(b));
        c->BlockHeights[x][z] = std::max(c->BlockHeights[x][z], y);
        c->maxHeight = std::max(c->maxHeight, y);
    }
    static Mesh& OpaqueMesh(VmVoxel::Chunk* c) { return *c->FindComponent<MeshRenderer>()->mesh; }
    static MeshCollider* MainCollider(VmVoxel::Chunk* c) { return c->FindComponent<MeshCollider>(); }
    static std::size_t Quads(const Mesh& m) { return m.vertices().size() / 4; }

    SceneObject* worldObject = nullptr;
    World* world = nullptr;
};

}  // namespace emberloft::test
