// The shaped kinds' meshes and the objects they place: stairs and half roof, plants,
// torches, wall torch, ladder, doors and trapdoor.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blocks/BlockBluebell.h"
#include "blocks/BlockCorn.h"
#include "blocks/BlockCrabGrass.h"
#include "blocks/BlockDaffodil.h"
#include "blocks/BlockDaisy.h"
#include "blocks/BlockDoor.h"
#include "blocks/BlockDoorBlue.h"
#include "blocks/BlockDoorGreen.h"
#include "blocks/BlockDoorPink.h"
#include "blocks/BlockDoorPurple.h"
#include "blocks/BlockDoorYellow.h"
#include "blocks/BlockFairyFlower.h"
#include "blocks/BlockFlower.h"
#include "blocks/BlockHalfRoof.h"
#include "blocks/BlockLadder.h"
#include "blocks/BlockRose.h"
#include "blocks/BlockSeaweed.h"
#include "blocks/BlockSeaweedFish.h"
#include "blocks/BlockSeaweedSeahorse.h"
#include "blocks/BlockStairs.h"
#include "blocks/BlockTorch.h"
#include "blocks/BlockTorchWall.h"
#include "blocks/BlockTrapdoor.h"
#include "blocks/BlockWheat.h"
#include "blocks/PlacementYaw.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "support/HostFixture.h"
#include "world/BlockAir.h"
#include "world/Chunk.h"
#include "world/Vector3Int.h"
#include "world/World.h"

