// The chunk table, chunk creation and destruction, writes across borders and the position types.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "VoxelFixture.h"
#include "platform/core/Log.h"
#include "world/BlockAir.h"
#include "world/ChunkSources.h"
#include "world/Vector3Int.h"
#include "world/WorldPos.h"

namespace emberloft::test {
namespace {

using VmVoxel::Chunk;

// The hash is x * 1619 ^ y * 31337 ^ z * 6971 in signed 32-bit arithmetic that wraps. For x =
// 2,000,000 the product 3,238,000,000 exceeds the range, and taking off 4,294,967,296 leaves
// -1,056,967,296.
TEST(WorldPosTest, HashesWrapIn32Bits) {
    struct Case {
        WorldPos p;
        std::int32_t hash;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0},
        {{1, 0, 0}, 1619},
        {{0, 1, 0}, 31337},
        {{0, 0, 1}, 6971},
        {{1, 1, 1}, 1619 ^ 31337 ^ 6971},
        {{-1, 0, 0}, -1619},
        {{2000000, 0, 0}, -1056967296},  // 3,238,000,000 wrapped
        {{0, 100000, 0}, -1161267296},   // 3,133,700,000 wrapped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << "," << c.p.z);
        EXPECT_EQ(c.p.GetHashCode(), c.hash);
        // The value passes through an unsigned 32-bit type first, so a negative hash is not
        // sign-extended where size_t is wider: -1619 becomes 4,294,965,677.
        EXPECT_EQ(std::hash<WorldPos>{}(c.p), static_cast<std::size_t>(static_cast<std::uint32_t>(c.hash)));
        // Both position types must give the same hash for the same coordinates.
        EXPECT_EQ(Vector3Int(c.p.x, c.p.y, c.p.z).GetHashCode(), c.hash);
    }
    EXPECT_EQ(WorldPos::X_PRIME, 1619);
    EXPECT_EQ(WorldPos::Y_PRIME, 31337);
    EXPECT_EQ(WorldPos::Z_PRIME, 6971);
}

TEST(WorldPosTest, EqualWhenAllThreeMatchAndUsableAsKey) {
    EXPECT_EQ(WorldPos(1, 2, 3), WorldPos(1, 2, 3));
    EXPECT_NE(WorldPos(1, 2, 3), WorldPos(1, 2, 4));
    EXPECT_NE(WorldPos(1, 2, 3), WorldPos(3, 2, 1));
    std::unordered_map<WorldPos, int> m;
    // These two keys share one hash, -77684: 16190 ^ -69710 equals -16190 ^ 69710. The map can
    // therefore tell them apart by equality alone, which makes them a sharper test than two
    // arbitrary positions.
    m[{10, 0, -10}] = 5;
    m[{-10, 0, 10}] = 6;
    EXPECT_EQ(m.at({10, 0, -10}), 5);
    EXPECT_EQ(m.at({-10, 0, 10}), 6);
}

TEST(Vector3IntTest, AddsComparesAndPrints) {
    const Vector3Int a(1, -2, 3), b(10, 20, -30);
    EXPECT_EQ(a + b, Vector3Int(11, 18, -27));
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == Vector3Int(1, -2, 3));
    EXPECT_EQ(a.ToString(), "(1, -2, 3)");
    // Addition wraps as well: the largest int plus one gives the smallest. That value is written
    // as -2147483647 - 1 because 2147483648 does not fit an int literal.
    EXPECT_EQ(Vector3Int(2147483647, 0, 0) + Vector3Int(1, 0, 0), Vector3Int(-2147483647 - 1, 0, 0));
}

