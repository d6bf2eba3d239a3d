/*
 * Turns a ray hit into a block cell and reads or writes that cell through the world that owns the
 * hit chunk. The hit-based calls find the chunk from the collider's object, get the cell from
 * GetBlockPos, which nudges the hit point with MoveWithinBlock before rounding, and hand world
 * coordinates to World. No state is kept here. The hit chunk only leads to its world, which looks
 * up the holder of the cell itself, so an adjacent cell across a chunk border works too.
 */
#include "world/Terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/RayHit.h"
#include "platform/scene/SceneObject.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace emberloft {

using VmVoxel::Chunk;

WorldPos Terrain::GetBlockPos(const Vector3& pos) {
    return {Math::RoundInt(pos.x), Math::RoundInt(pos.y), Math::RoundInt(pos.z)};
}

// Cells are centred on whole numbers, so faces lie at halves and rounding alone can't tell the two
// sides apart. With pos 3.5 and norm 1 the result is 3 for the hit block and 4 for the adjacent
// one; a norm of 0 leaves pos as it is.
float Terrain::MoveWithinBlock(float pos, float norm, bool adjacent) {
    const float f = pos - std::trunc(pos);
    // On a face between two cells: step half a normal out of (or into) the hit block.
    if (f == 0.5f || f == -0.5f) return adjacent ? pos + norm / 2.0f : pos - norm / 2.0f;
    return pos;
}

WorldPos Terrain::GetBlockPos(const RayHit& hit, bool adjacent) {
    const Vector3 p{MoveWithinBlock(hit.point.x, hit.normal.x, adjacent),
                    MoveWithinBlock(hit.point.y, hit.normal.y, adjacent),
                    MoveWithinBlock(hit.point.z, hit.normal.z, adjacent)};
    return GetBlockPos(p);
}

namespace {
SceneObject* HitObject(const RayHit& hit) { return hit.collider ? hit.collider->sceneObject() : nullptr; }
}  // namespace

std::shared_ptr<Block> Terrain::GetBlock(const RayHit& hit, bool adjacent) {
    SceneObject* o = HitObject(hit);
    Chunk* chunk = o ? o->FindComponentBelow<Chunk>() : nullptr;
    if (!chunk) return nullptr;
    World* world = chunk->world.Get();
    if (!world) return nullptr;
    const WorldPos p = GetBlockPos(hit, adjacent);
    return world->GetBlock(p.x, p.y, p.z);
}

bool Terrain::SetBlock(const RayHit& hit, std::shared_ptr<Block> block, bool adjacent) {
    SceneObject* o = HitObject(hit);
    Chunk* chunk = o ? o->FindComponent<Chunk>() : nullptr;
    if (!chunk) return false;
    const WorldPos p = GetBlockPos(hit, adjacent);
    // The result tells the caller that a chunk was hit, so it is true even when the chunk has no
    // world to write to.
    if (World* world = chunk->world.Get()) world->SetBlock(p.x, p.y, p.z, std::move(block), false);
    return true;
}

bool Terrain::SetBlockFromUser(const RayHit& hit, std::shared_ptr<Block> block, bool adjacent) {
    SceneObject* o = HitObject(hit);
    // The transparent sub-objects are children of the chunk's object.
    Chunk* chunk = o ? o->FindComponentAbove<Chunk>() : nullptr;
    if (!chunk) return false;
    const WorldPos p = GetBlockPos(hit, adjacent);
    // The bottom layer can never be changed by the player.
    if (p.y >= 1) {
        if (World* world = chunk->world.Get()) world->SetBlockFromUser(p.x, p.y, p.z, std::move(block));
    }
    return true;
}

bool Terrain::SetBlockFromUser(const WorldPos& pos, Chunk* chunk, std::shared_ptr<Block> block, bool) {
    if (!chunk) return false;
    if (pos.y <= 0) return true;
    World* world = chunk->world.Get();
    if (!world) return true;
    // The cell may lie beyond the border of the chunk passed in, so its holder is looked up by
    // position; local indices taken from the wrong chunk would fall outside BlockHeights.
    if (Chunk* holder = world->GetChunk(pos.x, pos.y, pos.z)) {
        const int lx = pos.x - holder->worldPos.x, ly = pos.y - holder->worldPos.y, lz = pos.z - holder->worldPos.z;
        holder->maxHeight = std::max(holder->maxHeight, ly);
        holder->BlockHeights[lx][lz] = std::max(holder->BlockHeights[lx][lz], ly);
    }
    world->SetBlockFromUser(pos.x, pos.y, pos.z, std::move(block));
    return true;
}

}  // namespace emberloft
