#pragma once
// What each cell around a chunk is solid toward, gathered at the start of a rebuild
// (or of each step of a bulk one) from the chunks' own tables of cell sides, which
// every cell write keeps: face culling then tests a bit instead of asking a neighbour
// block for every face. Covers the chunk's cells and the ring of cells of its four
// side neighbours, up to a height; cells outside that are culled the usual way.
//
// Valid only while no cell changes, which holds for one immediate rebuild and for one
// step of a bulk rebuild (adding faces never writes cells).
#include <cstddef>
#include <cstdint>

#include "world/Block.h"
#include "world/Chunk.h"

namespace emberloft::VmVoxel {

class SolidSides {
public:
    /// Bit for a side (a Block::Direction).
    static constexpr unsigned Bit(Block::Direction d) { return 1u << static_cast<int>(d); }
    static constexpr unsigned kAllFaces = 0x3F;
    /// Set beside the six side bits when the block is solid toward every side.
    static constexpr unsigned kSolidAll = 0x40;
    /// For the chunk's own cells: the block goes to the opaque mesh (neither water nor
    /// transparent) and may be passed over when buried; fires never are.
    static constexpr unsigned kOpaque = 0x80;

    /// A cell's entry in its chunk's table: the sides its block is solid toward, kSolidAll
    /// when that is every side, and kOpaque when it goes to the opaque mesh and is no
    /// fire; 0 for an empty cell. Defined beside Block's own operations, so asking a
    /// plain block costs no call.
    static std::uint8_t CellByte(Block* b);
    /// The same for a block whose kind is exactly T (not one derived from it): T's own
    /// answers, asked without virtual calls, so for most kinds this folds to a constant.
    template <class T>
    static std::uint8_t ExactCellByte(T& b) {
        using D = Block::Direction;
        unsigned m = 0;
        for (int d = 0; d < 6; ++d)
            if (b.T::IsSolid(static_cast<D>(d))) m |= 1u << d;
        if (m == kAllFaces) m |= kSolidAll;
        if (!b.isFire && !b.T::IsWater() && !b.T::IsTransparent()) m |= kOpaque;
        return static_cast<std::uint8_t>(m);
    }
    /// Puts a new T into cell (x, y, z) of the chunk (BlockCell::Create) and writes its
    /// entry with ExactCellByte: for writers that know the kind they make, such as the
    /// terrain generator. Returns the new block. The chunk's entries stamp is left to
    /// the writer (EntriesChanged), once for a run of cells written together.
    template <class T>
    static T& CreateInCell(Chunk& chunk, int x, int y, int z) {
        const std::size_t ux = std::size_t(x), uy = std::size_t(y), uz = std::size_t(z);
        T& b = chunk.blocks[ux][uy][uz].template Create<T>();
        chunk.cellSides_[ux][uy][uz] = ExactCellByte(b);
        return b;
    }
    /// Gives the chunk's entries a new stamp after CreateInCell writes, so a rebuild
    /// that gathered them before gathers them again.
    static void EntriesChanged(Chunk& chunk) { chunk.cellSidesStamp_ = Chunk::NextCellSidesStamp(); }

    /// Copies the entries for y in [0, top] from the centre chunk chunks[1][1] and the
    /// ring from its side neighbours chunks[0][1] (west), [2][1] (east), [1][0] (south)
    /// and [1][2] (north); a missing neighbour counts as empty.
    void Fill(Chunk* const (&chunks)[3][3], int top);

    /// The immediate rebuild's walk up column (x, z) of `chunk` to `bound`: each block
    /// that goes to the opaque mesh (neither water nor transparent) adds its culled cube
    /// to `opaque`, which then follows the mesh data it returns; the heights of the
    /// others are listed in `others`, in order, for the caller's routing. Returns how
    /// many were listed. Defined beside Block's own operations, so for the plain kinds
    /// the questions and the culled cube cost no call. An opaque block solid toward
    /// every side, enclosed by such blocks, is not asked at all (see Block::BlockData),
    /// unless it is a fire.
    int MeshOpaqueColumn(Chunk& chunk, int x, int z, int bound, MeshData*& opaque, int* others) const;

    /// Whether the cell and its six neighbours are all in the table.
    bool Covers(int x, int y, int z) const {
        return unsigned(x) < unsigned(Chunk::chunkSizeX) && unsigned(z) < unsigned(Chunk::chunkSizeZ) &&
               unsigned(y) < unsigned(top_);
    }
    /// Whether a covered cell has blocks solid all round on every side that its
    /// culling looks at (all six; only the one above in the bottom row): then it shows
    /// no face at all. Most cells inside the ground are such.
    bool Enclosed(int x, int y, int z) const {
        const std::uint8_t* c = sides_ + Index(x, y, z);
        if (y == 0) return c[kDy] & kSolidAll;
        return c[kDy] & c[-kDy] & c[kDz] & c[-kDz] & c[kDx] & c[-kDx] & kSolidAll;
    }
    /// Faces of a covered cell whose neighbour is absent or not solid toward it (bits by
    /// the face's direction). The bottom row looks only up, as its culling does.
    unsigned OpenFaces(int x, int y, int z) const {
        using D = Block::Direction;
        const std::uint8_t* c = sides_ + Index(x, y, z);
        unsigned open = (c[kDy] & Bit(D::down)) ? 0u : Bit(D::up);
        if (y == 0) return open;
        if (!(c[-kDy] & Bit(D::up))) open |= Bit(D::down);
        if (!(c[kDz] & Bit(D::south))) open |= Bit(D::north);
        if (!(c[kDx] & Bit(D::west))) open |= Bit(D::east);
        if (!(c[-kDz] & Bit(D::north))) open |= Bit(D::south);
        if (!(c[-kDx] & Bit(D::east))) open |= Bit(D::west);
        return open;
    }

private:
    static constexpr int kNx = Chunk::chunkSizeX + 2, kNy = Chunk::chunkSizeY, kNz = Chunk::chunkSizeZ + 2;
    static constexpr std::ptrdiff_t kDz = 1, kDy = kNz, kDx = std::ptrdiff_t{kNy} * kNz;
    static std::ptrdiff_t Index(int x, int y, int z) {
        return (std::ptrdiff_t{x} + 1) * kDx + std::ptrdiff_t{y} * kDy + (std::ptrdiff_t{z} + 1);
    }

    // Only the rows up to top_ are written, and only those are read.
    std::uint8_t sides_[kNx * kNy * kNz];
    int top_ = 0;
};

}  // namespace emberloft::VmVoxel
