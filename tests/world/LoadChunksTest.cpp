// Chunk streaming: the offset table, the walk through it, unloading by distance,
// the divider, the 3 x 3 builds and the loading screen.
#include "world/LoadChunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "content/GameScene.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"
#include "ui/Loading.h"
#include "world/Chunk.h"
#include "world/ChunkSources.h"
#include "world/World.h"

namespace emberloft::test {
namespace {

using VmVoxel::Chunk;

/// Remembers which chunks were saved.
class RecordingLoader : public ChunkLoader {
public:
    // Leaves the chunk untouched, so nothing stored is ever laid over the chunks these tests
    // create.
    bool Load(Chunk&) override { return false; }
    bool SaveChunk(Chunk& c) override {
        // Keeps a copy of the position, because the chunk itself is released after an unload while
        // the test reads the list later.
        saved.push_back(c.worldPos);
        return true;
    }
    std::vector<WorldPos> saved;
};

// Puts a World and, on a separate player object, the streamer into a headless host. Many tests
// step the streamer by calling OnUpdate directly, so chunks get no frame of their own in between
// and flags such as rendered stay as the test set them. Tests that need the whole host to advance
// go through Stream.
class LoadChunksTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        world = host->scene().CreateObject("World")->CreateComponent<World>();
        world->loader = &loader;
        player = host->scene().CreateObject("Player");
        streamer = player->CreateComponent<LoadChunks>();
        streamer->world = world;
    }

    // Turns a table entry, which counts in chunks, into a chunk origin in world units. Entry 1 is
    // (-1, 0), so with the default base it gives (-10, 0, 0). A base is added unchanged and so has
    // to be a chunk origin itself.
    WorldPos TableChunk(int index, int baseX = 0, int baseZ = 0) const {
        const WorldPos& o = LoadChunks::chunkPositions[static_cast<std::size_t>(index)];
        return {baseX + o.x * Chunk::chunkSizeX, 0, baseZ + o.z * Chunk::chunkSizeZ};
    }
    /// Every chunk of the table around the origin chunk, already built.
    void LoadDisc() {
        // A new chunk starts with rendered set to true, so the walk passes over this disc without
        // queuing anything until a test clears the flag on one of the chunks.
        for (int i = 0; i < LoadChunks::kChunkPositionCount; ++i) {
            const WorldPos p = TableChunk(i);
            world->CreateChunk(p.x, p.y, p.z);
        }
    }
    Chunk* ChunkAt(const WorldPos& p) { return world->GetChunk(p.x, p.y, p.z); }
    /// One frame of the streamer as the main loop runs it, then the host's frame.
    void Stream(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            streamer->OnUpdate(host->frameSeconds());
            host->RunFrame();
        }
    }
    std::set<std::tuple<int, int, int>> LoadedKeys() {
        std::set<std::tuple<int, int, int>> keys;
        // Entries whose reference no longer leads to a chunk are skipped, so the size of the
        // result counts live chunks.
        for (const auto& [pos, chunk] : world->chunks)
            if (chunk) keys.insert({pos.x, pos.y, pos.z});
        return keys;
    }

    RecordingLoader loader;
    World* world = nullptr;
    SceneObject* player = nullptr;
    LoadChunks* streamer = nullptr;
};

// ---- the offset table