namespace emberloft::test {
namespace {

using D = Block::Direction;
using VmVoxel::Chunk;

// Every face is expected to bring four vertices of its own, shared with no other face, so the face
// count is a plain division. The stairs' 14 faces come out of 56 vertices. A stray vertex would be
// lost in the integer division, so tests that care about positions check the corners as well.
std::size_t Quads(const MeshData& m) { return m.vertices.size() / 4; }

// The tolerance absorbs the rounding left by cosines, sines and quaternion turns. The checks are
// non-fatal, so one call can report a wrong x, y and z together.
void ExpectNear(const Vector3& got, const Vector3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

/// The texture coordinates of a whole atlas tile, corner by corner (as a face gets them).
std::array<Vector2, 4> TileUVs(Block::Tile t) {
    // Tile rows count from the top of a 60 by 60 atlas while v grows from the bottom, hence 59 -
    // t.y. Tile {1, 14} gives L = 1/60 and B = 45/60 = 0.75. The four corners start at the lower
    // right and go up, left and down, which has to match the corner order of the mesh faces.
    const float ts = 1.0f / 60.0f, L = float(t.x) * ts, B = float(59 - t.y) * ts;
    return {Vector2{L + ts, B}, Vector2{L + ts, B + ts}, Vector2{L, B + ts}, Vector2{L, B}};
}
// Corners are found by position: quad 4 owns entries 16 to 19. The caller must have checked the
// quad count first, because nothing here guards the index into uv.
void ExpectQuadTile(const MeshData& m, std::size_t quad, Block::Tile t) {
    const auto uvs = TileUVs(t);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(m.uv[quad * 4 + i].x, uvs[i].x, 1e-6f) << "quad " << quad << " corner " << i;
        EXPECT_NEAR(m.uv[quad * 4 + i].y, uvs[i].y, 1e-6f) << "quad " << quad << " corner " << i;
    }
}

/// A rotation by deg about the vertical axis, written out: +z turns toward +x.
Vector3 Turn(float deg, const Vector3& p) {
    // At 90 degrees c is 0 and s is 1, so (0, 0, 1) becomes (1, 0, 0) and (1, 0, 0) becomes (0, 0,
    // -1). Writing the formula out keeps the expected values independent of the quaternion turn
    // that the blocks use.
    const float r = deg * 3.14159265358979f / 180.0f, c = std::cos(r), s = std::sin(r);
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

// --- stairs

struct StairQuad {
    // The direction names the face before any turn and selects its tile, so it doesn't tell which
    // way the face points afterwards. The corners are relative to the cell's centre.
    D tile;
    Vector3 corners[4];
};
// These cut the unit cell into thirds from -0.5 to 0.5, giving three steps each 1/3 high and 1/3
// deep. B and C have no exact float value, which is why positions are compared with a tolerance.
constexpr float A = -0.5f, B = -1.0f / 6.0f, C = 1.0f / 6.0f, E = 0.5f;
// The unrotated stairs, quad by quad in the order they are added (the down face is the
// plain cube's, never turned).
const StairQuad kStairQuads[] = {
    {D::up, {{A, B, B}, {E, B, B}, {E, B, A}, {A, B, A}}},
    {D::up, {{A, C, C}, {E, C, C}, {E, C, B}, {A, C, B}}},
    {D::up, {{A, E, E}, {E, E, E}, {E, E, C}, {A, E, C}}},
    {D::down, {{A, A, A}, {E, A, A}, {E, A, E}, {A, A, E}}},
    {D::north, {{E, A, E}, {E, E, E}, {A, E, E}, {A, A, E}}},
    {D::east, {{E, A, A}, {E, B, A}, {E, B, E}, {E, A, E}}},
    {D::east, {{E, B, B}, {E, C, B}, {E, C, E}, {E, B, E}}},
    {D::east, {{E, C, C}, {E, E, C}, {E, E, E}, {E, C, E}}},
    {D::south, {{A, A, A}, {A, B, A}, {E, B, A}, {E, A, A}}},
    {D::south, {{A, B, B}, {A, C, B}, {E, C, B}, {E, B, B}}},
    {D::south, {{A, C, C}, {A, E, C}, {E, E, C}, {E, C, C}}},
    {D::west, {{A, A, E}, {A, B, E}, {A, B, A}, {A, A, A}}},
    {D::west, {{A, B, E}, {A, C, E}, {A, C, B}, {A, B, B}}},
    {D::west, {{A, C, E}, {A, E, E}, {A, E, C}, {A, C, C}}},
};

// Both kinds share one geometry and differ in their tile strip alone, so one table serves for
// eight builds: two kinds in four quarter turns.
TEST(StairsMesh, CornersAreTheCellPlusTheTurnedCornerAndTilesFollowTheFaceOperation) {
    struct Kind {
        const char* name;
        std::function<std::shared_ptr<BlockStairs>()> make;
        Block::Tile strip;
    };
    const Kind kinds[] = {{"stairs", [] { return std::make_shared<BlockStairs>(); }, {0, 7}},
                          {"half roof", [] { return std::make_shared<BlockHalfRoof>(); }, {0, 8}}};
    for (const Kind& k : kinds)
        for (int yRot : {0, 90, 180, 270}) {
            SCOPED_TRACE(testing::Message() << k.name << " yRot " << yRot);
            auto s = k.make();
            s->yRot = yRot;  // the build turns the quaternion itself
            MeshData m;
            m.useRenderDataForCol = false;
            // No chunk is passed, so the shape can't depend on neighbours here: all 14 faces must
            // come out for a lone pair of block and cell.
            s->BlockData(nullptr, 3, 7, 2, m);
            // Fatal on purpose: the loop below indexes vertices and texture coordinates by quad
            // and would run past the end of a shorter mesh.
            ASSERT_EQ(Quads(m), std::size(kStairQuads));
            const Vector3 cell{3, 7, 2};
            for (std::size_t q = 0; q < std::size(kStairQuads); ++q) {
                const StairQuad& sq = kStairQuads[q];
                for (std::size_t i = 0; i < 4; ++i) {
                    // The corner is turned about the cell's centre first and moved to the cell
                    // afterwards; the other order would swing it around the chunk's origin. For
                    // yRot 90, quad 4 starts at (0.5, -0.5, 0.5), turns to (0.5, -0.5, -0.5) and
                    // lands at (3.5, 6.5, 1.5). The down face skips the turn.
                    const Vector3 want = cell + (sq.tile == D::down ? sq.corners[i] : Turn(float(yRot), sq.corners[i]));
                    ExpectNear(m.vertices[q * 4 + i], want, "corner");
                }
                // The tile goes by the direction in the table, not by where the face ends up, so a
                // turned wall keeps its picture.
                ExpectQuadTile(m, q, Block::StripTile(k.strip, sq.tile));
            }
            // Everything drawn also collides, exactly as drawn.
            EXPECT_EQ(m.colliderVertices, m.vertices);
            EXPECT_EQ(m.colliderTriangles, m.triangles);
        }
}

// Whatever shortcut a build takes for the normals of the turned shape, they are, to
// the bit, what the mesh works out from the corners: in every turn (an odd angle
// included) and in cells near and far from the chunk's origin.
TEST(StairsMesh, NormalsAreExactlyThoseOfTheCornersInEveryTurnAndCell) {
    // The cells differ in size of coordinate because adding a large offset rounds the corners more
    // coarsely: near 255 neighbouring floats are about 0.000015 apart, near 3 far less. Normals
    // worked out from such corners can differ in their last bits from cell to cell, so a value
    // precomputed per turn is not automatically the same.
    const Vector3Int cells[] = {{0, 0, 0}, {3, 7, 2}, {9, 127, 9}, {0, 255, 5}, {-1, 40, 10}};
    for (int yRot : {0, 90, 180, 270, 45})
        for (const Vector3Int& c : cells) {
            SCOPED_TRACE(testing::Message() << "yRot " << yRot << " cell " << c.x << "," << c.y << "," << c.z);
            BlockStairs s;
            s.yRot = yRot;
            MeshData m;
            s.BlockData(nullptr, c.x, c.y, c.z, m);
            ASSERT_EQ(Quads(m), std::size(kStairQuads));
            ASSERT_TRUE(m.NormalsComplete());
            std::vector<Vector3> want(m.vertices.size());
            // The expected normals are recomputed from the vertices the build produced, rounding
            // included, and not from the ideal shape in the table.
            Mesh::SeparateQuadNormals(m.vertices.data(), want.data(), want.size());
            // Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 are equal as
            // numbers but differ here. It stops at the first mismatch, since one bad normal
            // usually comes with many.
            for (std::size_t i = 0; i < want.size(); ++i)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(m.normals[i][k]), std::bit_cast<std::uint32_t>(want[i][k]))
                        << "vertex " << i << " axis " << k;
        }
}

// The unturned back wall lies at z = 0.5 and a quarter turn carries it to x = 0.5. Quad 0, the
// lowest tread, spans z from -0.5 to -1/6 and so ends up at x from -0.5 to -1/6, all below zero in
// cell 0.
TEST(StairsMesh, TurnedAQuarterTheBackWallFacesEastButKeepsTheNorthTile) {
    BlockStairs s;
    s.yRot = 90;
    MeshData m;
    s.BlockData(nullptr, 0, 5, 0, m);
    for (std::size_t i = 16; i < 20; ++i) EXPECT_NEAR(m.vertices[i].x, 0.5f, 1e-5f);  // quad 4: the back wall
    ExpectQuadTile(m, 4, Block::StripTile(Atlas::Gravel, D::north));
    // The lowest tread now lies on the west side: the steps climb toward +x.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_LT(m.vertices[i].x, 0.0f);
}

// --- a world with one empty chunk and stand-in models

class ShapedWorldTest : public HostTest {
protected:
    // Every model path gets a template that does nothing but tag its root with the path. A test
    // can then read from the tag which model a block asked for, without loading real assets.
    void SetUp() override {
        HostTest::SetUp();
        for (const char* path : kModelPaths) {
            // The callback keeps its own copy of the string, as it runs later, when a block
            // instantiates the template.
            const std::string p = path;
            Resources::RegisterTemplate(p, [p](SceneObject& root) { root.SetTag(p); });
        }
        world = host->scene().CreateObject("World")->CreateComponent<World>();
        chunk = world->CreateChunk(0, 0, 0);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use chunk
        // without checking it.
        ASSERT_NE(chunk, nullptr);
    }
    // Templates and the yaw hook are global and would leak into the next test. The hook matters
    // most: one test installs a lambda that refers to its own local table, which is gone once that
    // test returns.
    void TearDown() override {
        for (const char* path : kModelPaths) Resources::UnregisterTemplate(path);
        PlacementYaw::playerYaw = nullptr;
        HostTest::TearDown();
    }
    // Stores the block directly, without the user's path through SetBlockFromUser, and raises the
    // height records itself. Put never lowers them, so they may stay high after a test empties a
    // cell with StoreCell; nothing is rebuilt until the test asks for it.
    void Put(int x, int y, int z, std::shared_ptr<Block> b) {
        chunk->StoreCell(x, y, z, std::move(b));
        chunk->BlockHeights[x][z] = std::max(chunk->BlockHeights[x][z], y);
        chunk->maxHeight = std::max(chunk->maxHeight, y);
    }
    // The block needn't be stored in the chunk: its neighbours are looked up around the given
    // cell. A build isn't free of side effects, though, since blocks with a model or flame hang
    // their object on the chunk while their mesh is made.
    MeshData Build(Block& b, int x, int y, int z) {
        MeshData m;
        b.BlockData(chunk, x, y, z, m);
        return m;
    }
    /// The chunk object's children with that name.
    std::vector<SceneObject*> Holders(const std::string& name) const {
        // Returns all matches among the direct children, so a size of 1 also proves that a second
        // build didn't add a duplicate. Names are compared exactly, upper and lower case included.
        std::vector<SceneObject*> out;
        SceneObject* o = chunk->sceneObject();
        for (std::size_t i = 0; i < o->childCount(); ++i)
            if (o->GetChild(i)->name() == name) out.push_back(o->GetChild(i));
        return out;
    }
    // Gives null for a missing holder as well as for one without children, so callers can assert
    // on the result alone.
    static SceneObject* Model(SceneObject* holder) { return holder && holder->childCount() ? holder->GetChild(0) : nullptr; }

