#pragma once
// Fills a voxel cloud with columns of blocks, each as tall as 2-D noise says.
#include "world/ChunkSources.h"

namespace emberloft {

class CloudGen : public CloudGenerator {
public:
    int seed = 1337;
    float cloudFrequency = 0.1f;

    /// For each world column of a chunk-wide square from the cloud's corner (the
    /// columns beyond its 8 x 8 box are passed over), sand from the cloud's floor up
    /// to the noise height, inclusive: a column of noise 0 still gets one block.
    void ChunkGen(VmVoxel::Cloud& cloud) override;
    /// The noise value scaled and floored (the terrain's own noise truncates instead).
    static int GetNoise(int x, int z, int noiseSeed, float frequency, float amplitude);
};

}  // namespace emberloft
