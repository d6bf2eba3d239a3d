#pragma once
// The scene component that owns every loaded chunk, keyed by its origin, and
// carries block reads and writes across chunk borders.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Resources.h"
#include "world/ChunkSources.h"
#include "world/WorldPos.h"

namespace emberloft {

class Block;
class Structure;
class SceneObject;

namespace VmVoxel {
class Chunk;
class Cloud;
}

class World : public Component {
public:
    std::unordered_map<WorldPos, ObjectRef<VmVoxel::Chunk>> chunks;
    /// Names this world's save folder and its player-position keys.
    std::string worldName = "world2";
    /// Decoration templates for the terrain generator (scene assets).
    std::vector<std::shared_ptr<Structure>> Trees, PineTrees, Grass, Seaweed;
    /// The object that carries a Chunk (render mesh, collider, sub-object templates).
    /// When empty, DefaultChunkTemplate() is used.
    Template chunkTemplate;
    Template cloudTemplate;
    /// Fill a new chunk and lay its save over it; set by the scene assembly. Null ones are skipped.
    ChunkGenerator* generator = nullptr;
    ChunkLoader* loader = nullptr;
    CloudGenerator* cloudGenerator = nullptr;

    /// The chunk whose box holds world cell (x, y, z), or null.
    VmVoxel::Chunk* GetChunk(int x, int y, int z);
    /// Origin of the chunk that would hold world cell (x, y, z) (floor division).
    static WorldPos ChunkOrigin(int x, int y, int z);
    /// Creates, registers, generates, marks unchanged and overlays the save. Returns the chunk (null on failure).
    VmVoxel::Chunk* CreateChunk(int x, int y, int z);
    /// Saves, releases the meshes and destroys the chunk at that key; nothing when none is there.
    void DestroyChunk(int x, int y, int z);
    /// A voxel cloud from the cloud template at (x, y + 40, z), filled by the cloud
    /// generator; never entered into the chunk table nor saved. Null without a template
    /// carrying a Cloud.
    VmVoxel::Cloud* CreateCloud(int x, int y, int z);
    /// Saves every loaded chunk; false when any of them failed (the others are still saved).
    bool SaveAll();

    /// The block of the cell (possibly empty); a fresh BlockAir where no chunk is loaded.
    std::shared_ptr<Block> GetBlock(int x, int y, int z);
    /// Borrowed read for hot paths: see Chunk::PeekBlock.
    Block* PeekBlock(int x, int y, int z);
    void SetBlock(int x, int y, int z, std::shared_ptr<Block> block, bool onlyIfEmpty = false);
    void SetBlockFromUser(int x, int y, int z, std::shared_ptr<Block> block);
    void SetBlock(const WorldPos& p, std::shared_ptr<Block> block, bool onlyIfEmpty = false) {
        SetBlock(p.x, p.y, p.z, std::move(block), onlyIfEmpty);
    }
    void SetBlockFromUser(const WorldPos& p, std::shared_ptr<Block> block) {
        SetBlockFromUser(p.x, p.y, p.z, std::move(block));
    }
    std::shared_ptr<Block> GetBlock(const WorldPos& p) { return GetBlock(p.x, p.y, p.z); }

    void UpdateIfEqual(int value1, int value2, const WorldPos& pos);
    void UpdateIfEqualFromUser(int value1, int value2, const WorldPos& pos);

    /// A chunk object: Chunk, MeshRenderer and MeshCollider, with simple sub-object templates.
    static void DefaultChunkTemplate(SceneObject& root);
    /// The shared, never-stored air that PeekBlock answers for unloaded cells.
    static Block* SharedAir();

    /// Chunks that may pack their published meshes in one frame (about 25 us each), so
    /// a frame in which many chunks published does not pay for all of them in the next.
    /// Fewer keep more float lists alive while the disc fills: at 2 a loaded chunk ends
    /// about 20 KB more resident, at 4 no more than with no limit.
    int meshPacksPerFrame = 4;
    /// Whether a chunk may pack its meshes this frame (counts it when so).
    bool TakeMeshPack();

private:
    std::int64_t meshPackFrame_ = -1;
    int meshPacksTaken_ = 0;
};

}  // namespace emberloft
