#pragma once
// Keeps the world loaded around the object it is attached to (the player). Each
// frame it looks at up to ten entries of a near-to-far table of chunk offsets,
// queues the first one missing and builds the 3 x 3 chunks around one queued
// position; every eleventh frame instead it saves and unloads the chunks farther
// than distanceBeforeDelete. While the loading screen shows it counts what it
// builds, and raises loadingDone once the first walk of the table is built. The
// loading screen sits above the world, so the scene wires both ends.
//
// Index: constants and the offset table; fields; the frame step and its parts.
#include <array>
#include <deque>
#include <functional>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "world/WorldPos.h"

namespace emberloft {

class World;

class LoadChunks : public Component {
public:
    static constexpr int chunksPerFrame = 1;
    static constexpr int framesTillDelete = 10;
    static constexpr float distanceBeforeDelete = 150.0f;

    /// Offsets within 8 chunks (x^2 + z^2 < 64), by x^2 + z^2, then x, then z.
    static constexpr int kChunkPositionCount = 193;
    static const std::array<WorldPos, kChunkPositionCount> chunkPositions;

    ObjectRef<World> world;
    /// Queued chunk origins (y = 0), built front first.
    std::deque<WorldPos> buildList;
    int timer = 0;
    int chunkI = 0;
    int chunkyCount = 0;
    bool doneOnce = false;
    int chunksDone = 0;

    /// Whether the loading screen still shows; builds are counted only then. Unwired,
    /// the streamer counts as if a screen showed that nothing ever hides.
    std::function<bool()> loadingShows = [] { return true; };
    /// Raised on each frame, while the screen shows, that finds the first walk built.
    Event<> loadingDone;

    /// Virtual so the main loop's tests can record the call.
    virtual void OnUpdate(float deltaTime);
    /// An unload pass every eleventh call; true when it ran.
    bool DeleteChunks();
    void FindChunksToLoad();
    void LoadAndRenderChunks();
    /// Creates whatever is missing of the 3 x 3 chunks around pos.
    void BuildChunk(const WorldPos& pos);

    /// The streamed disc's size: 193 / the stored divider, which must be a positive number.
    static float LookLimit();

private:
    // The stored divider is read on the first walk and again after every unload pass,
    // so a quality change applies within eleven frames without a store read per frame.
    float limit_ = -1.0f;
};

}  // namespace emberloft