    // SetUp and TearDown both walk this list, which keeps registering and unregistering in step. A
    // block with a new model path needs an entry here before its tests can recognise the model.
    static constexpr const char* kModelPaths[] = {
        "Objects/Flame",     "Objects/WallTorch",  "Objects/Ladder",     "Objects/Door",
        "Objects/DoorBlue",  "Objects/DoorGreen",  "Objects/DoorPink",   "Objects/DoorPurple",
        "Objects/DoorYellow", "Objects/Trapdoor",  "Particles/Fairy",    "Particles/Fish",
        "Particles/Seahorse"};
    World* world = nullptr;
    Chunk* chunk = nullptr;
};

// Stairs never hide a face, neither their own nor a neighbour's. In the full rebuild the stone
// lies against the west stairs, and still the chunk holds 14 + 14 + 6 = 34 faces, or 136 vertices.
TEST_F(ShapedWorldTest, TwoStairsSideBySideDrawTheirTouchingFaces) {
    auto west = std::make_shared<BlockStairs>(), east = std::make_shared<BlockStairs>();
    Put(2, 5, 2, west);
    Put(3, 5, 2, east);
    const MeshData w = Build(*west, 2, 5, 2);
    EXPECT_EQ(Quads(w), 14u);
    // A plain block beside the stairs keeps its face toward them.
    auto stone = std::make_shared<Block>();
    Put(2, 5, 3, stone);
    const MeshData s = Build(*stone, 2, 5, 3);
    EXPECT_EQ(Quads(s), 6u);  // the stairs are not solid: the face toward them shows
    chunk->UpdateChunkFromUser();
    EXPECT_EQ(chunk->FindComponent<MeshRenderer>()->mesh->vertices().size(), (14u + 14u + 6u) * 4u);
}

// --- plants

struct PlantCase {
    // The name must equal what ClassName() returns, since the test compares them and doesn't just
    // print it. The side tile is expected on all four quads.
    const char* name;
    std::function<std::shared_ptr<Block>()> make;
    Block::Tile side;
    bool flammable;
};
// The seaweeds and the wheat are the entries that don't burn. Kinds with a decoration share the
// tile of their plain form: the fairy flower looks like the flower, and all three seaweeds use {5,
// 14}.
const PlantCase kPlants[] = {
    {"BlockFlower", [] { return std::make_shared<BlockFlower>(); }, {1, 14}, true},
    {"BlockFairyFlower", [] { return std::make_shared<BlockFairyFlower>(); }, {1, 14}, true},
    {"BlockCrabGrass", [] { return std::make_shared<BlockCrabGrass>(); }, {0, 14}, true},
    {"BlockDaffodil", [] { return std::make_shared<BlockDaffodil>(); }, {6, 19}, true},
    {"BlockWheat", [] { return std::make_shared<BlockWheat>(); }, {7, 19}, false},
    {"BlockDaisy", [] { return std::make_shared<BlockDaisy>(); }, {8, 19}, true},
    {"BlockBluebell", [] { return std::make_shared<BlockBluebell>(); }, {9, 19}, true},
    {"BlockCorn", [] { return std::make_shared<BlockCorn>(); }, {10, 19}, true},
    {"BlockRose", [] { return std::make_shared<BlockRose>(); }, {11, 19}, true},
    {"BlockSeaweed", [] { return std::make_shared<BlockSeaweed>(); }, {5, 14}, false},
    {"BlockSeaweedFish", [] { return std::make_shared<BlockSeaweedFish>(); }, {5, 14}, false},
    {"BlockSeaweedSeahorse", [] { return std::make_shared<BlockSeaweedSeahorse>(); }, {5, 14}, false},
};

TEST_F(ShapedWorldTest, EveryPlantIsTwoCrossedCardsOfItsSideTile) {
    for (const PlantCase& p : kPlants) {
        SCOPED_TRACE(p.name);
        auto b = p.make();
        EXPECT_STREQ(b->ClassName(), p.name);
        EXPECT_EQ(b->IsFlammable(), p.flammable);
        EXPECT_TRUE(b->IsGrass());
        const MeshData m = Build(*b, 4, 6, 4);
        ASSERT_EQ(Quads(m), 4u);
        // North, east, south, west: the cards through the cell's middle planes.
        for (std::size_t i = 0; i < 4; ++i) {
            // Each card is made of two quads in the same plane, one for either side: 0 and 2 lie
            // at z = 4, 1 and 3 at x = 4.
            EXPECT_FLOAT_EQ(m.vertices[0 * 4 + i].z, 4.0f);
            EXPECT_FLOAT_EQ(m.vertices[1 * 4 + i].x, 4.0f);
            EXPECT_FLOAT_EQ(m.vertices[2 * 4 + i].z, 4.0f);
            EXPECT_FLOAT_EQ(m.vertices[3 * 4 + i].x, 4.0f);
        }
        // The first corners are those of the cube's north, east, south and west faces with the
        // coordinate across the card moved to the middle. North starts at x = 4.5 and south at x =
        // 3.5, so the two quads of a card run in opposite directions and face opposite ways.
        ExpectNear(m.vertices[0], {4.5f, 5.5f, 4.0f}, "north card, first corner");
        ExpectNear(m.vertices[4], {4.0f, 5.5f, 3.5f}, "east card, first corner");
        ExpectNear(m.vertices[8], {3.5f, 5.5f, 4.0f}, "south card, first corner");
        ExpectNear(m.vertices[12], {4.0f, 5.5f, 4.5f}, "west card, first corner");
        for (std::size_t q = 0; q < 4; ++q) ExpectQuadTile(m, q, p.side);
        // Nothing in the bottom row, whatever is around.
        EXPECT_EQ(Quads(Build(*b, 5, 0, 5)), 0u);
    }
}

TEST_F(ShapedWorldTest, PlantSidesAreCulledLikeCubeFaces) {
    struct Case {
        const char* name;
        // Cells around the flower at (4, 6, 4) to fill with solid blocks. Blocks at z = 5 and z =
        // 3 hide the north and south quads although the card itself stands in the middle of the
        // cell, away from both walls.
        std::vector<Vector3Int> walls;
        std::size_t quads;
        bool allAcrossX;  // only the card across x (east and west sides) is left
    };
    const Case cases[] = {
        {"open", {}, 4, false},
        {"walled north and south", {{4, 6, 5}, {4, 6, 3}}, 2, true},
        {"walled on all four sides", {{4, 6, 5}, {4, 6, 3}, {5, 6, 4}, {3, 6, 4}}, 0, false},
        {"a block above and below hides nothing", {{4, 7, 4}, {4, 5, 4}}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Vector3Int& w : c.walls) Put(w.x, w.y, w.z, std::make_shared<Block>());
        BlockFlower flower;
        const MeshData m = Build(flower, 4, 6, 4);
        EXPECT_EQ(Quads(m), c.quads);
        if (c.allAcrossX) {
            for (const Vector3& v : m.vertices) EXPECT_FLOAT_EQ(v.x, 4.0f);
        }
        // The cases share one chunk, so the walls must go before the next case starts, or its
        // count would be too low.
        for (const Vector3Int& w : c.walls) chunk->StoreCell(w.x, w.y, w.z, nullptr);
    }
}

struct DecoratedCase {
    const char* name;
    std::function<std::shared_ptr<Block>()> make;
    // Gives the block's own reference to its holder. The cast inside is unchecked, so make and
    // field in one row must name the same class.
    std::function<ObjectRef<SceneObject>&(Block&)> field;
    const char* holder;
    const char* model;
};
const DecoratedCase kDecorated[] = {
    {"fairy flower", [] { return std::make_shared<BlockFairyFlower>(); },
     [](Block& b) -> ObjectRef<SceneObject>& { return static_cast<BlockFairyFlower&>(b).fairyParticles; }, "FAIRY",
     "Particles/Fairy"},
    {"seaweed with fish", [] { return std::make_shared<BlockSeaweedFish>(); },
     [](Block& b) -> ObjectRef<SceneObject>& { return static_cast<BlockSeaweedFish&>(b).fishParticles; }, "Fish",
     "Particles/Fish"},
    {"seaweed with a seahorse", [] { return std::make_shared<BlockSeaweedSeahorse>(); },
     [](Block& b) -> ObjectRef<SceneObject>& { return static_cast<BlockSeaweedSeahorse&>(b).seahorseParticles; },
     "Seahorse", "Particles/Seahorse"},
};

// The holder is found in two ways, through the block's reference and by name among the chunk's
// children, and both must give the same object. Its height is the cell's plus 0.6, so 8 becomes
// 8.6, and the model sits at the holder's own origin.
TEST_F(ShapedWorldTest, DecorationsHang0Point6AboveTheCellOnceAndGoWithThePlant) {
    for (const DecoratedCase& c : kDecorated) {
        SCOPED_TRACE(c.name);
        auto plant = c.make();
        Put(2, 8, 3, plant);
        chunk->UpdateChunkFromUser();
        chunk->UpdateChunkFromUser();  // a later build keeps the one it made
        ASSERT_EQ(Holders(c.holder).size(), 1u);
        SceneObject* holder = c.field(*plant).Get();
        ASSERT_EQ(holder, Holders(c.holder)[0]);
        ExpectNear(holder->localPosition(), {2.0f, 8.6f, 3.0f}, "holder");
        ASSERT_NE(Model(holder), nullptr);
        EXPECT_EQ(Model(holder)->tag(), c.model);
        ExpectNear(Model(holder)->localPosition(), {0, 0, 0}, "model");
        // Placing a block into the plant's cell replaces it, decoration and all, at once.
        chunk->SetBlockFromUser(2, 8, 3, std::make_shared<Block>());
        EXPECT_NE(chunk->blocks[2][8][3], plant);
        // No rebuild has run since the replacement, so the removal must come from SetBlockFromUser
        // itself. The test's own pointer keeps the old plant alive, which is what allows its
        // reference to be read here.
        EXPECT_FALSE(c.field(*plant));
        EXPECT_TRUE(Holders(c.holder).empty());
        chunk->StoreCell(2, 8, 3, nullptr);
    }
}

// The fish is made during a build in which the plant's top is open, and a later cover doesn't take
// it away. The steps follow that order: covered, opened, then covered again with the fish in
// place.
TEST_F(ShapedWorldTest, SeaweedWithFishUnderASolidBlockNeverGetsItsFish) {
    auto weed = std::make_shared<BlockSeaweedFish>();
    Put(5, 4, 5, weed);
    Put(5, 5, 5, std::make_shared<Block>());
    chunk->UpdateChunkFromUser();
    EXPECT_FALSE(weed->fishParticles);
    EXPECT_TRUE(Holders("Fish").empty());
    // Once it has its fish, a block placed above leaves it.
    chunk->StoreCell(5, 5, 5, nullptr);
    chunk->UpdateChunkFromUser();
    ASSERT_TRUE(weed->fishParticles);
    chunk->SetBlockFromUser(5, 5, 5, std::make_shared<Block>());
    chunk->UpdateChunkFromUser();
    EXPECT_TRUE(weed->fishParticles);
    // In the bottom row the top face is drawn, and so the fish comes.
    auto low = std::make_shared<BlockSeaweedFish>();
    // A plant in row 0 draws no quads at all, yet its decoration is still made, so the two must
    // not hang on the same condition.
    Put(1, 0, 1, low);
    chunk->UpdateChunkFromUser();
    EXPECT_TRUE(low->fishParticles);
}

// --- torches

TEST_F(ShapedWorldTest, ATorchUnderASolidBlockHasNoFlameUntilTheBlockGoes) {
    auto torch = std::make_shared<BlockTorch>();
    Put(3, 6, 3, torch);
    Put(3, 7, 3, std::make_shared<Block>());
    chunk->UpdateChunkFromUser();
    EXPECT_FALSE(torch->torchLight);
    EXPECT_TRUE(Holders("TORCH LIGHT").empty());
    // Clearing through SetBlockFromUser stores an air block, not a null cell, so the open-top
    // check has to treat air as open too.
    chunk->SetBlockFromUser(3, 7, 3, std::make_shared<BlockAir>());
    chunk->UpdateChunkFromUser();
    SceneObject* holder = torch->torchLight.Get();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->parent(), chunk->sceneObject());
    EXPECT_EQ(holder->name(), "TORCH LIGHT");
    // The post's top is half a cell above the centre: 6 + 0.5. The light sits on this holder,
    // while the flame model is its child.
    ExpectNear(holder->localPosition(), {3.0f, 6.5f, 3.0f}, "the top of the post");
    const Light* light = holder->FindComponent<Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->type, LightType::Point);
    EXPECT_FLOAT_EQ(light->intensity, 2.0f);
    EXPECT_FLOAT_EQ(light->range, 9.0f);
    ASSERT_NE(Model(holder), nullptr);
    EXPECT_EQ(Model(holder)->tag(), "Objects/Flame");
    // Replacing the torch takes flame and light along.
    chunk->SetBlockFromUser(3, 6, 3, std::make_shared<BlockAir>());
    EXPECT_FALSE(torch->torchLight);
    EXPECT_TRUE(Holders("TORCH LIGHT").empty());
}