TEST(LoadChunksTable, HoldsTheDiscOfRadiusEightNearestFirst) {
    const auto& t = LoadChunks::chunkPositions;
    // There are 197 integer points with x * x + z * z up to 64. The strict bound drops the four on
    // the axes at distance 8, which leaves 193. Another size has to end the test here, because the
    // loops below index from both ends.
    ASSERT_EQ(t.size(), 193u);
    const std::vector<std::pair<int, int>> first = {{0, 0},   {-1, 0},  {0, -1}, {0, 1},  {1, 0},
                                                    {-1, -1}, {-1, 1},  {1, -1}, {1, 1},  {-2, 0},
                                                    {0, -2},  {0, 2},   {2, 0},  {-2, -1}};
    // These eight share the squared distance 36 + 25 = 61, so their order rests on x and then z
    // alone.
    const std::vector<std::pair<int, int>> last = {{-6, -5}, {-6, 5}, {-5, -6}, {-5, 6},
                                                   {5, -6},  {5, 6},  {6, -5},  {6, 5}};
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(t[i].x, first[i].first) << "entry " << i;
        EXPECT_EQ(t[i].z, first[i].second) << "entry " << i;
    }
    for (std::size_t i = 0; i < last.size(); ++i) {
        const auto& e = t[t.size() - last.size() + i];
        EXPECT_EQ(e.x, last[i].first) << "entry " << t.size() - last.size() + i;
        EXPECT_EQ(e.z, last[i].second) << "entry " << t.size() - last.size() + i;
    }
    std::set<std::pair<int, int>> seen;
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].y, 0);
        EXPECT_LT(t[i].x * t[i].x + t[i].z * t[i].z, 64) << "entry " << i;
        // 193 distinct points that all lie inside the bound can only be the complete disc, so no
        // separate search for gaps is needed.
        EXPECT_TRUE(seen.insert({t[i].x, t[i].z}).second) << "duplicate at " << i;
        // Entry 0 has no predecessor, and i - 1 would wrap to a huge index because i is unsigned.
        if (i == 0) continue;
        // The order is squared distance, then x, then z. Entries 1 and 2, (-1, 0) and (0, -1),
        // both have squared distance 1, so the smaller x comes first.
        const int dPrev = t[i - 1].x * t[i - 1].x + t[i - 1].z * t[i - 1].z, d = t[i].x * t[i].x + t[i].z * t[i].z;
        const bool ordered = dPrev < d || (dPrev == d && (t[i - 1].x < t[i].x ||
                                                          (t[i - 1].x == t[i].x && t[i - 1].z < t[i].z)));
        EXPECT_TRUE(ordered) << "entries " << i - 1 << " and " << i;
    }
    // (8, 0) lies on the boundary and is left out.
    EXPECT_EQ(seen.count({8, 0}), 0u);
    EXPECT_EQ(seen.count({7, 3}), 1u);
}

// ---- the walk through the table

TEST_F(LoadChunksTest, StandingStillTheWalkAdvancesByTenAndWraps) {
    LoadDisc();
    std::vector<int> after;
    // In steps of ten the 193 entries form 20 groups, the last one holding just 190 to 192. Twenty
    // looks and one unload pass put the end of the first walk on call 21, so doneOnce has to stay
    // false before that.
    for (int call = 1; call <= 23; ++call) {
        streamer->OnUpdate(0.016f);
        after.push_back(streamer->chunkI);
        if (call < 21) {
            EXPECT_FALSE(streamer->doneOnce) << "call " << call;
        }
    }
    // Calls 1-10 walk 0..90; call 11 is an unload pass; call 22 the next one.
    EXPECT_EQ(after[0], 10);
    EXPECT_EQ(after[9], 100);
    EXPECT_EQ(after[10], 100);
    EXPECT_EQ(after[11], 110);
    EXPECT_EQ(after[19], 190);
    // The group at 190 is the last: the walk wraps and the first pass is done.
    EXPECT_EQ(after[20], 0);
    EXPECT_TRUE(streamer->doneOnce);
    EXPECT_EQ(after[21], 0);
    EXPECT_EQ(after[22], 10);
    EXPECT_TRUE(streamer->buildList.empty());
    EXPECT_EQ(streamer->chunkyCount, 0);
}

TEST_F(LoadChunksTest, AnUnrenderedChunkIsQueuedAgainAndHoldsItsGroup) {
    LoadDisc();
    // Entry 25 belongs to the group that starts at 20. No host frame runs in this test, so the
    // flag cleared below stays false until the test sets it back.
    Chunk* c = ChunkAt(TableChunk(25));
    ASSERT_NE(c, nullptr);
    c->rendered = false;
    streamer->OnUpdate(0.016f);  // group 0
    streamer->OnUpdate(0.016f);  // group 10
    EXPECT_EQ(streamer->chunkI, 20);
    // The same position is queued once per call, so chunkyCount counts requests and not distinct
    // chunks. The test makes eight calls in all, which keeps it clear of the unload pass on the
    // eleventh.
    for (int i = 0; i < 5; ++i) streamer->OnUpdate(0.016f);
    EXPECT_EQ(streamer->chunkI, 20);
    EXPECT_EQ(streamer->chunkyCount, 5);
    c->rendered = true;
    streamer->OnUpdate(0.016f);
    EXPECT_EQ(streamer->chunkI, 30);
}

