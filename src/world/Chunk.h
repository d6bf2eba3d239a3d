#pragma once
// A box of 10 x 70 x 10 cells with its own scene object and four meshes: opaque
// (the chunk object's own render mesh and main collider), water, walkable
// transparent and non-walkable transparent (sub-objects made from templates on
// first need). Rebuilds come in two kinds: bulk (a routine, at most
// chunksPerFrame non-empty blocks per frame) and immediate (after a player write).
//
// Index: sizes and cells; flags; owner and position; meshes and templates;
// cell access; rebuilds; publishing; sub-objects.
#include <cstdint>
#include <memory>

#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Resources.h"
#include "world/BlockCell.h"
#include "world/WorldPos.h"

namespace emberloft {

class Block;
class MeshData;
class MeshRenderer;
class MeshCollider;
class SceneObject;
class World;

namespace VmVoxel {

class SolidSides;

class Chunk : public Component {
public:
    static constexpr int chunkSizeX = 10;
    static constexpr int chunkSizeY = 70;
    static constexpr int chunkSizeZ = 10;

    /// The cells, [x][y][z]; an entry may be empty. A cell is 32 bits (BlockCell)
    /// but reads and writes as a shared pointer.
    BlockCell blocks[chunkSizeX][chunkSizeY][chunkSizeZ];
    /// Per column [x][z], the highest y that meshing visits.
    int BlockHeights[chunkSizeX][chunkSizeZ] = {};

    /// What each cell's block is solid toward and whether it goes to the opaque mesh
    /// (SolidSides bits; 0 for an empty cell), [x][y][z]. Kept by every write of a
    /// cell, so rebuilds read one byte instead of asking the blocks. Code that stores
    /// into `blocks` itself must tell the chunk (StoreCell, NoteCell or NoteAllCells);
    /// debug builds check the table at every rebuild and stop on a stale entry.
    const std::uint8_t (&cellSides() const)[chunkSizeX][chunkSizeY][chunkSizeZ] { return cellSides_; }
    /// Stores a block in a cell and nothing else (no flags, no bounds, no OnDestroy).
    void StoreCell(int x, int y, int z, std::shared_ptr<Block> block);
    /// After `blocks[x][y][z]` was written directly: brings its entry up to date.
    void NoteCell(int x, int y, int z);
    /// The same for the cells of a column from y0 to y1 (clamped to the box), and for every cell.
    void NoteColumn(int x, int z, int y0 = 0, int y1 = chunkSizeY - 1);
    void NoteAllCells();
    /// Whether every entry matches its cell's block now (for checks and tests).
    bool CellSidesCurrent() const;

    bool rendered = true;
    bool update = false;
    bool updateFromUser = false;

    ObjectRef<World> world;
    WorldPos worldPos;
    /// Highest y at which a block has been generated, loaded or written.
    int maxHeight = 0;
    int chunksPerFrame = 100;
    bool hadTransparency = false;
    bool hadNoWalkTransparency = false;
    /// The same for the water mesh: a rebuild without water clears the old surface once.
    bool hadWater = false;

    // Found on the chunk's own object on first use.
    ObjectRef<MeshRenderer> filter;
    ObjectRef<MeshCollider> col;
    ObjectRef<SceneObject> waterChunk;
    ObjectRef<MeshRenderer> waterFilter;
    ObjectRef<SceneObject> transparentChunk;
    ObjectRef<MeshRenderer> transparentFilter;
    ObjectRef<SceneObject> transparentNoWalkChunk;
    ObjectRef<MeshRenderer> transparentNoWalkFilter;
    ObjectRef<MeshCollider> transparentNoWalkCollider;

    /// Templates of the three sub-objects, set by the chunk template (scene data).
    Template waterChunkTemplate;
    Template transparentChunkTemplate;
    Template transparentNoWalkChunkTemplate;

    static bool InRangeX(int i) { return i >= 0 && i < chunkSizeX; }
    static bool InRangeY(int i) { return i >= 0 && i < chunkSizeY; }
    static bool InRangeZ(int i) { return i >= 0 && i < chunkSizeZ; }
    static bool InRange(int x, int y, int z) { return InRangeX(x) && InRangeY(y) && InRangeZ(z); }

