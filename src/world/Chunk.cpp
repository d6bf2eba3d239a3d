#include "world/Chunk.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "world/Block.h"
#include "world/BlockAir.h"
#include "world/MeshData.h"
#include "world/SolidSides.h"
#include "world/WaterLevel.h"
#include "world/World.h"

namespace emberloft::VmVoxel {

namespace {
enum Slot { kOpaque = 0, kWater = 1, kTransparent = 2, kNoWalk = 3 };
}  // namespace

struct Chunk::Build {
    MeshData data[4];
    // Where later geometry goes: the mesh data the last BlockData returned.
    MeshData* cur[4] = {&data[0], &data[1], &data[2], &data[3]};
    bool foundWater = false;
    bool foundTransparent = false;
    bool foundNoWalk = false;

    explicit Build(const std::size_t (&hint)[4]) {
        for (int i = 0; i < 4; ++i) {
            MeshData& d = data[i];
            // The collision lists follow the render lists, so only those need room.
            d.ColliderFollowsRender();
            d.vertices.reserve(hint[i] * 4);
            d.uv.reserve(hint[i] * 4);
            d.normals.reserve(hint[i] * 4);
            d.triangles.reserve(hint[i] * 6);
        }
    }
};

Chunk::~Chunk() {
    // Stop the rebuild routines while this chunk's members still exist.
    StopAllRoutines();
}

// --- cell access

std::shared_ptr<Block> Chunk::GetBlock(int x, int y, int z) {
    if (InRange(x, y, z)) return blocks[x][y][z];
    if (World* w = world.Get()) return w->GetBlock(x + worldPos.x, y + worldPos.y, z + worldPos.z);
    return std::make_shared<BlockAir>();
}

Block* Chunk::PeekOutside(int x, int y, int z) {
    if (neighboursCached_ && InRangeY(y) && x >= -chunkSizeX && x < 2 * chunkSizeX && z >= -chunkSizeZ &&
        z < 2 * chunkSizeZ) {
        const int cx = x < 0 ? 0 : (x < chunkSizeX ? 1 : 2);
        const int cz = z < 0 ? 0 : (z < chunkSizeZ ? 1 : 2);
        Chunk* n = neighbours_[cx][cz];
        if (!n) return World::SharedAir();
        return n->blocks[x - (cx - 1) * chunkSizeX][y][z - (cz - 1) * chunkSizeZ].get();
    }
    if (World* w = world.Get()) return w->PeekBlock(x + worldPos.x, y + worldPos.y, z + worldPos.z);
    return World::SharedAir();
}

void Chunk::CacheNeighbours() {
    World* w = world.Get();
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
            neighbours_[dx + 1][dz + 1] =
                (dx == 0 && dz == 0)
                    ? this
                    : (w ? w->GetChunk(worldPos.x + dx * chunkSizeX, worldPos.y, worldPos.z + dz * chunkSizeZ)
                         : nullptr);
    neighboursCached_ = true;
}

void Chunk::SetBlock(int x, int y, int z, std::shared_ptr<Block> block, bool onlyIfEmpty) {
    if (!InRange(x, y, z)) {
        if (World* w = world.Get())
            w->SetBlock(x + worldPos.x, y + worldPos.y, z + worldPos.z, std::move(block), onlyIfEmpty);
        return;
    }
    auto& cell = blocks[x][y][z];
    if (!onlyIfEmpty || !cell) {
        cell = std::move(block);
        NoteCell(x, y, z);
    }
    update = true;
}

void Chunk::SetBlockFromUser(int x, int y, int z, std::shared_ptr<Block> block) {
    if (!InRange(x, y, z)) {
        if (World* w = world.Get())
            w->SetBlockFromUser(x + worldPos.x, y + worldPos.y, z + worldPos.z, std::move(block));
        return;
    }
    auto& cell = blocks[x][y][z];
    // Only fires set isFire: a fire keeps the block it replaces inside itself.
    const bool newIsFire = block && block->isFire;
    const bool newIsAir = dynamic_cast<BlockAir*>(block.get()) != nullptr;
    if (!cell) {
        cell = std::move(block);
    } else if (newIsAir || dynamic_cast<BlockAir*>(cell.get()) || newIsFire) {
        if (!newIsFire) cell->OnDestroy();
        cell = std::move(block);
    } else if (static_cast<float>(y) == kWaterHeight) {
        cell->OnDestroy();
        cell = std::move(block);
    } else if (cell->IsGrass()) {
        cell->OnDestroy();
        cell = std::move(block);
        maxHeight = std::max(maxHeight, y);
        BlockHeights[x][z] = std::max(BlockHeights[x][z], y);
    } else if (y + 1 < chunkSizeY) {
        // The new block lands on the occupant; whatever was above is overwritten, not destroyed.
        blocks[x][y + 1][z] = std::move(block);
        NoteCell(x, y + 1, z);
        maxHeight = std::max(maxHeight, y + 1);
        BlockHeights[x][z] = std::max(BlockHeights[x][z], y + 1);
    }
    // The cell itself (its block may be the one just stored, or unchanged).
    NoteCell(x, y, z);
    updateFromUser = true;
}

void Chunk::StoreCell(int x, int y, int z, std::shared_ptr<Block> block) {
    blocks[x][y][z] = std::move(block);
    NoteCell(x, y, z);
}

void Chunk::NoteCell(int x, int y, int z) {
    const std::size_t ux = std::size_t(x), uy = std::size_t(y), uz = std::size_t(z);
    cellSides_[ux][uy][uz] = SolidSides::CellByte(blocks[ux][uy][uz].get());
    cellSidesStamp_ = NextCellSidesStamp();
}

std::uint64_t Chunk::NextCellSidesStamp() {
    // Cells are written on the main thread only.
    static std::uint64_t stamp = 0;
    return ++stamp;
}

void Chunk::NoteColumn(int x, int z, int y0, int y1) {
    const std::size_t ux = std::size_t(x), uz = std::size_t(z);
    for (int y = std::max(y0, 0); y <= std::min(y1, chunkSizeY - 1); ++y)
        cellSides_[ux][std::size_t(y)][uz] = SolidSides::CellByte(blocks[ux][std::size_t(y)][uz].get());
    cellSidesStamp_ = NextCellSidesStamp();
}

void Chunk::NoteAllCells() {
    for (int x = 0; x < chunkSizeX; ++x)
        for (int z = 0; z < chunkSizeZ; ++z) NoteColumn(x, z);
}

namespace {
// The first cell at or below `top` whose entry disagrees with its block; false when none.
bool FindStale(const Chunk& c, int top, int& sx, int& sy, int& sz) {
    for (int x = 0; x < Chunk::chunkSizeX; ++x)
        for (int y = 0; y <= top && y < Chunk::chunkSizeY; ++y)
            for (int z = 0; z < Chunk::chunkSizeZ; ++z)
                if (c.cellSides()[x][y][z] != SolidSides::CellByte(c.blocks[x][y][z].get())) {
                    sx = x, sy = y, sz = z;
                    return true;
                }
    return false;
}
}  // namespace

bool Chunk::CellSidesCurrent() const {
    int x, y, z;
    return !FindStale(*this, chunkSizeY - 1, x, y, z);
}

void Chunk::CheckCellSides([[maybe_unused]] int top) const {
#ifndef NDEBUG
    // A stale entry is a wrong mesh: some code stored into `blocks` without telling the
    // chunk. Stop here, where it shows, rather than draw holes or hidden faces.
    for (const Chunk* c : {neighbours_[1][1], neighbours_[0][1], neighbours_[2][1], neighbours_[1][0], neighbours_[1][2]}) {
        int x, y, z;
        if (c && FindStale(*c, top, x, y, z)) {
            Log::Error("Chunk: the cell sides of (" + std::to_string(c->worldPos.x + x) + ", " +
                       std::to_string(c->worldPos.y + y) + ", " + std::to_string(c->worldPos.z + z) +
                       ") are stale: a cell was written without NoteCell");
            std::abort();
        }
    }
#endif
}

void Chunk::SetBlocksUnmodified() {
    for (auto& plane : blocks)
        for (auto& row : plane)
            for (auto& b : row)
                if (b) b->changed = false;
}

// --- rebuilds

void Chunk::Update() {
    // An immediate rebuild now would publish them again; a frame packs a few chunks.
    if (meshesToPack_ && !updateFromUser) {
        World* w = world.Get();
        if (!w || w->TakeMeshPack()) PackMeshes();
    }
    if (update) {
        update = false;
        UpdateChunk();
    } else if (updateFromUser) {
        updateFromUser = false;
        UpdateChunkFromUser();
    }
}

void Chunk::UpdateChunk() { StartRoutine(BulkRebuild()); }

void Chunk::Route(Build& b, Block& block, int x, int y, int z) {
    if (block.IsWater()) {
        if (!waterChunk) CreateWaterChunk();
        b.cur[kWater] = &block.BlockData(this, x, y, z, *b.cur[kWater]);
        b.foundWater = true;
    } else if (!block.IsTransparent()) {
        b.cur[kOpaque] = &block.BlockData(this, x, y, z, *b.cur[kOpaque]);
    } else if (block.ShouldCollide()) {
        if (!transparentChunk) CreateTransparencyChunk();
        b.cur[kTransparent] = &block.BlockData(this, x, y, z, *b.cur[kTransparent]);
        hadTransparency = true;
        b.foundTransparent = true;
    } else {
        if (!transparentNoWalkChunk) CreateTransparencyNoWalkChunk();
        b.cur[kNoWalk] = &block.BlockData(this, x, y, z, *b.cur[kNoWalk]);
        hadNoWalkTransparency = true;
        b.foundNoWalk = true;
    }
}

// Out of the routine, so the walk's state lives in registers rather than in the
// routine's frame.
bool Chunk::BulkStep(Build& b, const SolidSides& sides, BulkWalk& walk) {
    int x = walk.x, z = walk.z, y = walk.y, counter = walk.counter;
    for (; x < chunkSizeX; ++x, z = 0) {
        for (; z < chunkSizeZ; ++z, y = 0) {
            // The cell's entry settles most cells without touching the block: a buried full
            // cube adds nothing (as in the immediate rebuild), and a block that goes to the
            // opaque mesh needs no routing questions. Both still count.
            auto buried = [&](int cy) {
                const std::uint8_t c = cellSides_[x][cy][z];
                return (c & SolidSides::kOpaque) && (c & SolidSides::kSolidAll) && sides.Covers(x, cy, z) &&
                       sides.Enclosed(x, cy, z);
            };
            // The column's blocks that will be asked are fetched ahead, so their first
            // reads overlap instead of each waiting for memory in turn.
            bool ask[chunkSizeY];
            const int top = std::min(BlockHeights[x][z], chunkSizeY - 1);
            for (int cy = y; cy <= top; ++cy)
                if ((ask[cy] = !buried(cy))) __builtin_prefetch(blocks[x][cy][z].get());
            for (; y <= std::min(BlockHeights[x][z], chunkSizeY - 1); ++y) {
                if (y <= top ? ask[y] : !buried(y)) {
                    // Hold the block: other code may rewrite the cell while it meshes.
                    const BlockCell block = blocks[x][y][z];
                    if (!block) continue;
                    if (cellSides_[x][y][z] & SolidSides::kOpaque)
                        b.cur[kOpaque] = &block->BlockData(this, x, y, z, *b.cur[kOpaque]);
                    else
                        Route(b, *block, x, y, z);
                }
                if (++counter >= chunksPerFrame) {
                    // The budget is spent: the next step goes on from the next cell.
                    walk = {x, z, y + 1, 0};
                    return true;
                }
            }
        }
    }
    walk = {x, z, y, counter};
    return false;
}

// Heights are clamped to the box: a bound of chunkSizeY or more must not read past the cells.
Routine Chunk::BulkRebuild() {
    if (maxHeight >= chunkSizeY) maxHeight = chunkSizeY - 1;
    rendered = true;
    Build b(quadHint_);
    // Cells and neighbours may change between steps, never within one: a step gathers
    // the cell sides again unless the five chunks and their stamps are as at the last.
    SolidSides sides;
    int gatheredTop = -1;
    std::uint64_t gathered[5] = {};
    auto beginStep = [&] {
        CacheNeighbours();
        const int top = std::min(HighestBound() + 1, chunkSizeY - 1);
        CheckCellSides(top);
        const Chunk* five[5] = {neighbours_[1][1], neighbours_[0][1], neighbours_[2][1], neighbours_[1][0],
                                neighbours_[1][2]};
        bool same = top == gatheredTop;
        for (int i = 0; i < 5; ++i) {
            const std::uint64_t stamp = five[i] ? five[i]->cellSidesStamp_ : 0;
            same = same && stamp == gathered[i];
            gathered[i] = stamp;
        }
        if (!same) sides.Fill(neighbours_, top);
        gatheredTop = top;
        rebuildSides_ = &sides;
    };
    beginStep();
    BulkWalk walk;
    while (BulkStep(b, sides, walk)) {
        rebuildSides_ = nullptr;
        DropNeighbourCache();
        co_await NextFrame{};
        // Neighbours may have been loaded or unloaded meanwhile.
        beginStep();
    }
    rebuildSides_ = nullptr;
    Finish(b);
    DropNeighbourCache();
    co_await EndOfFrame{};
}

int Chunk::HighestBound() const {
    // The highest column clamped to the box is the box clamp of the highest column: one
    // plain maximum over the heights (every bulk step asks).
    int top = 0;
    for (const auto& column : BlockHeights)
        for (const int h : column) top = h > top ? h : top;
    return std::min(top, chunkSizeY - 1);
}

void Chunk::UpdateChunkFromUser() {
    if (maxHeight >= chunkSizeY) maxHeight = chunkSizeY - 1;
    rendered = true;
    Build b(quadHint_);
    CacheNeighbours();
    // Nothing writes cells while this runs, so what every cell is solid toward can be
    // read once up front (one row above the highest column, for its top faces).
    const int top = std::min(HighestBound() + 1, chunkSizeY - 1);
    CheckCellSides(top);
    SolidSides sides;
    sides.Fill(neighbours_, top);
    rebuildSides_ = &sides;
    // Each mesh gets its blocks in the order of the walk; the opaque ones are meshed on
    // the way up a column, the others routed after it.
    int others[chunkSizeY];
    for (int x = 0; x < chunkSizeX; ++x) {
        for (int z = 0; z < chunkSizeZ; ++z) {
            const int bound = std::min(BlockHeights[x][z], chunkSizeY - 1);
            const int listed = sides.MeshOpaqueColumn(*this, x, z, bound, b.cur[kOpaque], others);
            for (int i = 0; i < listed; ++i) Route(b, *blocks[x][others[i]][z], x, others[i], z);
        }
    }
    rebuildSides_ = nullptr;
    Finish(b);
    DropNeighbourCache();
}

void Chunk::Finish(Build& b) {
    // The collision lists are not written out: the colliders read them where they
    // stand (the render lists, mostly), before publishing hands those over.
    for (int i = 0; i < 4; ++i) quadHint_[i] = b.cur[i]->vertices.size() / 4 + 8;
    RenderMesh(*b.cur[kOpaque], *b.cur[kTransparent], b.foundTransparent);
    if (b.foundWater) {
        RenderWater(*b.cur[kWater]);
        hadWater = true;
    } else if (hadWater) {
        // The last water went: clear the old surface once, as the transparent meshes are.
        RenderWater(*b.cur[kWater]);
        hadWater = false;
    }
    if (b.foundTransparent) {
        RenderTransparency(*b.cur[kTransparent]);
    } else if (hadTransparency) {
        RenderTransparency(*b.cur[kTransparent]);
        hadTransparency = false;
    }
    if (b.foundNoWalk) {
        RenderNoWalkTransparency(*b.cur[kNoWalk]);
    } else if (hadNoWalkTransparency) {
        RenderNoWalkTransparency(*b.cur[kNoWalk]);
        hadNoWalkTransparency = false;
    }
}

// --- publishing

namespace {
// The render lists are handed over to the mesh, without copies, with the normals the
// quads were emitted with (worked out here only for geometry added otherwise). Packing
// them waits for the next frame (PackMeshes), off the rebuild; once the GPU holds a
// chunk mesh nothing reads it on the CPU, so it may let its lists go.
void Publish(MeshRenderer* r, MeshData& d) {
    if (!r) return;
    Mesh& m = *r->mesh;
    if (!m.colors().empty()) m.SetColors({});
    const bool normals = d.NormalsComplete();
    m.Set(std::move(d.vertices), std::move(d.triangles), std::move(d.uv));
    if (normals)
        m.SetNormals(std::move(d.normals));
    else
        m.RecomputeNormals();
    m.releaseAfterUpload = true;
    d.vertices.clear();
    d.triangles.clear();
    d.uv.clear();
    d.normals.clear();
}

// Before Publish: lists that follow the render lists are read from there (as quads
// when they are, with no index list to check); lists of their own are handed over.
void SetCollider(MeshCollider& c, MeshData& d) {
    if (!d.CollisionFollowsRender())
        c.SetMesh(std::move(d.colliderVertices), std::move(d.colliderTriangles));
    else if (d.SeparateQuadsOnly())
        c.SetQuads(d.vertices);
    else
        c.SetMesh(d.vertices, d.triangles);
}

// The walkable transparent lists followed by the opaque ones.
void SetMergedCollider(MeshCollider& c, const MeshData& a, const MeshData& b) {
    if (a.CollisionFollowsRender() && b.CollisionFollowsRender() && a.SeparateQuadsOnly() && b.SeparateQuadsOnly())
        c.SetQuads(a.vertices, b.vertices);
    else
        c.SetMesh(a.CollisionVertices(), a.CollisionTriangles(), b.CollisionVertices(), b.CollisionTriangles());
}
}  // namespace

void Chunk::FindOwnMeshes() {
    if (!filter) filter = FindComponent<MeshRenderer>();
    if (!col) col = FindComponent<MeshCollider>();
}

void Chunk::PackMeshes() {
    meshesToPack_ = false;
    for (MeshRenderer* r : {filter.Get(), waterFilter.Get(), transparentFilter.Get(), transparentNoWalkFilter.Get()})
        if (r && r->mesh) r->mesh->Pack();
}

void Chunk::RenderMesh(MeshData& meshData, MeshData& transparentData, bool hasTransparency) {
    FindOwnMeshes();
    meshesToPack_ = true;
    if (MeshCollider* c = col.Get()) {
        // Walkable transparent blocks collide through the main collider; the
        // sub-object sits at local zero, so both lists are already in our space
        // (the transparent ones first, in the merge).
        if (hasTransparency)
            SetMergedCollider(*c, transparentData, meshData);
        else
            SetCollider(*c, meshData);
    }
    Publish(filter.Get(), meshData);
}

void Chunk::RenderWater(MeshData& meshData) { Publish(waterFilter.Get(), meshData); }

void Chunk::RenderTransparency(MeshData& meshData) { Publish(transparentFilter.Get(), meshData); }

void Chunk::RenderNoWalkTransparency(MeshData& meshData) {
    if (!transparentNoWalkChunk) return;
    if (MeshCollider* c = transparentNoWalkCollider.Get()) SetCollider(*c, meshData);
    Publish(transparentNoWalkFilter.Get(), meshData);
}

// --- sub-objects

SceneObject* Chunk::CreateSubObject(const Template& t, const char* fallbackName, bool withCollider) {
    SceneObject* self = sceneObject();
    if (!self) return nullptr;
    SceneObject* o = nullptr;
    if (t) {
        o = Instantiate(t, self);
    } else {
        Log::Warning(std::string("Chunk: no template for ") + fallbackName + ", using a bare object");
    }
    if (!o) {
        Scene* s = self->scene();
        if (!s) return nullptr;
        o = s->CreateObject(fallbackName, self);
        o->CreateComponent<MeshRenderer>();
        if (withCollider) o->CreateComponent<MeshCollider>();
    }
    o->SetLocalPosition(Vec3::zero);
    o->SetLocalRotation(Quaternion(1, 0, 0, 0));
    return o;
}

void Chunk::CreateWaterChunk() {
    SceneObject* o = CreateSubObject(waterChunkTemplate, "Water", false);
    if (!o) return;
    waterChunk = o;
    waterFilter = o->FindComponentBelow<MeshRenderer>(true);
}

void Chunk::CreateTransparencyChunk() {
    SceneObject* o = CreateSubObject(transparentChunkTemplate, "Transparent", false);
    if (!o) return;
    transparentChunk = o;
    transparentFilter = o->FindComponentBelow<MeshRenderer>(true);
}

void Chunk::CreateTransparencyNoWalkChunk() {
    SceneObject* o = CreateSubObject(transparentNoWalkChunkTemplate, "TransparentNoWalk", true);
    if (!o) return;
    transparentNoWalkChunk = o;
    transparentNoWalkFilter = o->FindComponentBelow<MeshRenderer>(true);
    transparentNoWalkCollider = o->FindComponentBelow<MeshCollider>(true);
}

}  // namespace emberloft::VmVoxel