/// Records what CreateChunk / DestroyChunk / SaveAll hand over, and when.
struct Recorder : ChunkGenerator, ChunkLoader {
    World* world = nullptr;
    // One list serves both interfaces, so it also shows the order between generator and loader
    // calls.
    std::vector<std::string> calls;
    // Both this block and the next are placed by ChunkGen. The recorder keeps shared ownership so
    // that a test can read their changed flags afterwards.
    std::shared_ptr<Block> generated = std::make_shared<Block>();
    std::shared_ptr<Block> loaded = std::make_shared<Block>();
    void ChunkGen(Chunk& c) override {
        calls.push_back("gen");
        // Registered, placed and owned already.
        EXPECT_EQ(world->GetChunk(c.worldPos.x, 0, c.worldPos.z), &c);
        EXPECT_EQ(c.world.Get(), world);
        // Goes through the chunk's own SetBlock, so CreateChunk has to clear the changed mark of
        // these blocks between this call and Load.
        c.SetBlock(1, 1, 1, generated);
        c.SetBlock(2, 2, 2, loaded);
        // A generator keeps the column bounds itself.
        c.BlockHeights[1][1] = 1;
        c.BlockHeights[2][2] = 2;
        c.maxHeight = 2;
    }
    bool Load(Chunk& c) override {
        calls.push_back("load");
        // In tests that use the recorder as a loader only, ChunkGen never runs and the generated
        // block is in no chunk, so there is nothing to check.
        if (world->generator == this) {
            EXPECT_FALSE(generated->changed);  // unchanged before the overlay
        }
        auto mine = std::make_shared<Block>();
        c.SetBlock(3, 3, 3, mine);
        c.BlockHeights[3][3] = 3;
        overlay = mine;
        return true;
    }
    bool SaveChunk(Chunk& c) override {
        // Only x is written down, so tests that tell saves apart need chunks with different x.
        calls.push_back("save " + std::to_string(c.worldPos.x));
        return c.worldPos.x != failAt;
    }
    // The block that Load placed last, kept so a test can see that its changed flag survived.
    std::shared_ptr<Block> overlay;
    // The x of the chunk whose save is to fail. The default, 1 << 30, matches no chunk made here.
    int failAt = 1 << 30;
};

class WorldTest : public VoxelTest {};

// Rounding down matters below zero: x = -11 belongs to the chunk at -20, while truncation would
// give -10. Layers are 70 high, so y = 69 is in layer 0, y = 70 in the next and y = -1 in the one
// at -70. ChunkOrigin gives an origin even where no chunk is loaded, and GetChunk then returns
// null.
TEST_F(WorldTest, GetChunkUsesFloorDivision) {
    Chunk* origin = world->CreateChunk(0, 0, 0);
    Chunk* sw = world->CreateChunk(-10, 0, -10);
    struct Case {
        int x, y, z;
        WorldPos origin;
        Chunk* expect;
    };
    const Case cases[] = {
        {-1, 0, -1, {-10, 0, -10}, sw}, {9, 69, 9, {0, 0, 0}, origin}, {0, 70, 0, {0, 70, 0}, nullptr},
        {0, 0, 0, {0, 0, 0}, origin},   {-10, 5, -10, {-10, 0, -10}, sw}, {-11, 0, 0, {-20, 0, 0}, nullptr},
        {10, 0, 9, {10, 0, 0}, nullptr}, {5, -1, 5, {0, -70, 0}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
        EXPECT_EQ(World::ChunkOrigin(c.x, c.y, c.z), c.origin);
        EXPECT_EQ(world->GetChunk(c.x, c.y, c.z), c.expect);
    }
}

TEST_F(WorldTest, CreateChunkRunsItsStepsInOrder) {
    Recorder rec;
    rec.world = world;
    // The same object plays both roles, which is what lets its list prove that generating comes
    // before loading.
    world->generator = &rec;
    world->loader = &rec;
    Chunk* c = world->CreateChunk(20, 0, -30);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"gen", "load"}));
    EXPECT_EQ(c->worldPos, WorldPos(20, 0, -30));
    EXPECT_EQ(c->sceneObject()->position(), Vector3(20, 0, -30));
    EXPECT_EQ(world->chunks.at({20, 0, -30}).Get(), c);
    // The generator's blocks end up unchanged, while the loader's block keeps its mark. Marking
    // after Load instead would wipe out the difference.
    EXPECT_FALSE(rec.generated->changed);
    EXPECT_FALSE(rec.loaded->changed);
    EXPECT_TRUE(rec.overlay->changed);  // laid over after the marking
    EXPECT_TRUE(c->update);             // the first per-frame step builds the meshes
    // Creation does not build the meshes itself; one host frame has to pass before there are
    // vertices to find.
    Frames(1);
    EXPECT_FALSE(OpaqueMesh(c).vertices().empty());
}

TEST_F(WorldTest, CreateChunkWithoutSourcesOrTemplateStillWorks) {
    Chunk* c = world->CreateChunk(0, 0, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->FindComponent<MeshRenderer>(), nullptr);
    EXPECT_NE(c->FindComponent<MeshCollider>(), nullptr);
    // A second chunk at the same key is refused, keeping the first.
    LogCapture log;
    EXPECT_EQ(world->CreateChunk(0, 0, 0), c);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "World:"));
    EXPECT_EQ(world->chunks.size(), 1u);
}

