/*
 * Generates one chunk with a throwaway TerrainGen whose spans only borrow the world's template
 * lists, so those lists must stay unchanged during the call.
 */
#include "worldgen/TerrainGenSource.h"

#include "world/Chunk.h"
#include "world/World.h"
#include "worldgen/TerrainGen.h"

namespace emberloft {

void TerrainGenSource::ChunkGen(VmVoxel::Chunk& chunk) {
    TerrainGen gen;
    gen.makeUnchanged = true;
    if (World* world = chunk.world.Get()) {
        gen.Trees = world->Trees;
        gen.PineTrees = world->PineTrees;
        gen.Grass = world->Grass;
        gen.Seaweed = world->Seaweed;
    }
    gen.ChunkGen(chunk);
}

}  // namespace emberloft