// The torch is built without being stored, which is enough to create its flame. In row 0 one quad
// is left, at y = 0.5, and its corner (1.9, 2.1) around the centre (2, 2) shows a half width of
// 0.1.
TEST_F(ShapedWorldTest, ATorchInTheBottomRowDrawsOnlyItsTopWithItsFlame) {
    BlockTorch torch;
    const MeshData m = Build(torch, 2, 0, 2);
    ASSERT_EQ(Quads(m), 1u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(m.vertices[i].y, 0.5f);
    ExpectNear(m.vertices[0], {1.9f, 0.5f, 2.1f}, "a post 0.2 wide");
    EXPECT_TRUE(torch.torchLight);
}

struct ModelKindCase {
    const char* name;
    std::function<std::shared_ptr<Block>()> make;
    std::function<ObjectRef<SceneObject>&(Block&)> field;
    const char* holder;
    const char* model;
    // Tells whether a Light is expected on the model. The registered template adds nothing but a
    // tag, so a light found there was put on by the block.
    bool light;
};

TEST_F(ShapedWorldTest, WallTorchAndLadderPlaceTheirTurnedModelAtTheCell) {
    const ModelKindCase cases[] = {
        {"wall torch", [] { return std::make_shared<BlockTorchWall>(); },
         [](Block& b) -> ObjectRef<SceneObject>& { return static_cast<BlockTorchWall&>(b).wallTorchObject; },
         "WALL TORCH", "Objects/WallTorch", true},
        {"ladder", [] { return std::make_shared<BlockLadder>(); },
         [](Block& b) -> ObjectRef<SceneObject>& { return static_cast<BlockLadder&>(b).ladderObject; }, "LADDER",
         "Objects/Ladder", false},
    };
    for (const ModelKindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The hook has to be set before the block is made, and 90 is chosen because a quarter turn
        // is easy to see: the model's +z must end up along +x.
        PlacementYaw::playerYaw = [] { return 90.0f; };  // facing east
        auto b = c.make();
        // Under a solid block, and in the bottom row: the model comes all the same, and
        // the clear cube shows every open face (no bottom-row rule).
        Put(6, 1, 6, std::make_shared<Block>());
        const MeshData m = Build(*b, 6, 0, 6);
        // Six cube faces less the one covered by the solid block above. The bottom face counts
        // although the cell is in row 0, unlike with torch and plants.
        EXPECT_EQ(Quads(m), 5u);
        EXPECT_FALSE(b->IsSolid(D::up));
        SceneObject* holder = c.field(*b).Get();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->name(), c.holder);
        EXPECT_EQ(holder->parent(), chunk->sceneObject());
        ExpectNear(holder->localPosition(), {6, 0, 6}, "holder");
        SceneObject* model = Model(holder);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->tag(), c.model);
        ExpectNear(model->localRotation() * Vector3(0, 0, 1), {1, 0, 0}, "turned a quarter: +z to +x");
        EXPECT_EQ(model->FindComponent<Light>() != nullptr, c.light);
        EXPECT_EQ(holder->FindComponent<Light>(), nullptr);
        // A second build keeps the model; destroying the block removes it at once.
        Build(*b, 6, 0, 6);
        EXPECT_EQ(Holders(c.holder).size(), 1u);
        // The block was never stored in the chunk, so no replacement can trigger its removal; the
        // test calls the hook itself.
        b->OnDestroy();
        EXPECT_FALSE(c.field(*b));
        EXPECT_TRUE(Holders(c.holder).empty());
        chunk->StoreCell(6, 1, 6, nullptr);
    }
}

