#pragma once
// The chunk object as the scene's template holds it: the chunk with its opaque
// mesh and collider, and the three sub-objects (water, walkable transparency,
// non-walkable transparency) it makes on first need. Registered as resources
// "Chunk", "Chunk/Water", "Chunk/Transparent" and "Chunk/TransparentNoWalk".
#include <memory>

namespace emberloft {

struct Material;
class Texture;

struct ChunkMaterials {
    std::shared_ptr<Material> opaque, water, transparent, transparentNoWalk;

    /// The four materials over the block atlas and the water texture (either may be null: white).
    static ChunkMaterials Make(const std::shared_ptr<Texture>& atlas, std::shared_ptr<Texture> water);
};

namespace ChunkTemplates {
constexpr const char* chunkPath = "Chunk";
constexpr const char* waterPath = "Chunk/Water";
constexpr const char* transparentPath = "Chunk/Transparent";
constexpr const char* transparentNoWalkPath = "Chunk/TransparentNoWalk";
/// The layer of the non-walkable sub-object: rays find plants and doors, bodies pass through.
constexpr int noWalkLayer = 9;

/// Registers the four templates; every chunk made from them shares these materials.
void Register(const ChunkMaterials& materials);
}  // namespace ChunkTemplates

}  // namespace emberloft
