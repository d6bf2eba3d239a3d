#pragma once
// The polymorphic base of every block kind. A plain Block is itself a kind: an
// opaque, solid, colliding cube showing atlas tile (0, 0) on every face.
//
// Blocks carry no position: the meshing calls pass chunk-local cell coordinates,
// and a cell's centre is at those integers (a full cell spans +-0.5).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/Math.h"
#include "world/AtlasLayout.h"
#include "world/BlockPool.h"
#include "world/MeshData.h"

namespace emberloft {

class KeptFields;
struct BlockCellSlot;

namespace VmVoxel {
class Chunk;
class BlockGrid;
}  // namespace VmVoxel

class Block {
    // What BlockCell keeps: the number of cells that hold the block and, while any does,
    // the slot cells may reach it through (holding one shared reference when the block
    // has shared pointers; null for a pool block its cells own alone). First, so the
    // kept fields pack behind them.
    friend class BlockCell;
    BlockCellSlot* cellSlot_ = nullptr;
    std::uint32_t cellCount_ = 0;

public:
    /// North is +z, east +x, south -z, west -x, up +y, down -y.
    enum class Direction : std::int32_t { north = 0, east = 1, south = 2, west = 3, up = 4, down = 5 };

    /// One atlas cell: column from the left, row from the top.
    using Tile = AtlasCell;

    static constexpr float tileSizeX = 1.0f / static_cast<float>(Atlas::kCells);
    static constexpr float tileSizeY = 1.0f / static_cast<float>(Atlas::kCells);
    /// Index of the last atlas row: rows count from the top, texture v from the bottom.
    static constexpr int tilesInTextureY = Atlas::kCells - 1;

    // Kept fields, in this order.
    bool changed = true;
    bool isFire = false;
    float halfVoxSizeX = 0.5f;  // along x and z
    float halfVoxSizeY = 0.5f;

    Block() = default;
    virtual ~Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    // Blocks made with `new` (cells make theirs so) come from the block pool; the size
    // a delete passes is the block's own, through the virtual destructor.
    static void* operator new(std::size_t bytes) { return BlockPool::Allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { BlockPool::Free(p, bytes); }

    // The overridable operations, in slot order. `chunk` is null when a cloud meshes.
    // The plain answers are inline, so code that knows a block's kind exactly asks them
    // without a call (SolidSides::ExactCellByte).
    virtual bool IsWater() { return false; }
    virtual bool IsTransparent() { return false; }
    virtual bool ShouldCollide();
    /// A small plant: a block the player places into this cell replaces it.
    virtual bool IsGrass();
    virtual bool IsFlammable();
    virtual MeshData& FaceDataUp(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData);
    virtual MeshData& FaceDataDown(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData);
    virtual MeshData& FaceDataNorth(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData);
    virtual MeshData& FaceDataEast(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData);
    virtual MeshData& FaceDataSouth(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData);
    virtual MeshData& FaceDataWest(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData);
    /// The culled cube in a chunk; callers continue with the returned mesh data. A block
    /// solid toward every side whose six neighbours are too must add nothing: an
    /// immediate rebuild skips such buried cells without asking them (fires excepted:
    /// they learn their cell here).
    virtual MeshData& BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData);
    /// The culled cube in a cloud (no collider, no bottom-row rule).
    virtual MeshData& CloudData(VmVoxel::BlockGrid& cloud, int x, int y, int z, MeshData& meshData);
    /// Texture coordinates of a face's tile, matching the face's corners 0-3.
    virtual std::array<Vector2, 4> FaceUVs(Direction direction);
    /// The four normals AddBoxFace gives a face of that direction.
    static const Vector3* BoxFaceNormals(Direction direction);
    /// The faces Block::BlockData's culled cube shows at the cell, as bits 1 << direction
    /// (the same rule, for kinds that add their quads in other ways).
    static unsigned CulledFaces(VmVoxel::Chunk* chunk, int x, int y, int z);
    /// The plain cube's faces of the directions in `open` (bits 1 << direction), in the
    /// order up, down, north, east, south, west: the lists Block's own face operations
    /// give (whatever this kind's are), added in one step.
    MeshData& AddCubeFaces(MeshData& meshData, unsigned open, int x, int y, int z);
    /// The texture coordinates FaceUVs gives for a face showing `tile`.
    static std::array<Vector2, 4> TileUVs(Tile tile) {
        const float L = static_cast<float>(tile.x) * tileSizeX;
        const float B = static_cast<float>(tilesInTextureY - tile.y) * tileSizeY;
        return {Vector2{L + tileSizeX, B}, Vector2{L + tileSizeX, B + tileSizeY}, Vector2{L, B + tileSizeY},
                Vector2{L, B}};
    }
    /// Whether the block covers its whole side, so the neighbour there may omit its face.
    /// Chunks keep this answer (and IsWater, IsTransparent) per cell when the cell is
    /// written: it must not change while the block sits in a cell.
    virtual bool IsSolid(Direction) { return true; }
    virtual Tile TexturePosition(Direction direction);
    /// Called when the player path removes the block from its cell.
    virtual void OnDestroy();
    /// Called for burning blocks (isFire) when their chunk is unloaded; the others keep
    /// nothing outside their chunk. Does nothing here.
    virtual void OnChunkUnloaded() {}

    // Save-format hooks: the kind's class name and a visit of its kept fields.
    virtual const char* ClassName() const { return "Block"; }
    /// Visits the base's kept fields, then the kind's.
    virtual void Keep(KeptFields& k);

    /// Strip tiles: up (x0, y), down (x0+1, y), north (x0+2, y), east (x0+3, y), south (x0+4, y), west (x0+5, y).
    static Tile StripTile(int x0, int y, Direction direction);
    static Tile StripTile(Tile strip, Direction direction) { return StripTile(strip.x, strip.y, direction); }

protected:
    /// Appends the four corners, the quad's triangles, the face's UVs and the quad's normals.
    void AddFace(MeshData& meshData, Direction direction, const Vector3& c0, const Vector3& c1, const Vector3& c2,
                 const Vector3& c3);
    /// The same with the quad's four normals given (worked out once for a fixed shape).
    void AddFace(MeshData& meshData, Direction direction, const Vector3& c0, const Vector3& c1, const Vector3& c2,
                 const Vector3& c3, const Vector3* normals);
    /// The same for a face of an axis-aligned box of half extents h (x and z) and v (y)
    /// whose corners are laid out as the plain cube's face of that direction (or a card
    /// through the cell facing that way): its normals are fixed by the direction and
    /// are not worked out from the corners. Extents below kBoxFaceMinHalf (or not
    /// numbers) go through AddFace. Any other quad goes through AddFace.
    void AddBoxFace(MeshData& meshData, float h, float v, Direction direction, const Vector3& c0, const Vector3& c1,
                    const Vector3& c2, const Vector3& c3);
    /// The same with the face's texture coordinates given (looked up once by the caller).
    void AddBoxFace(MeshData& meshData, float h, float v, Direction direction, const std::array<Vector2, 4>& uvs,
                    const Vector3& c0, const Vector3& c1, const Vector3& c2, const Vector3& c3);
    /// Below this a box face's corners may round together; such faces go through AddFace.
    static constexpr float kBoxFaceMinHalf = 1.0f / 64.0f;
};

}  // namespace emberloft
