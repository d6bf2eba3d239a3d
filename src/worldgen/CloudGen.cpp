/*
 * Fills a cloud's box with columns of sand whose heights come from 2-D noise at the column's world
 * coordinates. ChunkGen works from the cloud's worldPos, so that must be set beforehand, and cells
 * outside the box are dropped.
 */
#include "worldgen/CloudGen.h"

#include <cmath>
#include <memory>

#include "blocks/BlockSand.h"
#include "platform/core/Noise.h"
#include "world/Chunk.h"
#include "world/Cloud.h"

namespace emberloft {

int CloudGen::GetNoise(int x, int z, int noiseSeed, float frequency, float amplitude) {
    const float p = Noise::Perlin(static_cast<float>(x + noiseSeed) * frequency,
                                  static_cast<float>(z + noiseSeed) * frequency);
    return static_cast<int>(std::floor(p * amplitude));
}

void CloudGen::ChunkGen(VmVoxel::Cloud& cloud) {
    using VmVoxel::Chunk;
    using VmVoxel::Cloud;
    const WorldPos o = cloud.worldPos;
    for (int x = o.x; x < o.x + Chunk::chunkSizeX; ++x) {
        for (int z = o.z; z < o.z + Chunk::chunkSizeZ; ++z) {
            const int lx = x - o.x, lz = z - o.z;
            if (!Cloud::InRangeX(lx) || !Cloud::InRangeZ(lz)) continue;
            const int a = GetNoise(x, z, seed, cloudFrequency, 16);
            // Noise of 0.3 gives 4.8, floored to 4, hence five blocks; slightly negative noise
            // floors to -1 and leaves the column empty.
            for (int y = o.y; y <= o.y + a; ++y) {
                const int ly = y - o.y;
                if (Cloud::InRangeY(ly)) cloud.SetBlock(lx, ly, lz, std::make_shared<BlockSand>());
            }
        }
    }
}

}  // namespace emberloft
