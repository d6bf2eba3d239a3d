/*
 * Keeps the table of loaded chunks and routes world-cell reads and writes to the chunk that holds
 * the cell. A cell is floored to its chunk's origin, which is the table key, and the chunk's
 * worldPos is subtracted to get local indices. Writes go into the chunk and set a flag on it, and
 * also on a loaded neighbour when the cell lies at their shared border. CreateChunk takes a chunk
 * through template, registration, generation and save overlay; DestroyChunk saves it before
 * tearing it down.
 */
#include "world/World.h"

#include "platform/core/HostContext.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/Files.h"
#include "world/Block.h"
#include "world/BlockAir.h"
#include "world/Cloud.h"
#include "world/Chunk.h"

namespace emberloft {

using VmVoxel::Chunk;

namespace {
// Exact floor division: -1 belongs to the chunk at -10.
int FloorToMultiple(int v, int size) {
    // Division truncates toward zero, so a negative value with a remainder needs one step down: -1
    // by 10 gives 0, then -1, hence -10, while -10 divides evenly and stays at -10.
    int q = v / size;
    if (v % size != 0 && v < 0) --q;
    return q * size;
}

std::string PosText(int x, int y, int z) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
}
}  // namespace

WorldPos World::ChunkOrigin(int x, int y, int z) {
    return {FloorToMultiple(x, Chunk::chunkSizeX), FloorToMultiple(y, Chunk::chunkSizeY),
            FloorToMultiple(z, Chunk::chunkSizeZ)};
}

Chunk* World::GetChunk(int x, int y, int z) {
    auto it = chunks.find(ChunkOrigin(x, y, z));
    return it == chunks.end() ? nullptr : it->second.Get();
}

