/*
 * Streams chunks around the component's object, giving each frame either to unloading or to
 * loading. FindChunksToLoad walks the sorted offsets in groups of ten from chunkI and queues at
 * most one origin, which LoadAndRenderChunks then builds. The cursor passes a group only when all
 * of its chunks within the limit are rendered, so near ground is finished before far ground. An
 * unload pass also clears the cached limit, which makes the next walk step read the divider again.
 */
#include "world/LoadChunks.h"

#include <cmath>
#include <vector>

#include "platform/core/HostContext.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace emberloft {

using VmVoxel::Chunk;

namespace {

// Written by the settings screen from the graphics quality (3 low, 2 medium, 1 high).
constexpr const char* kDividerKey = "Chunk Distance Divider";
// The square of 8, compared with a strict less-than: offset (7, 3) gives 58 and is in, (8, 0)
// gives 64 and is out.
constexpr int kRadiusSquared = 64;

// Breaking ties by x and then z leaves no two offsets equal, so the order is fixed: (0, 0), (-1,
// 0), (0, -1), (0, 1), (1, 0) and so on.
constexpr bool NearerFirst(const WorldPos& a, const WorldPos& b) {
    const int da = a.x * a.x + a.z * a.z, db = b.x * b.x + b.z * b.z;
    if (da != db) return da < db;
    if (a.x != b.x) return a.x < b.x;
    return a.z < b.z;
}

constexpr std::array<WorldPos, LoadChunks::kChunkPositionCount> MakeChunkPositions() {
    std::array<WorldPos, LoadChunks::kChunkPositionCount> out{};
    std::size_t n = 0;
    for (int x = -8; x <= 8; ++x)
        for (int z = -8; z <= 8; ++z)
            if (x * x + z * z < kRadiusSquared) out[n++] = WorldPos(x, 0, z);
    // Insertion sort: the table is small and this runs at compile time.
    for (std::size_t i = 1; i < n; ++i) {
        WorldPos v = out[i];
        std::size_t j = i;
        while (j > 0 && NearerFirst(v, out[j - 1])) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = v;
    }
    return out;
}

constexpr int CountInDisc() {
    int n = 0;
    for (int x = -8; x <= 8; ++x)
        for (int z = -8; z <= 8; ++z)
            if (x * x + z * z < kRadiusSquared) ++n;
    return n;
}
// CountInDisc uses the bounds and test of MakeChunkPositions, so this proves the table is filled
// exactly, with no write past its end and no unused zero entries. Change the two loops together.
static_assert(CountInDisc() == LoadChunks::kChunkPositionCount);

int FloorToMultiple(float v, int size) {
    // Floor is needed for negative positions: with a size of 16, -0.5 belongs to the chunk at -16,
    // while truncation would give 0.
    return static_cast<int>(std::floor(v / static_cast<float>(size))) * size;
}

}  // namespace

const std::array<WorldPos, LoadChunks::kChunkPositionCount> LoadChunks::chunkPositions = MakeChunkPositions();

// The test below is written as "not greater than zero" so that NaN fails it as well; infinity
// needs the separate check.
float LoadChunks::LookLimit() {
    float divider = 1.0f;
    if (PreferenceStore* prefs = PreferenceStore::Current()) divider = prefs->GetFloat(kDividerKey, 1.0f);
    // Zero or a negative value would stream nothing at all (or everything at once):
    // such a stored value is treated as the default.
    if (!(divider > 0.0f) || !std::isfinite(divider)) {
        // Once per host, not once per frame.
        struct Warned {
            bool done = false;
        };
        bool& warned = HostContext::Current().Part<Warned>().done;
        if (!warned) {
            Log::Warning("LoadChunks: ignoring the stored chunk distance divider " + std::to_string(divider));
            warned = true;
        }
        divider = 1.0f;
    }
    // A divider of 2 gives 96.5, which lets indices 0 to 96 through.
    return static_cast<float>(kChunkPositionCount) / divider;
}

void LoadChunks::OnUpdate(float) {
    if (!world) return;
    // Unloading and loading never share a frame.
    if (DeleteChunks()) return;
    FindChunksToLoad();
    LoadAndRenderChunks();
}