// --- doors

struct DoorCase {
    const char* name;
    std::function<std::shared_ptr<Block>()> make;
    const char* model;
    // A trapdoor is placed and turned differently: its holder sits at the cell's centre instead of
    // half a cell higher, and its model is laid on its side.
    bool trapdoor;
};
const DoorCase kDoors[] = {
    {"BlockDoor", [] { return std::make_shared<BlockDoor>(); }, "Objects/Door", false},
    {"BlockDoorBlue", [] { return std::make_shared<BlockDoorBlue>(); }, "Objects/DoorBlue", false},
    {"BlockDoorGreen", [] { return std::make_shared<BlockDoorGreen>(); }, "Objects/DoorGreen", false},
    {"BlockDoorPink", [] { return std::make_shared<BlockDoorPink>(); }, "Objects/DoorPink", false},
    {"BlockDoorPurple", [] { return std::make_shared<BlockDoorPurple>(); }, "Objects/DoorPurple", false},
    {"BlockDoorYellow", [] { return std::make_shared<BlockDoorYellow>(); }, "Objects/DoorYellow", false},
    {"BlockTrapdoor", [] { return std::make_shared<BlockTrapdoor>(); }, "Objects/Trapdoor", true},
};
// The trapdoor has a doorObject of its own outside the BlockDoor family, so it is tried first.
// Anything else is cast to BlockDoor without a check, so pass nothing but the kinds listed in
// kDoors.
ObjectRef<SceneObject>& DoorObject(Block& b) {
    if (auto* t = dynamic_cast<BlockTrapdoor*>(&b)) return t->doorObject;
    return static_cast<BlockDoor&>(b).doorObject;
}
int YRot(Block& b) {
    if (auto* t = dynamic_cast<BlockTrapdoor*>(&b)) return t->yRot;
    return static_cast<BlockDoor&>(b).yRot;
}

