#include "worldgen/TerrainGen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "blocks/BlockBark.h"
#include "blocks/BlockCrabGrass.h"
#include "blocks/BlockFairyFlower.h"
#include "blocks/BlockFlower.h"
#include "blocks/BlockGrass.h"
#include "blocks/BlockGravel.h"
#include "blocks/BlockGravelGrass.h"
#include "blocks/BlockLava.h"
#include "blocks/BlockLavaSmoke.h"
#include "blocks/BlockLeaves.h"
#include "blocks/BlockRockyEarth.h"
#include "blocks/BlockSand.h"
#include "blocks/BlockSeaweed.h"
#include "blocks/BlockSeaweedFish.h"
#include "blocks/BlockSeaweedSeahorse.h"
#include "blocks/BlockSnow.h"
#include "blocks/BlockSnowGrass.h"
#include "blocks/BlockWater.h"
#include "platform/core/Math.h"
#include "platform/core/Noise.h"
#include "platform/core/Random.h"
#include "world/Block.h"
#include "world/BlockAir.h"
#include "world/Chunk.h"
#include "world/SolidSides.h"
#include "worldgen/Structure.h"

namespace emberloft {
using VmVoxel::Chunk;

namespace {
using VmVoxel::SolidSides;

// Generated blocks are made in their cell, owned by the cells alone, with the cell's
// entry worked out for their kind (SolidSides::CreateInCell); the writers below give
// the entries a new stamp once they have written.
template <class T>
void MakeIn(Chunk& chunk, int lx, int ly, int lz, bool unchanged) {
    T& b = SolidSides::CreateInCell<T>(chunk, lx, ly, lz);
    if (unchanged) b.changed = false;
}

// Writes into one column at world heights (ignored outside the chunk); true when it wrote.
struct ColumnWriter {
    Chunk& chunk;
    int lx, lz;
    bool inside, unchanged;
    template <class T>
    bool Put(int y, bool replace) {
        const int ly = y - chunk.worldPos.y;
        if (!inside || !Chunk::InRangeY(ly) || (!replace && chunk.blocks[lx][ly][lz])) return false;
        MakeIn<T>(chunk, lx, ly, lz, unchanged);
        return true;
    }
};

template <class T>
auto Make() {
    return [](Chunk& chunk, int lx, int ly, int lz, bool unchanged) { MakeIn<T>(chunk, lx, ly, lz, unchanged); };
}
}  // namespace

// ---- Noise ----

float TerrainGen::GetNoiseFloat(int x, int z, int noiseSeed, float frequency, float amplitude) {
    return Noise::Perlin(static_cast<float>(x + noiseSeed) * frequency, static_cast<float>(z + noiseSeed) * frequency) *
           amplitude;
}

int TerrainGen::GetNoise(int x, int z, int noiseSeed, float frequency, float amplitude) {
    return static_cast<int>(std::trunc(GetNoiseFloat(x, z, noiseSeed, frequency, amplitude)));
}

// ---- The write rules (world coordinates; cells outside the chunk are ignored) ----

// Cells are stored directly, as Chunk::SetBlock stores them inside the chunk; ChunkGen
// sets the chunk's `update` once at the end, as every such write would.
template <class Make>
void TerrainGen::SetBlock(Chunk& chunk, int x, int y, int z, Make make, bool replace) {
    int lx = x - chunk.worldPos.x, ly = y - chunk.worldPos.y, lz = z - chunk.worldPos.z;
    if (!Chunk::InRange(lx, ly, lz)) return;
    if (!replace && chunk.blocks[lx][ly][lz]) return;
    make(chunk, lx, ly, lz, makeUnchanged);
    SolidSides::EntriesChanged(chunk);
    chunk.update = true;
}

template <class Make>
void TerrainGen::SetBlockIfNull(Chunk& chunk, int x, int y, int z, Make make) {
    int lx = x - chunk.worldPos.x, ly = y - chunk.worldPos.y, lz = z - chunk.worldPos.z;
    if (!Chunk::InRange(lx, ly, lz)) return;
    if (chunk.blocks[lx][ly][lz]) return;
    make(chunk, lx, ly, lz, makeUnchanged);
    SolidSides::EntriesChanged(chunk);
    chunk.update = true;
}

void TerrainGen::RaiseBounds(Chunk& chunk, int x, int z, int y) {
    chunk.maxHeight = std::max(chunk.maxHeight, y);
    int lx = x - chunk.worldPos.x, lz = z - chunk.worldPos.z;
    // Meshing visits every y up to the bound, so it never points past the top cell.
    if (Chunk::InRangeX(lx) && Chunk::InRangeZ(lz))
        chunk.BlockHeights[lx][lz] = std::clamp(y, chunk.BlockHeights[lx][lz], Chunk::chunkSizeY - 1);
}

// ---- Chunk and column ----

void TerrainGen::ChunkGen(Chunk& chunk) {
    for (int x = chunk.worldPos.x; x < chunk.worldPos.x + Chunk::chunkSizeX; ++x)
        for (int z = chunk.worldPos.z; z < chunk.worldPos.z + Chunk::chunkSizeZ; ++z) ChunkColumnGen(chunk, x, z);
    if (chunk.maxHeight >= minHeightForCave && Random::Value() <= wormChance) GenerateWorm(chunk);
}

TerrainGen::Column TerrainGen::ColumnShape(int x, int z) {
    Column c;
    int h;
    // The three flatland noises sample one point: take it once and scale it (the same
    // float products GetNoise would form).
    const float flat = GetNoiseFloat(x, z, seed, flatlandFrequency, 1);
    auto scaled = [&](float amplitude) { return static_cast<int>(std::trunc(flat * amplitude)); };
    int a = scaled(80);
    if (a < 0) {
        h = scaled(16);
    } else {
        int b = scaled(20);
        // The mountain amplitude may be zero or negative: flat or sunken ground.
        int m = GetNoise(x, z, seed, mountainFrequency, static_cast<float>(a - std::max(b, 16)));
        h = std::max(b - 2, m - 6);
    }
    float top;
    if (static_cast<float>(h) <= waterHeight - 3) {
        top = static_cast<float>(std::max(h - 3, 3));
    } else {
        top = static_cast<float>(h) * 1.3f - 1.0f;
        if (top > static_cast<float>(volcanoHeight)) {
            c.lava = true;
            top = 20;
        }
    }
    c.height = static_cast<int>(std::trunc(top + static_cast<float>(stoneBaseHeight)));
    if (!c.lava) c.t = std::abs(GetNoise(x, z, seed, treeFrequency, static_cast<float>(treeMagnitude)));
    return c;
}

void TerrainGen::ChunkColumnGen(Chunk& chunk, int x, int z) {
    Column c = ColumnShape(x, z);
    // Meshing must reach the water level even over low ground.
    int bound = c.height < static_cast<int>(waterHeight) ? static_cast<int>(waterHeight) : c.height;
    if (chunk.maxHeight < c.height) chunk.maxHeight = bound;
    int& column = chunk.BlockHeights[x - chunk.worldPos.x][z - chunk.worldPos.z];
    if (column < c.height) column = std::min(bound, Chunk::chunkSizeY - 1);
    FillColumn(chunk, x, z, c);
}

void TerrainGen::FillColumn(Chunk& chunk, int x, int z, const Column& c) {
    const int height = c.height;
    auto& engine = Random::Engine();
    // x and z are fixed, so only the height can leave the chunk (and a column outside
    // it only draws its numbers).
    const int lx = x - chunk.worldPos.x, lz = z - chunk.worldPos.z;
    const bool inside = Chunk::InRangeX(lx) && Chunk::InRangeZ(lz);
    ColumnWriter col{chunk, lx, lz, inside, makeUnchanged};
    bool wrote = false;
    for (int y = chunk.worldPos.y; y <= height; ++y) {
        // r uniform in -2..1: the top two bits of one draw (this runs for every cell).
        int r = static_cast<int>(static_cast<std::uint32_t>(engine()) >> 30) - 2;
        if (y < height) {
            if (y < sandHeight) wrote |= col.Put<BlockSand>(y, false);
            else if (c.lava) wrote |= col.Put<BlockLava>(y, true);
            else if (y < lowerStoneHeight + r) wrote |= col.Put<BlockGravel>(y, true);
            else if (y < lowerGravelMudHeight + r) wrote |= col.Put<BlockRockyEarth>(y, true);
            else if (y < mudHeight + r) wrote |= col.Put<Block>(y, false);
            else if (y < gravelMudHeight + r) wrote |= col.Put<BlockRockyEarth>(y, false);
            else wrote |= col.Put<BlockGravel>(y, false);
            continue;
        }
        if (height < sandHeight) {
            wrote |= col.Put<BlockSand>(y, true);
        } else if (c.lava) {
            if (Random::RangeInclusive(0, 29) == 9) wrote |= col.Put<BlockLavaSmoke>(y, true);
            else wrote |= col.Put<BlockLava>(y, true);
        } else if (height < lowerStoneHeight + r) {
            wrote |= col.Put<BlockGravelGrass>(y, true);
        } else if (height < lowerGravelMudHeight + r) {
            wrote |= col.Put<BlockSnowGrass>(y, true);
        } else if (height < mudHeight + r) {
            wrote |= col.Put<BlockGrass>(y, true);
        } else if (height < gravelMudHeight + r) {
            wrote |= col.Put<BlockSnowGrass>(y, true);
        } else {
            wrote |= col.Put<BlockSnow>(y, true);
        }
        if (c.lava) continue;
        const int t = c.t;
        if (height > 9 && height < mudHeight) {
            if (t < 6) {
                GenerateTree(x, height + 1, z, chunk, 6, t, false, true);
            } else if (t <= 14 && GetNoiseFloat(x, z, seed * 2, 0.9f, 1) <= 0.1f) {
                GenerateTree(x, height + 1, z, chunk, 8, t - 6, false, false);
            }
        } else if (height > gravelMudHeight) {
            if (t < 2) GenerateTree(x, height + 1, z, chunk, 2, t, true, false);
        } else if (t < 6 && height < sandHeight) {
            GenerateTree(x, height + 1, z, chunk, 6, t, false, true);
        }
    }
    // One layer of water at the water level over low ground, air below it down to the top.
    // The ground loop filled every cell of the column up to the top, so the pass starts
    // above it.
    const int water = static_cast<int>(waterHeight);
    for (int y = std::max(0, std::max(height + 1, chunk.worldPos.y)); y <= water; ++y) {
        if (y == water) wrote |= col.Put<BlockWater>(y, false);
        else wrote |= col.Put<BlockAir>(y, false);
    }
    if (wrote) {
        SolidSides::EntriesChanged(chunk);
        chunk.update = true;
    }
}

// ---- Decorations ----

void TerrainGen::GenerateTree(int x, int y, int z, Chunk& chunk, int maxSeed, int treeSeed, bool isPine, bool isGrass) {
    std::span<const std::shared_ptr<Structure>> list;
    int index = 0;
    auto scaled = [&](int span) {
        return Math::RoundInt(static_cast<float>(treeSeed) / static_cast<float>(maxSeed) * static_cast<float>(span));
    };
    const int water = static_cast<int>(waterHeight);
    if (isGrass) {
        if (y > water) {
            list = Grass;
            index = scaled(static_cast<int>(Grass.size()) - 2);
            if (Random::RangeInclusive(0, 399) <= 1) index = static_cast<int>(Grass.size()) - 1;  // the rare one
        } else if (y <= water - 3) {
            list = Seaweed;
            if (Random::RangeInclusive(0, 199) <= 1)
                index = static_cast<int>(Seaweed.size()) - (Random::RangeInclusive(0, 1) == 0 ? 1 : 2);
        } else {
            list = Seaweed;
        }
    } else if (isPine) {
        list = PineTrees;
        index = scaled(static_cast<int>(PineTrees.size()) - 1);
    } else {
        list = Trees;
        index = scaled(static_cast<int>(Trees.size()) - 1);
    }
    if (list.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    const Structure* s = list[static_cast<std::size_t>(index)].get();
    if (!s) return;

    const int w = s->width, h = s->height, d = s->depth;
    const int hw = w / 2, hd = d / 2;
    if (w != 1) {
        // A wide template is stamped whole or not at all: its footprint must fit the chunk.
        int lx = (x - hw) - chunk.worldPos.x;
        int lz = (z - hd) - chunk.worldPos.z;
        if (lx < 0 || lx > Chunk::chunkSizeX - w || lz < 0 || lz > Chunk::chunkSizeZ - d) return;
    }
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            for (int k = 0; k < d; ++k) {
                const int cx = x - hw + j, cy = y + i, cz = z - hd + k;
                auto v = s->At(j, i, k);
                if (!v) {
                    SetBlockIfNull(chunk, cx, cy, cz, Make<BlockAir>());
                } else {
                    using T = BlockObj::BlockType;
                    switch (*v) {
                        case T::Leaves: SetBlock(chunk, cx, cy, cz, Make<BlockLeaves>(), true); break;
                        case T::Bark: SetBlock(chunk, cx, cy, cz, Make<BlockBark>(), true); break;
                        // Plants are placed from the base corner, not centred.
                        case T::GrassPlant: SetBlock(chunk, x + j, cy, z + k, Make<BlockCrabGrass>(), true); break;
                        case T::FlowerPlant: SetBlock(chunk, x + j, cy, z + k, Make<BlockFlower>(), true); break;
                        case T::Fairy: SetBlock(chunk, x + j, cy, z + k, Make<BlockFairyFlower>(), true); break;
                        case T::Seaweed: SetBlock(chunk, x + j, cy, z + k, Make<BlockSeaweed>(), true); break;
                        case T::SeaweedSeahorse:
                            SetBlock(chunk, x + j, cy, z + k, Make<BlockSeaweedSeahorse>(), true);
                            break;
                        case T::SeaweedFish: SetBlock(chunk, x + j, cy, z + k, Make<BlockSeaweedFish>(), true); break;
                        default: break;
                    }
                }
                RaiseBounds(chunk, cx, cz, cy);
            }
}

void TerrainGen::GenerateWorm(Chunk& chunk) {
    int x = Random::RangeInclusive(chunk.worldPos.x, chunk.worldPos.x + Chunk::chunkSizeX - 1);
    int z = Random::RangeInclusive(chunk.worldPos.z, chunk.worldPos.z + Chunk::chunkSizeZ - 1);
    int y = Random::RangeInclusive(0, Chunk::chunkSizeY - 1);
    int length = Random::RangeExclusive(minWormLength, maxWormLength);
    const int water = static_cast<int>(waterHeight);
    for (int step = 0; step < length; ++step) {
        int sx = Random::RangeInclusive(1, 4);
        int sy = Random::RangeInclusive(1, 4);
        int sz = Random::RangeInclusive(1, 4);
        for (int i = 0; i < sx; ++i)
            for (int j = 0; j < sy; ++j)
                for (int k = 0; k < sz; ++k) {
                    int cx = x + i, cy = y + j, cz = z + k;
                    if (cy < 1) continue;
                    int lx = cx - chunk.worldPos.x, ly = cy - chunk.worldPos.y, lz = cz - chunk.worldPos.z;
                    if (!Chunk::InRange(lx, ly, lz)) continue;
                    // Trees are not cut.
                    Block* b = chunk.blocks[lx][ly][lz].get();
                    if (dynamic_cast<BlockBark*>(b) || dynamic_cast<BlockLeaves*>(b)) continue;
                    if (cy == water) SetBlock(chunk, cx, cy, cz, Make<BlockWater>(), true);
                    else SetBlock(chunk, cx, cy, cz, Make<BlockAir>(), true);
                }
        x += Random::RangeInclusive(-1, 0);
        y += Random::RangeInclusive(-1, 0);
        z += Random::RangeInclusive(-1, 0);
    }
}

}  // namespace emberloft