bool LoadChunks::DeleteChunks() {
    // Ten calls raise timer from 0 to 10 and the eleventh gets past this test.
    if (timer < framesTillDelete) {
        ++timer;
        return false;
    }
    World* w = world.Get();
    SceneObject* self = sceneObject();
    if (w && self) {
        const Vector3 p = self->position();
        const Vector2 here(p.x, p.z);
        // Positions are copied out first because removing map entries during the walk over them
        // could invalidate the iterator.
        std::vector<WorldPos> far;
        for (const auto& [pos, chunk] : w->chunks) {
            const Vector2 origin(static_cast<float>(pos.x), static_cast<float>(pos.z));
            if (glm::distance(origin, here) > distanceBeforeDelete) far.push_back(pos);
        }
        for (const WorldPos& pos : far) w->DestroyChunk(pos.x, pos.y, pos.z);
    }
    timer = 0;
    // Negative means unread; FindChunksToLoad then asks LookLimit again.
    limit_ = -1.0f;
    return true;
}

void LoadChunks::FindChunksToLoad() {
    World* w = world.Get();
    SceneObject* self = sceneObject();
    if (!w || !self) return;
    const Vector3 pos = self->position();
    const int px = FloorToMultiple(pos.x, Chunk::chunkSizeX);
    const int pz = FloorToMultiple(pos.z, Chunk::chunkSizeZ);
    if (limit_ < 0.0f) limit_ = LookLimit();
    const float limit = limit_;

    for (int i = 0; i < 10; ++i) {
        // Unlike the return below, this break still advances the cursor. At a limit of 96.5 the
        // groups from 100 on stop at once, and the walk runs out ten entries a frame.
        if (static_cast<float>(chunkI + i) >= limit) break;
        const WorldPos& o = chunkPositions[static_cast<std::size_t>(chunkI + i)];
        const WorldPos q(px + o.x * Chunk::chunkSizeX, 0, pz + o.z * Chunk::chunkSizeZ);
        auto it = w->chunks.find(q);
        const Chunk* c = it == w->chunks.end() ? nullptr : it->second.Get();
        // Existing is not enough: BuildChunk also creates the neighbours of a queued position, and
        // those count as finished only once rendered.
        if (!c || !c->rendered) {
            buildList.push_back(q);
            if (!doneOnce) ++chunkyCount;
            // The same group is looked at again next frame.
            return;
        }
    }
    chunkI += 10;
    // The last group starts at 190, so the cursor reaches 200 and wraps to the nearest offsets.
    if (chunkI >= kChunkPositionCount) {
        doneOnce = true;
        chunkI = 0;
    }
}

void LoadChunks::LoadAndRenderChunks() {
    if (!buildList.empty()) {
        for (int i = 0; i < chunksPerFrame && !buildList.empty(); ++i) {
            // BuildChunk receives a reference into the queue, so the entry may be popped only
            // afterwards.
            BuildChunk(buildList.front());
            buildList.pop_front();
            if (loadingShows()) ++chunksDone;
        }
        return;
    }
    // Equal counts alone prove nothing, since both start at 0 and can match between builds;
    // doneOnce adds that the first walk has ended.
    if (doneOnce && chunksDone == chunkyCount && loadingShows()) loadingDone.Invoke();
}

void LoadChunks::BuildChunk(const WorldPos& pos) {
    World* w = world.Get();
    if (!w) return;
    for (int y = pos.y - Chunk::chunkSizeY; y <= pos.y + Chunk::chunkSizeY; y += Chunk::chunkSizeY) {
        // The world is one chunk layer tall.
        if (y < 0 || y >= Chunk::chunkSizeY) continue;
        // Chunks already present are kept, so a position queued again on a later frame only fills
        // gaps.
        for (int x = pos.x - Chunk::chunkSizeX; x <= pos.x + Chunk::chunkSizeX; x += Chunk::chunkSizeX)
            for (int z = pos.z - Chunk::chunkSizeZ; z <= pos.z + Chunk::chunkSizeZ; z += Chunk::chunkSizeZ)
                if (!w->GetChunk(x, y, z)) w->CreateChunk(x, y, z);
    }
}

}  // namespace emberloft