// ---- the divider

struct DividerCase {
    float divider;
    // Table index of the one chunk whose rendered flag is cleared; the rest of the disc gives the
    // walk no reason to stop.
    int unrenderedIndex;
    bool looked;  // the walk stalls at that entry's group
};

class LoadChunksDivider : public LoadChunksTest, public ::testing::WithParamInterface<DividerCase> {};

TEST_P(LoadChunksDivider, OnlyTheNearestPartOfTheTableIsLookedAt) {
    const DividerCase& k = GetParam();
    prefs->SetFloat("Chunk Distance Divider", k.divider);
    LoadDisc();
    ChunkAt(TableChunk(k.unrenderedIndex))->rendered = false;
    int lookFrames = 0;
    bool wrapped = false;
    // Runs the streamer's steps by hand so that looks can be counted apart from unload passes. A
    // free walk needs 20 looks and one unload pass, 21 calls, so a walk that has not wrapped after
    // 30 is being held.
    for (int call = 0; call < 30 && !wrapped; ++call) {
        if (!streamer->DeleteChunks()) {
            ++lookFrames;
            streamer->FindChunksToLoad();
            streamer->LoadAndRenderChunks();
            wrapped = streamer->doneOnce;
        }
    }
    if (k.looked) {
        EXPECT_FALSE(wrapped);
        // The integer division yields the start of the group: 96 / 10 * 10 is 90.
        EXPECT_EQ(streamer->chunkI, k.unrenderedIndex / 10 * 10);
        EXPECT_GT(streamer->chunkyCount, 0);
    } else {
        // The whole table is walked in 20 frames whatever the divider; nothing queued.
        EXPECT_TRUE(wrapped);
        EXPECT_EQ(lookFrames, 20);
        EXPECT_EQ(streamer->chunkyCount, 0);
    }
}

// The cases sit on both sides of 193 / divider. With 2 the limit is 96.5, so entry 96 is looked at
// and 97 is not; with 3 it is about 64.3, which separates 64 from 65.
INSTANTIATE_TEST_SUITE_P(Cases, LoadChunksDivider,
                         ::testing::Values(DividerCase{1, 0, true}, DividerCase{1, 192, true},
                                           DividerCase{2, 96, true}, DividerCase{2, 97, false},
                                           DividerCase{3, 0, true}, DividerCase{3, 64, true},
                                           DividerCase{3, 65, false}, DividerCase{3, 150, false},
                                           DividerCase{3, 192, false},
                                           // A damaged stored value streams as the default.
                                           DividerCase{0, 192, true}, DividerCase{-2, 192, true}));