    /// Inside: the cell (possibly empty). Outside: the world's block there (a fresh air where nothing is loaded).
    std::shared_ptr<Block> GetBlock(int x, int y, int z);
    /// The same answer as GetBlock without taking a reference: for hot read-only
    /// queries (face culling). The pointer is valid until the next write; unloaded
    /// cells read as a shared air block that must not be stored or changed.
    Block* PeekBlock(int x, int y, int z) {
        return InRange(x, y, z) ? blocks[x][y][z].get() : PeekOutside(x, y, z);
    }

    /// Generator-style write: no OnDestroy, no height bookkeeping; sets `update`.
    void SetBlock(int x, int y, int z, std::shared_ptr<Block> block, bool onlyIfEmpty = false);
    /// Player-path write with the placing rules; sets `updateFromUser`.
    void SetBlockFromUser(int x, int y, int z, std::shared_ptr<Block> block);
    /// Marks every present block as not changed (after generation).
    void SetBlocksUnmodified();

    /// Starts a bulk rebuild now (several may run at once).
    void UpdateChunk();
    /// Rebuilds everything at once.
    void UpdateChunkFromUser();

    void RenderMesh(MeshData& meshData, MeshData& transparentData, bool hasTransparency);
    void RenderWater(MeshData& meshData);
    void RenderTransparency(MeshData& meshData);
    void RenderNoWalkTransparency(MeshData& meshData);

    void CreateWaterChunk();
    void CreateTransparencyChunk();
    void CreateTransparencyNoWalkChunk();

    /// While an immediate rebuild runs, what the cells around this chunk are solid
    /// toward (face culling reads it); null otherwise.
    const SolidSides* rebuildSides() const { return rebuildSides_; }

    ~Chunk() override;

protected:
    /// The per-frame flag step.
    void Update() override;

private:
    friend class SolidSides;  // writes entries for kinds it knows exactly (CreateInCell)
    struct Build;  // the four mesh data and the notes of one rebuild
    Routine BulkRebuild();
    /// Where a bulk rebuild's walk (x, then z, then y) goes on, and the blocks counted so far.
    struct BulkWalk {
        int x = 0, z = 0, y = 0, counter = 0;
    };
    /// Meshes cells from the walk's place until the budget (chunksPerFrame non-empty
    /// cells) is spent, then true with the walk at the next cell; false at the end.
    bool BulkStep(Build& b, const SolidSides& sides, BulkWalk& walk);
    void Route(Build& b, Block& block, int x, int y, int z);
    void Finish(Build& b);
    Block* PeekOutside(int x, int y, int z);
    SceneObject* CreateSubObject(const Template& t, const char* fallbackName, bool withCollider);
    void FindOwnMeshes();
    /// Packs the render meshes' lists (those a GPU has not taken already).
    void PackMeshes();
    /// Neighbour chunks of the same layer, refreshed at the start of a (resumed) rebuild step.
    void CacheNeighbours();
    void DropNeighbourCache() { neighboursCached_ = false; }

    /// Debug builds: stops with the cell named when an entry of the table (own or of
    /// the four side neighbours, up to `top`) disagrees with its block.
    void CheckCellSides(int top) const;
    /// The highest column bound, clamped to the box.
    int HighestBound() const;

    std::uint8_t cellSides_[chunkSizeX][chunkSizeY][chunkSizeZ] = {};
    /// A stamp that changes with every entry written (unique across chunks), so a bulk
    /// rebuild can tell whether the cell sides it gathered are still what they were.
    std::uint64_t cellSidesStamp_ = NextCellSidesStamp();
    static std::uint64_t NextCellSidesStamp();
    Chunk* neighbours_[3][3] = {};
    bool neighboursCached_ = false;
    const SolidSides* rebuildSides_ = nullptr;
    // Sizes of the last build, so the next one reserves once instead of growing.
    std::size_t quadHint_[4] = {};
    /// Meshes were published since the last PackMeshes.
    bool meshesToPack_ = false;
};

}  // namespace VmVoxel
}  // namespace emberloft