// The yaw goes to the nearest quarter and then 90 is taken off, without wrapping: 0 gives -90, and
// 350 goes to 360 and gives 270, not -90. Code that compares yRot must allow for both ends of that
// range.
TEST_F(ShapedWorldTest, DoorsTakeTheirYawFromThePlayerTurnedAQuarterBack) {
    struct Case {
        float yaw;
        int yRot;
    };
    const Case cases[] = {{0, -90}, {90, 0}, {180, 90}, {270, 180}, {350, 270}};
    for (const DoorCase& d : kDoors)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << d.name << " yaw " << c.yaw);
            // The door reads the yaw while it is being made, so the hook is replaced before each
            // make(). The lambda refers to the current case.
            PlacementYaw::playerYaw = [&c] { return c.yaw; };
            auto b = d.make();
            EXPECT_EQ(YRot(*b), c.yRot);
        }
}

TEST_F(ShapedWorldTest, EachDoorShowsItsModelOnlyOnceItsTopIsDrawn) {
    for (const DoorCase& d : kDoors) {
        SCOPED_TRACE(d.name);
        // With yRot at 0 the model has no turn about the vertical axis, so the check of its up
        // direction below sees the trapdoor's tilt alone.
        PlacementYaw::playerYaw = [] { return 90.0f; };  // yRot 0
        auto door = d.make();
        Put(4, 9, 4, door);
        Put(4, 10, 4, std::make_shared<Block>());  // stone above
        chunk->UpdateChunkFromUser();
        EXPECT_FALSE(DoorObject(*door));
        chunk->SetBlockFromUser(4, 10, 4, std::make_shared<BlockAir>());
        chunk->UpdateChunkFromUser();
        SceneObject* holder = DoorObject(*door).Get();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->name(), "DOOR");
        EXPECT_EQ(holder->parent(), chunk->sceneObject());
        ExpectNear(holder->localPosition(), d.trapdoor ? Vector3(4, 9, 4) : Vector3(4, 9.5f, 4), "holder");
        SceneObject* model = Model(holder);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->tag(), d.model);
        // A trapdoor's model lies on its side: its up turns to -x (about z first).
        ExpectNear(model->localRotation() * Vector3(0, 1, 0), d.trapdoor ? Vector3(-1, 0, 0) : Vector3(0, 1, 0), "up");
        // Replacing a neighbour only rebuilds; replacing the door removes the model at once.
        chunk->SetBlockFromUser(5, 9, 4, std::make_shared<Block>());
        chunk->UpdateChunkFromUser();
        // Comparing the pointer shows that the rebuild kept the very same holder and didn't swap
        // it for an equal one.
        EXPECT_EQ(DoorObject(*door).Get(), holder);
        chunk->SetBlockFromUser(4, 9, 4, std::make_shared<BlockAir>());
        EXPECT_FALSE(DoorObject(*door));
        EXPECT_TRUE(Holders("DOOR").empty());
        // The neighbour and the air left in the door's cell are cleared for the next kind. The
        // cell above needs no clearing, because the next round puts its own block there.
        chunk->StoreCell(5, 9, 4, nullptr);
        chunk->StoreCell(4, 9, 4, nullptr);
    }
}