TEST_F(LoadChunksTest, WithDividerThreeSevenOfTwentyGroupsLook) {
    prefs->SetFloat("Chunk Distance Divider", 3.0f);
    LoadDisc();
    // A group looks at its entries exactly when an unrendered chunk in it holds the walk there.
    std::vector<int> lookingGroups;
    for (int group = 0; group < 20; ++group) {
        // Each round starts from the first group with a zero count, so a count above zero can only
        // come from the chunk cleared in this round.
        streamer->chunkI = 0;
        streamer->doneOnce = false;
        streamer->chunkyCount = 0;
        Chunk* c = ChunkAt(TableChunk(group * 10));
        c->rendered = false;
        // Twenty calls reach each group once when nothing holds the walk. LoadAndRenderChunks is
        // not part of this loop, so the queue is emptied by hand.
        for (int call = 0; call < 20; ++call) {
            streamer->FindChunksToLoad();
            streamer->buildList.clear();
        }
        if (streamer->chunkyCount > 0) lookingGroups.push_back(group);
        c->rendered = true;
    }
    // With the limit near 64.3, the group starting at 60 still has its first entry inside and the
    // one starting at 70 does not.
    EXPECT_EQ(lookingGroups, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(LoadChunksTest, AChangedDividerAppliesFromTheNextUnloadPass) {
    prefs->SetFloat("Chunk Distance Divider", 3.0f);
    LoadDisc();
    ChunkAt(TableChunk(100))->rendered = false;
    // Calls 11 and 22 are unload passes, which leaves 23 looks: 20 finish the first walk and three
    // more bring chunkI to 30.
    for (int call = 0; call < 25; ++call) streamer->OnUpdate(0.016f);
    // The walk went past entry 100 without looking at it.
    EXPECT_TRUE(streamer->doneOnce);
    EXPECT_EQ(streamer->chunkyCount, 0);
    // The settings screen switches to high quality.
    prefs->SetFloat("Chunk Distance Divider", 1.0f);
    // Calls 26 to 32 still use the old divider and move chunkI from 30 to 100. Call 33 is the
    // unload pass that picks up the new value, and from call 34 on entry 100 holds the walk.
    for (int call = 0; call < 40; ++call) streamer->OnUpdate(0.016f);
    EXPECT_EQ(streamer->chunkI, 100);
    for (int call = 0; call < 5; ++call) streamer->OnUpdate(0.016f);
    EXPECT_EQ(streamer->chunkI, 100);
}

// ---- building

struct BuildCase {
    Vector3 streamer;
    // Expected origin of the chunk the streamer stands in, the centre of the nine.
    int originX, originZ;
};

class LoadChunksBuild : public LoadChunksTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(LoadChunksBuild, QueuingTheOwnChunkCreatesItsThreeByThreeBlockInOneFrame) {
    const BuildCase& k = GetParam();
    player->SetPosition(k.streamer);
    streamer->OnUpdate(0.016f);
    auto keys = LoadedKeys();
    ASSERT_EQ(keys.size(), 9u);
    for (int dx = -10; dx <= 10; dx += 10)
        for (int dz = -10; dz <= 10; dz += 10)
            EXPECT_EQ(keys.count({k.originX + dx, 0, k.originZ + dz}), 1u) << dx << "," << dz;
    EXPECT_TRUE(streamer->buildList.empty());
    // One queued position stands for nine created chunks, so both counters rise by one and not by
    // nine.
    EXPECT_EQ(streamer->chunkyCount, 1);
    EXPECT_EQ(streamer->chunksDone, 1);
}

// Origins come from rounding down, not towards zero: x = -5 falls in the chunk at -10, z = -15 in
// the one at -20, and 19.99 still in the one at 10.
INSTANTIATE_TEST_SUITE_P(Cases, LoadChunksBuild,
                         ::testing::Values(BuildCase{{5, 50, 5}, 0, 0}, BuildCase{{-5, 50, -15}, -10, -20},
                                           BuildCase{{10, 3, 19.99f}, 10, 10},
                                           // Height plays no part: the world is one layer.
                                           BuildCase{{0, 500, 0}, 0, 0}));

TEST_F(LoadChunksTest, BuildChunkKeepsChunksThatExist) {
    Chunk* kept = world->CreateChunk(0, 0, 0);
    LogCapture log;
    // CreateChunk logs an error for a key that is taken, so the empty error log below shows that
    // the existing centre was not requested again.
    streamer->BuildChunk({0, 0, 0});
    EXPECT_EQ(ChunkAt({0, 0, 0}), kept);
    EXPECT_EQ(LoadedKeys().size(), 9u);
    EXPECT_EQ(log.CountOf(LogLevel::Error), 0u);
}

TEST_F(LoadChunksTest, AWalkFromEmptyLoadsTheWholeDisc) {
    // The bound of 400 keeps a walk that never finishes from hanging the test; the assertion after
    // the loop then reports it.
    for (int i = 0; i < 400 && !streamer->doneOnce; ++i) streamer->OnUpdate(0.016f);
    ASSERT_TRUE(streamer->doneOnce);
    for (int i = 0; i < LoadChunks::kChunkPositionCount; ++i) EXPECT_NE(ChunkAt(TableChunk(i)), nullptr) << i;
    // Built in 3 x 3 blocks: far fewer queued positions than table entries.
    EXPECT_LT(streamer->chunkyCount, LoadChunks::kChunkPositionCount / 2);
    EXPECT_EQ(streamer->chunksDone, streamer->chunkyCount);
}

// ---- unloading

struct UnloadCase {
    Vector3 streamer;
    WorldPos chunk;
    bool unloaded;
};

class LoadChunksUnload : public LoadChunksTest, public ::testing::WithParamInterface<UnloadCase> {};

TEST_P(LoadChunksUnload, ChunksFartherThan150UnitsGoOnTheEleventhCallAfterSaving) {
    const UnloadCase& k = GetParam();
    world->CreateChunk(k.chunk.x, k.chunk.y, k.chunk.z);
    world->CreateChunk(0, 0, 0);
    player->SetPosition(k.streamer);
    for (int call = 1; call <= 10; ++call) EXPECT_FALSE(streamer->DeleteChunks()) << call;
    EXPECT_NE(ChunkAt(k.chunk), nullptr);
    EXPECT_TRUE(streamer->DeleteChunks());
    EXPECT_EQ(streamer->timer, 0);
    EXPECT_EQ(ChunkAt(k.chunk) == nullptr, k.unloaded);
    EXPECT_NE(ChunkAt({0, 0, 0}), nullptr);
    if (k.unloaded) {
        // Exactly one save: the chunk at the origin is at most 0.01 units from the streamer, stays
        // loaded and must not be saved.
        ASSERT_EQ(loader.saved.size(), 1u);
        EXPECT_EQ(loader.saved[0], k.chunk);
    } else {
        EXPECT_TRUE(loader.saved.empty());
    }
}

// The limit itself still counts as near. From (0, 0) to (90, 120) is exactly 150, so the chunk
// stays; moving the streamer to z = -0.01 makes it about 150.008, and the chunk goes.
INSTANTIATE_TEST_SUITE_P(Cases, LoadChunksUnload,
                         ::testing::Values(UnloadCase{{0, 40, 0}, {150, 0, 0}, false},
                                           UnloadCase{{-0.01f, 40, 0}, {150, 0, 0}, true},
                                           UnloadCase{{0, 40, 0}, {90, 0, 120}, false},
                                           UnloadCase{{0, 40, -0.01f}, {90, 0, 120}, true},
                                           UnloadCase{{0, 40, 0}, {-160, 0, 0}, true},
                                           // Measured in the horizontal plane only.
                                           UnloadCase{{0, 900, 0}, {10, 0, 0}, false}));

TEST_F(LoadChunksTest, AnUnloadFrameLoadsNothing) {
    // A timer already at framesTillDelete makes the very next call an unload pass, without ten
    // calls before it.
    streamer->timer = LoadChunks::framesTillDelete;
    streamer->OnUpdate(0.016f);
    EXPECT_TRUE(LoadedKeys().empty());
    EXPECT_EQ(streamer->chunkI, 0);
    streamer->OnUpdate(0.016f);
    EXPECT_EQ(LoadedKeys().size(), 9u);
}

TEST_F(LoadChunksTest, WithoutAWorldNothingHappens) {
    streamer->world = nullptr;
    streamer->OnUpdate(0.016f);
    EXPECT_TRUE(world->chunks.empty());
    // The timer has not moved either, so the step ends before the unload countdown.
    EXPECT_EQ(streamer->timer, 0);
}

// ---- the loading screen

class LoadChunksLoadingScreen : public LoadChunksTest {
protected:
    void SetUp() override {
        LoadChunksTest::SetUp();
        SceneObject* screen = host->scene().CreateObject("Loading Screen");
        panel = host->scene().CreateObject("Panel", screen);
        loading = screen->CreateComponent<Loading>();
        loading->loadingPanel = panel;
        // Comes last, once the streamer and the screen with its panel exist.
        ConnectLoadingScreen(*streamer);
    }
    SceneObject* panel = nullptr;
    Loading* loading = nullptr;
};

TEST_F(LoadChunksLoadingScreen, HidesOnceTheFirstPassIsBuiltAndThePanelGoesASecondLater) {
    ASSERT_TRUE(Loading::Showing());
    int frames = 0;
    while (Loading::Showing() && frames < 400) {
        // Sampled before the frame, so the checks below can tell that doneOnce changed during this
        // very frame.
        const bool doneBefore = streamer->doneOnce;
        Stream();
        ++frames;
        if (Loading::Showing()) continue;
        // Hidden on the very frame the first pass ended, with everything queued built.
        EXPECT_FALSE(doneBefore);
        EXPECT_TRUE(streamer->doneOnce);
        EXPECT_EQ(streamer->chunksDone, streamer->chunkyCount);
        EXPECT_TRUE(streamer->buildList.empty());
    }
    ASSERT_FALSE(Loading::Showing());
    EXPECT_GT(streamer->chunkyCount, 0);
    for (int i = 0; i < LoadChunks::kChunkPositionCount; ++i) EXPECT_NE(ChunkAt(TableChunk(i)), nullptr) << i;

    // The panel stays for one second (60 frames of 1/60 s), then goes.
    Stream(58);
    EXPECT_TRUE(panel->activeFlag());
    // 58 and 61 frames bracket the 60 of the delay, which leaves room for rounding in the summed
    // frame times.
    Stream(3);
    EXPECT_FALSE(panel->activeFlag());

    // Later builds are no longer counted.
    const int queued = streamer->chunkyCount, done = streamer->chunksDone;
    // Far from the first disc, so the streamer has to build new chunks while both counters stand
    // still.
    player->SetPosition({400, 40, 0});
    Stream(30);
    EXPECT_NE(ChunkAt({400, 0, 0}), nullptr);
    EXPECT_EQ(streamer->chunkyCount, queued);
    EXPECT_EQ(streamer->chunksDone, done);
}

// The streamer on its own: it raises loadingDone while its screen reads as showing, and
// counts nothing while it does not.
class LoadChunksLoadingDone : public LoadChunksTest {
protected:
    struct Walk {
        int raised = 0;
        // Raises that came while doneOnce was still false; the tests expect none.
        int raisedBeforeDone = 0;
    };
    Walk WalkOnceThenThreeFrames(bool shows) {
        Walk w;
        streamer->loadingShows = [shows] { return shows; };
        streamer->loadingDone.Subscribe([this, &w] {
            ++w.raised;
            if (!streamer->doneOnce) ++w.raisedBeforeDone;
        });
        for (int i = 0; i < 400 && !streamer->doneOnce; ++i) Stream();
        // The loop also ends at its bound of 400 frames, so the finished walk is checked
        // separately.
        EXPECT_TRUE(streamer->doneOnce);
        Stream(3);
        // The handler holds a reference to w, a local of this call, so it must be gone before the
        // function returns.
        streamer->loadingDone.Clear();
        return w;
    }
};

TEST_F(LoadChunksLoadingDone, WhileTheScreenShowsTheBuildsCountAndTheEventFollowsTheFirstWalk) {
    const Walk w = WalkOnceThenThreeFrames(true);
    EXPECT_EQ(w.raisedBeforeDone, 0);
    // Asks for at least one raise, not exactly one, as the screen here goes on reading as showing.
    EXPECT_GT(w.raised, 0);
    EXPECT_GT(streamer->chunkyCount, 0);
    EXPECT_EQ(streamer->chunksDone, streamer->chunkyCount);
}

TEST_F(LoadChunksLoadingDone, WithoutAScreenNothingCountsAndNothingIsRaised) {
    const Walk w = WalkOnceThenThreeFrames(false);
    EXPECT_EQ(w.raised, 0);
    // Queued positions are still counted without a screen; it is the count of finished builds that
    // stays at zero.
    EXPECT_GT(streamer->chunkyCount, 0);
    EXPECT_EQ(streamer->chunksDone, 0);
}

TEST_F(LoadChunksLoadingScreen, ADisabledScreenIsNotHidden) {
    loading->SetEnabled(false);
    for (int i = 0; i < 400 && !streamer->doneOnce; ++i) Stream();
    // Two more frames give a late hide the chance to show itself before the checks.
    Stream(2);
    EXPECT_TRUE(Loading::Showing());
    EXPECT_TRUE(panel->activeFlag());
}

}  // namespace
}  // namespace emberloft::test