Chunk* World::CreateChunk(int x, int y, int z) {
    // The position must already be a multiple of the chunk size on each axis. It is stored as
    // given, while GetChunk floors its argument, so a chunk keyed off the grid would never be
    // found.
    const WorldPos key{x, y, z};
    if (auto it = chunks.find(key); it != chunks.end() && it->second) {
        Log::Error("World: a chunk already exists at " + PosText(x, y, z));
        return it->second.Get();
    }
    // By reference: a copy would clone the factory and everything it captures, per chunk.
    static const Template fallback{"Chunk", &World::DefaultChunkTemplate};
    SceneObject* o = Instantiate(chunkTemplate ? chunkTemplate : fallback, nullptr);
    if (!o) {
        Log::Error("World: the chunk template could not be instantiated");
        return nullptr;
    }
    Chunk* c = o->FindComponent<Chunk>();
    if (!c) {
        Log::Error("World: the chunk template carries no Chunk");
        if (Scene* s = o->scene()) s->DestroyNow(o);
        return nullptr;
    }
    o->SetPosition(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
    o->SetRotation(Quaternion(1, 0, 0, 0));
    c->worldPos = key;
    c->world = this;
    // Registered before generation and loading, with worldPos and world already set, so that both
    // can reach the chunk through the world.
    chunks[key] = c;
    if (generator) generator->ChunkGen(*c);
    // Everything generated counts as not changed; only later writes and the save are.
    if (!generator || !generator->MakesUnchangedBlocks()) c->SetBlocksUnmodified();
    // Loading after SetBlocksUnmodified leaves the marks of saved blocks standing; the other way
    // round they would be cleared along with the generated ones.
    if (loader) loader->Load(*c);
    return c;
}

VmVoxel::Cloud* World::CreateCloud(int x, int y, int z) {
    SceneObject* o = cloudTemplate ? Instantiate(cloudTemplate, nullptr) : nullptr;
    if (!o) {
        Log::Error("World: no cloud template to make a cloud from");
        return nullptr;
    }
    auto* cloud = o->FindComponent<VmVoxel::Cloud>();
    if (!cloud) {
        Log::Error("World: the cloud template carries no Cloud");
        if (Scene* s = o->scene()) s->DestroyNow(o);
        return nullptr;
    }
    o->SetPosition(Vector3(static_cast<float>(x), static_cast<float>(y + 40), static_cast<float>(z)));
    o->SetRotation(Quaternion(1, 0, 0, 0));
    // Matches the object's position, lift of 40 included, and must be set before the generator
    // runs, which takes the cloud's corner from it.
    cloud->worldPos = WorldPos{x, y + 40, z};
    cloud->world = this;
    if (cloudGenerator) cloudGenerator->ChunkGen(*cloud);
    return cloud;
}

void World::DestroyChunk(int x, int y, int z) {
    auto it = chunks.find(WorldPos{x, y, z});
    if (it == chunks.end()) return;
    if (Chunk* c = it->second.Get()) {
        if (loader) loader->SaveChunk(*c);
        c->StopAllRoutines();
        // Fires are listed outside the chunk: let them go with it.
        for (auto& plane : c->blocks)
            for (auto& row : plane)
                for (auto& b : row)
                    if (b && b->isFire) b->OnChunkUnloaded();
        auto release = [](MeshRenderer* r, MeshCollider* mc) {
            if (r) r->mesh->Clear();
            if (mc) mc->Clear();
        };
        release(c->filter.Get(), c->col.Get());
        release(c->waterFilter.Get(), nullptr);
        release(c->transparentFilter.Get(), nullptr);
        release(c->transparentNoWalkFilter.Get(), c->transparentNoWalkCollider.Get());
        if (SceneObject* o = c->sceneObject()) {
            if (Scene* s = o->scene())
                s->Destroy(o);
        }
    }
    chunks.erase(it);
}

bool World::SaveAll() {
    if (!loader) return true;
    // One folder sync for the whole save rather than one per chunk file.
    Files::FolderSyncBatch batch;
    bool ok = true;
    // SaveChunk stands left of && so that it runs for each loaded chunk; with ok first, one
    // failure would skip the rest.
    for (auto& [pos, ref] : chunks)
        if (Chunk* c = ref.Get()) ok = loader->SaveChunk(*c) && ok;
    return ok;
}

std::shared_ptr<Block> World::GetBlock(int x, int y, int z) {
    if (Chunk* c = GetChunk(x, y, z)) return c->GetBlock(x - c->worldPos.x, y - c->worldPos.y, z - c->worldPos.z);
    return std::make_shared<BlockAir>();
}

// The pointer is borrowed: it stays good only while something still owns the block, so a write to
// the cell or DestroyChunk can leave it dangling. An empty cell yields null, an unloaded one
// SharedAir. GetChunk has matched the cell to the chunk's box, so the indices need no range check.
Block* World::PeekBlock(int x, int y, int z) {
    if (Chunk* c = GetChunk(x, y, z))
        return c->blocks[x - c->worldPos.x][y - c->worldPos.y][z - c->worldPos.z].get();
    return SharedAir();
}

Block* World::SharedAir() {
    // A block has fields code may write; keep the stand-in per host like other state.
    struct Air {
        BlockAir air;
    };
    return &HostContext::Current().Part<Air>().air;
}

void World::SetBlock(int x, int y, int z, std::shared_ptr<Block> block, bool onlyIfEmpty) {
    Chunk* c = GetChunk(x, y, z);
    if (!c) return;
    const int lx = x - c->worldPos.x, ly = y - c->worldPos.y, lz = z - c->worldPos.z;
    c->SetBlock(lx, ly, lz, std::move(block), onlyIfEmpty);
    c->update = true;
    // With a chunk 10 wide, a write at x = 9 has lx 9, the last index, so the chunk holding x = 10
    // is flagged too. A corner cell can flag three neighbours; those not loaded are skipped.
    UpdateIfEqual(lx, 0, {x - 1, y, z});
    UpdateIfEqual(lx, Chunk::chunkSizeX - 1, {x + 1, y, z});
    UpdateIfEqual(ly, 0, {x, y - 1, z});
    UpdateIfEqual(ly, Chunk::chunkSizeY - 1, {x, y + 1, z});
    UpdateIfEqual(lz, 0, {x, y, z - 1});
    UpdateIfEqual(lz, Chunk::chunkSizeZ - 1, {x, y, z + 1});
}

void World::SetBlockFromUser(int x, int y, int z, std::shared_ptr<Block> block) {
    Chunk* c = GetChunk(x, y, z);
    if (!c) return;
    const int lx = x - c->worldPos.x, ly = y - c->worldPos.y, lz = z - c->worldPos.z;
    // Both heights only rise: a write at ly 4 leaves a recorded 9 alone, and so does emptying the
    // cell at 9.
    c->maxHeight = std::max(c->maxHeight, ly);
    c->BlockHeights[lx][lz] = std::max(c->BlockHeights[lx][lz], ly);
    c->SetBlockFromUser(lx, ly, lz, std::move(block));
    c->updateFromUser = true;
    UpdateIfEqualFromUser(lx, 0, {x - 1, y, z});
    UpdateIfEqualFromUser(lx, Chunk::chunkSizeX - 1, {x + 1, y, z});
    UpdateIfEqualFromUser(ly, 0, {x, y - 1, z});
    UpdateIfEqualFromUser(ly, Chunk::chunkSizeY - 1, {x, y + 1, z});
    UpdateIfEqualFromUser(lz, 0, {x, y, z - 1});
    UpdateIfEqualFromUser(lz, Chunk::chunkSizeZ - 1, {x, y, z + 1});
}

void World::UpdateIfEqual(int value1, int value2, const WorldPos& pos) {
    if (value1 != value2) return;
    if (Chunk* c = GetChunk(pos.x, pos.y, pos.z)) c->update = true;
}

void World::UpdateIfEqualFromUser(int value1, int value2, const WorldPos& pos) {
    if (value1 != value2) return;
    if (Chunk* c = GetChunk(pos.x, pos.y, pos.z)) c->updateFromUser = true;
}

namespace {
void MeshChild(SceneObject& root, const char* name, ShaderKind shader, int queue, bool collider) {
    auto* r = root.CreateComponent<MeshRenderer>();
    r->mesh->name = name;
    r->material->name = name;
    r->material->shader = shader;
    r->material->renderQueue = queue;
    if (collider) root.CreateComponent<MeshCollider>();
}
}  // namespace

void World::DefaultChunkTemplate(SceneObject& root) {
    root.CreateComponent<MeshRenderer>()->mesh->name = "Chunk";
    root.CreateComponent<MeshCollider>();
    auto* c = root.CreateInitializedComponent<Chunk>();
    // Of the three sub-objects only TransparentNoWalk gets a collider, which is why DestroyChunk
    // clears one for it and passes null for the other two.
    c->waterChunkTemplate = {"Chunk/Water",
                             [](SceneObject& o) { MeshChild(o, "Water", ShaderKind::Water, 3000, false); }};
    c->transparentChunkTemplate = {
        "Chunk/Transparent", [](SceneObject& o) { MeshChild(o, "Transparent", ShaderKind::Cutout, 2450, false); }};
    c->transparentNoWalkChunkTemplate = {
        "Chunk/TransparentNoWalk",
        [](SceneObject& o) { MeshChild(o, "TransparentNoWalk", ShaderKind::Cutout, 2450, true); }};
}

// The count belongs to one frame, and the first call in a new frame resets it. At a limit of 4,
// the fourth call in a frame returns true and the fifth false; a refused chunk has to ask again in
// a later frame.
bool World::TakeMeshPack() {
    if (meshPackFrame_ != Time::frameCount()) {
        meshPackFrame_ = Time::frameCount();
        meshPacksTaken_ = 0;
    }
    if (meshPacksTaken_ >= meshPacksPerFrame) return false;
    ++meshPacksTaken_;
    return true;
}

}  // namespace emberloft
