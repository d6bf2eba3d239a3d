#pragma once
// Fills a freshly created chunk column by column from 2-D noise: a height per column,
// layered ground, one top block, a single layer of water at the water level over low
// ground, and decorations stamped from Structure templates. Then maybe one cave.
// Heights and decorations depend only on world coordinates (fixed seed), so chunk
// borders match; layer boundaries, rare decorations and caves use the game's Random.
//
// Index: constants; templates; ChunkGen; the column (shape, fill); GenerateTree;
// GenerateWorm; the write rules; noise.
#include <memory>
#include <span>

#include "world/WaterLevel.h"

namespace emberloft {

class Block;
class Structure;
namespace VmVoxel {
class Chunk;
}

class TerrainGen {
public:
    int seed = 1337;
    float flatlandFrequency = 0.008f;
    float mountainFrequency = 0.035f;
    float treeFrequency = 0.05f;
    int treeMagnitude = 30;
    int stoneBaseHeight = 1;
    int sandHeight = 9;
    int lowerStoneHeight = 21;
    int lowerGravelMudHeight = 29;
    int mudHeight = 35;
    int gravelMudHeight = 41;
    int volcanoHeight = 32;
    int minWormLength = 10;
    int maxWormLength = 30;
    float wormChance = 0.1f;
    int minHeightForCave = 15;
    /// Blocks come out marked unchanged (Block::changed false), for a caller that would
    /// mark them so right after generating; otherwise they are new blocks (changed).
    bool makeUnchanged = false;
    /// The world's single water level, shared with the world core.
    static constexpr float waterHeight = kWaterHeight;

    /// Decoration templates, handed over by the world before generation.
    std::span<const std::shared_ptr<Structure>> Trees, PineTrees, Grass, Seaweed;

    virtual ~TerrainGen() = default;

    void ChunkGen(VmVoxel::Chunk& chunk);

    /// What the noise makes of one world column.
    struct Column {
        int height = 0;     // y of the top block
        bool lava = false;  // a volcano column: lava ground and top, no decorations
        int t = 0;          // decoration value (0 for lava columns)
    };
    Column ColumnShape(int x, int z);
    void ChunkColumnGen(VmVoxel::Chunk& chunk, int x, int z);
    /// Ground, top, decorations and water of a column whose shape is known.
    void FillColumn(VmVoxel::Chunk& chunk, int x, int z, const Column& column);

    void GenerateTree(int x, int y, int z, VmVoxel::Chunk& chunk, int maxSeed, int treeSeed, bool isPine, bool isGrass);
    /// One cave (virtual so tests can count the calls).
    virtual void GenerateWorm(VmVoxel::Chunk& chunk);

    /// P((x + seed) * frequency, (z + seed) * frequency) * amplitude, truncated toward zero.
    int GetNoise(int x, int z, int noiseSeed, float frequency, float amplitude);
    /// The same without truncation. Tests replace the noise here.
    virtual float GetNoiseFloat(int x, int z, int noiseSeed, float frequency, float amplitude);

private:
    template <class Make>
    void SetBlock(VmVoxel::Chunk& chunk, int x, int y, int z, Make make, bool replace);
    template <class Make>
    void SetBlockIfNull(VmVoxel::Chunk& chunk, int x, int y, int z, Make make);
    void RaiseBounds(VmVoxel::Chunk& chunk, int x, int z, int y);
};

}  // namespace emberloft