/// What a chunk holds before anything is generated, loaded or built into it.
void ExpectFreshChunk(const Chunk& c) {
    // Counts the filled cells and non-zero heights first, so a failure is reported as one number
    // and not once per cell.
    std::size_t cells = 0, heights = 0;
    for (const auto& plane : c.blocks)
        for (const auto& row : plane)
            for (const auto& b : row) cells += b != nullptr;
    for (const auto& row : c.BlockHeights)
        for (int h : row) heights += h != 0;
    EXPECT_EQ(cells, 0u);
    EXPECT_EQ(heights, 0u);
    // Starts as true although nothing is built yet: the streamer queues chunks whose flag is
    // false, so a new chunk must not look unfinished to it.
    EXPECT_TRUE(c.rendered);
    EXPECT_FALSE(c.update);
    EXPECT_FALSE(c.updateFromUser);
    EXPECT_FALSE(c.hadTransparency);
    EXPECT_FALSE(c.hadNoWalkTransparency);
    EXPECT_FALSE(c.hadWater);
    EXPECT_EQ(c.maxHeight, 0);
    EXPECT_EQ(c.chunksPerFrame, 100);
    EXPECT_TRUE(c.enabled());
    EXPECT_EQ(c.rebuildSides(), nullptr);
    EXPECT_FALSE(c.waterChunk || c.transparentChunk || c.transparentNoWalkChunk);
    EXPECT_FALSE(c.filter || c.col || c.waterFilter || c.transparentFilter || c.transparentNoWalkFilter ||
                 c.transparentNoWalkCollider);
}

// The chunk templates default-initialise the chunk (its cells are not zero-filled twice),
// so every member has to start from its own initialiser: shown over dirty memory.
TEST_F(WorldTest, ChunksStartEmptyWithoutAZeroFill) {
    void* raw = ::operator new(sizeof(Chunk));
    // A non-zero pattern, so a member without an initialiser shows up as garbage and not as a zero
    // that happens to be right.
    std::memset(raw, 0xA5, sizeof(Chunk));
    // Written without parentheses on purpose: with them, the language may zero the memory first,
    // and a missing initialiser would go unnoticed.
    Chunk* c = new (raw) Chunk;
    {
        SCOPED_TRACE("default-initialised over dirty memory");
        ExpectFreshChunk(*c);
        EXPECT_EQ(c->worldPos, WorldPos());
        EXPECT_EQ(c->world.Get(), nullptr);
        EXPECT_FALSE(c->waterChunkTemplate || c->transparentChunkTemplate || c->transparentNoWalkChunkTemplate);
    }
    // An object made by placement new is ended by an explicit destructor call, after which the raw
    // memory goes back to the operator that supplied it.
    c->~Chunk();
    ::operator delete(raw);

    // And as the world makes them, sub-object templates set but nothing built yet.
    SCOPED_TRACE("from the default template");
    // No generator or loader is set, so nothing writes a block and update is still false, unlike
    // in the test where both are present.
    Chunk* made = world->CreateChunk(30, 0, 30);
    ASSERT_NE(made, nullptr);
    ExpectFreshChunk(*made);
    EXPECT_TRUE(made->waterChunkTemplate && made->transparentChunkTemplate && made->transparentNoWalkChunkTemplate);
}

/// Counts the copies made of a template factory that holds it.
struct CopyCount {
    int* copies;
    explicit CopyCount(int* c) : copies(c) {}
    // Declaring a copy constructor suppresses the implicit move, so moving a holder of this type
    // counts as a copy too.
    CopyCount(const CopyCount& o) : copies(o.copies) { ++*copies; }
    CopyCount& operator=(const CopyCount&) = delete;
};

TEST_F(WorldTest, CreateChunkUsesTheSceneTemplate) {
    int built = 0;
    world->chunkTemplate = {"Test/Chunk", [&built](SceneObject& o) {
                                ++built;
                                // A custom template still has to supply the Chunk; calling the
                                // default one does that and leaves just the tag as a difference.
                                World::DefaultChunkTemplate(o);
                                o.SetTag("ChunkFromTemplate");
                            }};
    Chunk* c = world->CreateChunk(0, 0, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(c->sceneObject()->tag(), "ChunkFromTemplate");
    // The object is named by the world and does not take over the template's name, Test/Chunk.
    EXPECT_EQ(c->sceneObject()->name(), "Chunk");

    // The template is used in place: what its factory holds is not cloned per chunk.
    int copies = 0;
    world->chunkTemplate = {"Test/Chunk", [hold = CopyCount(&copies)](SceneObject& o) {
                                (void)hold;
                                World::DefaultChunkTemplate(o);
                            }};
    // Storing the factory in the template may copy the counter already, so counting starts again
    // here and covers the three creations alone.
    copies = 0;
    for (int x = 10; x <= 30; x += 10) ASSERT_NE(world->CreateChunk(x, 0, 0), nullptr);
    EXPECT_EQ(copies, 0);

    // A template without a Chunk is an error, and nothing is registered.
    world->chunkTemplate = {"Test/NoChunk", [](SceneObject&) {}};
    LogCapture log;
    EXPECT_EQ(world->CreateChunk(40, 0, 0), nullptr);
    // The failed creation must leave no entry behind, or later lookups would find a position
    // without a usable chunk.
    EXPECT_EQ(world->GetChunk(40, 0, 0), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "carries no Chunk"));
}