TEST_F(ShapedWorldTest, ATurnedDoorModelFollowsYRot) {
    PlacementYaw::playerYaw = [] { return 180.0f; };  // yRot 90
    auto door = std::make_shared<BlockDoor>();
    Put(1, 3, 1, door);
    chunk->UpdateChunkFromUser();
    SceneObject* model = Model(door->doorObject.Get());
    ASSERT_NE(model, nullptr);
    // Yaw 180 gives yRot 90, and the model's forward must then point along +x, the same way in
    // which the stairs turn for that yRot.
    ExpectNear(model->localRotation() * Vector3(0, 0, 1), Turn(90, {0, 0, 1}), "forward");
}

TEST_F(ShapedWorldTest, UnloadingTheChunkTakesEveryHolderAlong) {
    auto torch = std::make_shared<BlockTorch>();
    auto door = std::make_shared<BlockDoor>();
    Put(1, 5, 1, torch);
    Put(3, 5, 3, door);
    chunk->UpdateChunkFromUser();
    ASSERT_TRUE(torch->torchLight);
    ASSERT_TRUE(door->doorObject);
    // The holders are children of the chunk's object and go with it. One frame is run before
    // looking, and the test still owns both blocks, so their references can be read after the
    // chunk is gone.
    world->DestroyChunk(0, 0, 0);
    Frames(1);
    EXPECT_FALSE(torch->torchLight);
    EXPECT_FALSE(door->doorObject);
}

}  // namespace
}  // namespace emberloft::test
