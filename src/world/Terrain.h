#pragma once
// Stateless operations that turn a ray-cast hit on a chunk collider into a block
// position and read or write the block there.
#include <memory>

#include "platform/core/Math.h"
#include "world/WorldPos.h"

namespace emberloft {

class Block;
struct RayHit;

namespace VmVoxel {
class Chunk;
}

class Terrain {
public:
    /// Each coordinate to the nearest integer, exact halves to the even neighbour.
    static WorldPos GetBlockPos(const Vector3& pos);
    /// Nudges a coordinate lying on a face between two cells half a normal in or out.
    static float MoveWithinBlock(float pos, float norm, bool adjacent = false);
    /// The hit cell, or with `adjacent` the empty cell in front of the hit face.
    static WorldPos GetBlockPos(const RayHit& hit, bool adjacent = false);
    /// The block at the hit; null when the collider's object (or its children) carries no chunk.
    static std::shared_ptr<Block> GetBlock(const RayHit& hit, bool adjacent = false);
    /// Generator-style write at the hit; false when the collider's object carries no chunk.
    static bool SetBlock(const RayHit& hit, std::shared_ptr<Block> block, bool adjacent = false);
    /// Player write at the hit (the chunk may sit on a parent); the bottom layer is never changed.
    static bool SetBlockFromUser(const RayHit& hit, std::shared_ptr<Block> block, bool adjacent = false);
    /// Write from a block (fire): true and nothing done at y <= 0; false without a chunk.
    static bool SetBlockFromUser(const WorldPos& pos, VmVoxel::Chunk* chunk, std::shared_ptr<Block> block,
                                 bool adjacent = false);
    /// One spreading attempt of a fire at `pos` into its six neighbours (west, east,
    /// below, above, south, north), each flammable one catching with a chance of 31 in
    /// 100, across chunk borders. Defined with the fire kind (src/blocks/BlockFire.cpp),
    /// which it constructs; only code that links the block kinds may call it.
    static void IgniteNeighbours(const WorldPos& pos, VmVoxel::Chunk* chunk);
};

}  // namespace emberloft