TEST_F(WorldTest, DestroyChunkSavesReleasesAndForgets) {
    Recorder rec;
    rec.world = world;
    world->loader = &rec;
    Chunk* c = world->CreateChunk(10, 0, 0);
    int destroyed = 0;
    // The recorder's Load has already placed a block at (3, 3, 3). This one reports its OnDestroy
    // calls through the counter.
    Put(c, 4, 4, 4, std::make_shared<SpyBlock>(&destroyed));
    // Builds the meshes at once, without waiting for a frame, so there is something for the
    // destruction to clear.
    c->UpdateChunkFromUser();
    ObjectRef<Chunk> ref = c;
    Mesh& mesh = OpaqueMesh(c);
    // Holds on to the mesh, so its vertices can still be read once the chunk has been destroyed.
    auto keepMesh = c->FindComponent<MeshRenderer>()->mesh;
    ASSERT_FALSE(mesh.vertices().empty());

    world->DestroyChunk(0, 0, 0);  // nothing there: nothing happens
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"load"}));

    world->DestroyChunk(10, 0, 0);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"load", "save 10"}));
    EXPECT_EQ(world->GetChunk(10, 0, 0), nullptr);
    EXPECT_TRUE(keepMesh->vertices().empty());
    // Still allowed to use c: the object itself lasts until the host runs its next frame, and only
    // then does the reference below turn empty.
    EXPECT_EQ(MainCollider(c)->TriangleCount(), 0u);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(destroyed, 0);  // blocks are not told
}

TEST_F(WorldTest, SaveAllSavesEveryLoadedChunk) {
    Recorder rec;
    rec.world = world;
    world->CreateChunk(0, 0, 0);
    world->CreateChunk(10, 0, 0);
    EXPECT_TRUE(world->SaveAll());  // no loader: nothing to do
    // Set after both chunks exist, so the list holds saves and no loads.
    world->loader = &rec;
    EXPECT_TRUE(world->SaveAll());
    ASSERT_EQ(rec.calls.size(), 2u);
    // The order of saving is left open, so each entry is searched for and the list is not compared
    // as a whole.
    EXPECT_NE(std::find(rec.calls.begin(), rec.calls.end(), "save 0"), rec.calls.end());
    EXPECT_NE(std::find(rec.calls.begin(), rec.calls.end(), "save 10"), rec.calls.end());

    // One chunk that cannot be saved fails the whole save, yet every other chunk is still saved.
    rec.calls.clear();
    // Makes the save of the chunk at x = 0 fail; both saves must still be attempted.
    rec.failAt = 0;
    EXPECT_FALSE(world->SaveAll());
    EXPECT_EQ(rec.calls.size(), 2u);
}

TEST_F(WorldTest, ReadsAndWritesWhereNothingIsLoaded) {
    auto a = world->GetBlock(50, 5, 50);
    EXPECT_NE(dynamic_cast<BlockAir*>(a.get()), nullptr);
    // The first result is still held in a, so a new block cannot reuse its address and the
    // comparison is meaningful.
    EXPECT_NE(world->GetBlock(50, 5, 50), a);  // fresh each time
    world->SetBlock(50, 5, 50, std::make_shared<Block>());
    world->SetBlockFromUser(50, 5, 50, std::make_shared<Block>());
    // Both writes are dropped; writing to a place without a chunk must not create one.
    EXPECT_TRUE(world->chunks.empty());
}

TEST_F(WorldTest, WritesGoToLocalCells) {
    Chunk* c = world->CreateChunk(-10, 0, -10);
    auto b = std::make_shared<Block>();
    world->SetBlock(-1, 7, -3, b);
    // The local cell is the world position minus the chunk origin: -1 - (-10) = 9 and -3 - (-10) =
    // 7, with y unchanged.
    EXPECT_EQ(c->blocks[9][7][7], b);
    EXPECT_EQ(world->GetBlock(-1, 7, -3), b);
    EXPECT_EQ(world->PeekBlock(-1, 7, -3), b.get());

    auto p = std::make_shared<Block>();
    // Reset so that the bound of at least 30 checked below must come from this write.
    c->maxHeight = 0;
    world->SetBlockFromUser(-4, 30, -8, p);
    EXPECT_EQ(c->blocks[6][30][2], p);
    EXPECT_GE(c->maxHeight, 30);
    EXPECT_GE(c->BlockHeights[6][2], 30);
    EXPECT_TRUE(c->updateFromUser);
}

TEST_F(WorldTest, WritesFlagTheNeighboursThatShareTheFace) {
    // A column of two layers so the cell below and above a border exist too.
    Chunk* centre = world->CreateChunk(0, 0, 0);
    Chunk* west = world->CreateChunk(-10, 0, 0);
    Chunk* east = world->CreateChunk(10, 0, 0);
    Chunk* south = world->CreateChunk(0, 0, -10);
    Chunk* north = world->CreateChunk(0, 0, 10);
    Chunk* above = world->CreateChunk(0, 70, 0);
    std::vector<Chunk*> all = {centre, west, east, south, north, above};
    struct Case {
        int x, y, z;
        std::vector<Chunk*> flagged;  // neighbours only
    };
    // A write flags the neighbours across the faces its cell touches: x = 0 touches west, x = 9
    // east, z = 0 south, z = 9 north, and y = 69 the layer above. The corner cell (9, 69, 9)
    // touches three of them at once.
    const Case cases[] = {
        {0, 5, 5, {west}},
        {5, 5, 5, {}},
        {9, 5, 5, {east}},
        {5, 5, 0, {south}},
        {5, 5, 9, {north}},
        {0, 5, 0, {west, south}},
        {9, 69, 9, {east, north, above}},
        {5, 0, 5, {}},  // nothing below the world
    };
    for (bool fromUser : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (fromUser ? "user " : "") << c.x << "," << c.y << "," << c.z);
            // Flags stay set after a write, so both kinds are cleared before each case or an
            // earlier case would show through.
            for (Chunk* ch : all) ch->update = ch->updateFromUser = false;
            if (fromUser)
                world->SetBlockFromUser(c.x, c.y, c.z, std::make_shared<BlockAir>());
            else
                world->SetBlock(c.x, c.y, c.z, std::make_shared<BlockAir>());
            // The chunk that holds the cell is flagged in every case, even when the cell touches
            // no border.
            EXPECT_TRUE(fromUser ? centre->updateFromUser : centre->update);
            for (Chunk* ch : all) {
                if (ch == centre) continue;
                const bool expected = std::find(c.flagged.begin(), c.flagged.end(), ch) != c.flagged.end();
                EXPECT_EQ(fromUser ? ch->updateFromUser : ch->update, expected) << "chunk at " << ch->worldPos.x
                                                                                  << "," << ch->worldPos.y << ","
                                                                                  << ch->worldPos.z;
                // The two kinds of write must not mix: a neighbour reached by one must not carry
                // the flag of the other.
                EXPECT_FALSE(fromUser ? ch->update : ch->updateFromUser);
            }
        }
    }
}

TEST_F(WorldTest, UpdateIfEqualFlagsOnlyOnEquality) {
    Chunk* c = world->CreateChunk(0, 0, 0);
    c->update = c->updateFromUser = false;
    // The first two arguments are compared, and the position picks the chunk to flag. Here 1 and 2
    // differ, so neither variant may touch the chunk that holds (3, 3, 3).
    world->UpdateIfEqual(1, 2, {3, 3, 3});
    world->UpdateIfEqualFromUser(1, 2, {3, 3, 3});
    EXPECT_FALSE(c->update);
    EXPECT_FALSE(c->updateFromUser);
    world->UpdateIfEqual(2, 2, {3, 3, 3});
    EXPECT_TRUE(c->update);
    EXPECT_FALSE(c->updateFromUser);
    // The plain call above left this flag false, so it can only have been set by the user variant.
    world->UpdateIfEqualFromUser(4, 4, {3, 3, 3});
    EXPECT_TRUE(c->updateFromUser);
    world->UpdateIfEqual(0, 0, {30, 3, 3});  // no chunk there: nothing
}

}  // namespace
}  // namespace emberloft::test
