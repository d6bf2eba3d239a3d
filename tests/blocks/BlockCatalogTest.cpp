// Every kind's properties, tiles, constructor values and kept fields, and the class-name registry.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "blocks/BlockKinds.h"
#include "blocks/BlockAutumLeaves.h"
#include "blocks/BlockBark.h"
#include "blocks/BlockBase.h"
#include "blocks/BlockBluebell.h"
#include "blocks/BlockBrick.h"
#include "blocks/BlockCorn.h"
#include "blocks/BlockCrabGrass.h"
#include "blocks/BlockCrate.h"
#include "blocks/BlockCrosshatch.h"
#include "blocks/BlockDaffodil.h"
#include "blocks/BlockDaisy.h"
#include "blocks/BlockDoor.h"
#include "blocks/BlockDoorBlue.h"
#include "blocks/BlockDoorGreen.h"
#include "blocks/BlockDoorPink.h"
#include "blocks/BlockDoorPurple.h"
#include "blocks/BlockDoorYellow.h"
#include "blocks/BlockFairyFlower.h"
#include "blocks/BlockFence.h"
#include "blocks/BlockFire.h"
#include "blocks/BlockFlower.h"
#include "blocks/BlockGem.h"
#include "blocks/BlockGlass.h"
#include "blocks/BlockGrass.h"
#include "blocks/BlockGravel.h"
#include "blocks/BlockGravelGrass.h"
#include "blocks/BlockHalfRoof.h"
#include "blocks/BlockLadder.h"
#include "blocks/BlockLava.h"
#include "blocks/BlockLavaSmoke.h"
#include "blocks/BlockLeaves.h"
#include "blocks/BlockMetal.h"
#include "blocks/BlockMulticolour.h"
#include "blocks/BlockObsidian.h"
#include "blocks/BlockPoop.h"
#include "blocks/BlockRainbow.h"
#include "blocks/BlockRegistry.h"
#include "blocks/BlockRockyEarth.h"
#include "blocks/BlockRoof.h"
#include "blocks/BlockRose.h"
#include "blocks/BlockSand.h"
#include "blocks/BlockSandBrick.h"
#include "blocks/BlockSandCobble.h"
#include "blocks/BlockScale.h"
#include "blocks/BlockSeaweed.h"
#include "blocks/BlockSeaweedFish.h"
#include "blocks/BlockSeaweedSeahorse.h"
#include "blocks/BlockSnow.h"
#include "blocks/BlockSnowGrass.h"
#include "blocks/BlockSparkle.h"
#include "blocks/BlockStairs.h"
#include "blocks/BlockStoneBrick.h"
#include "blocks/BlockStoneCobble.h"
#include "blocks/BlockTorch.h"
#include "blocks/BlockTorchWall.h"
#include "blocks/BlockTrapdoor.h"
#include "blocks/BlockWater.h"
#include "blocks/BlockWheat.h"
#include "blocks/BlockWood.h"
#include "blocks/BlockWool.h"
#include "blocks/PlacementYaw.h"
#include "blocks/PlantBlock.h"
#include "world/BlockAir.h"
#include "world/BlockNull.h"
#include "world/KeptFields.h"

namespace emberloft {
namespace {

using Dir = Block::Direction;
using Tiles = std::array<Block::Tile, 6>;  // up, down, north, east, south, west
// The order of these six faces is the index order of every Tiles array: tiles[i] is the tile of
// face kOrder[i]. Changing one without the other would compare faces with the wrong tiles.
constexpr Dir kOrder[6] = {Dir::up, Dir::down, Dir::north, Dir::east, Dir::south, Dir::west};

// Lays the six faces out as neighbouring cells of one atlas row, in the order of kOrder. Strip(7,
// 3) gives up {7, 3}, down {8, 3}, north {9, 3} and so on to west {12, 3}.
Tiles Strip(int x0, int y) { return {{{x0, y}, {x0 + 1, y}, {x0 + 2, y}, {x0 + 3, y}, {x0 + 4, y}, {x0 + 5, y}}}; }
Tiles Strip(AtlasCell at) { return Strip(at.x, at.y); }
// Up and down share the ends tile and the four sides share the sides tile, so a plant needs two
// atlas cells instead of a strip of six.
Tiles Plant(const Atlas::PlantTiles& p) { return {p.ends, p.ends, p.sides, p.sides, p.sides, p.sides}; }
Tiles All(Block::Tile t) { return {t, t, t, t, t, t}; }

// None never comes out of Routed. It marks the rows whose routing and tiles the property test
// leaves out.
enum class MeshKind { None, Opaque, Water, Transparent, NoWalk };

// One row of expected values. The rows are filled by position with bare 0 and 1, so swapping two
// of the flags here still compiles but changes what every row claims.
struct Kind {
    const char* name;
    // Builds a new block on each call, so no test sees a block that another test has changed.
    std::function<std::shared_ptr<Block>()> make;
    // The five digits in a row follow this order. A row reading 0, 1, 0, 1, 1 is not solid,
    // transparent, not colliding, grass and flammable.
    bool solid, transparent, collides, grass, flammable;
    MeshKind mesh;
    // Indexed like kOrder. For rows with MeshKind::None the value is a filler that is never
    // compared.
    Tiles tiles;
};

// Wraps the construction of a T for later. T has to be named, while the argument types are
// deduced. F<BlockBase>(7, 3) calls make_shared<BlockBase>(7, 3) each time the result is invoked.
template <class T, class... A>
std::function<std::shared_ptr<Block>()> F(A... a) {
    // The arguments are captured by value because the function outlives this call and may run many
    // times.
    return [=] { return std::make_shared<T>(a...); };
}

// The catalog as the design states it. Strip kinds are built with strip (7, 3).
const std::vector<Kind>& Catalog() {
    using M = MeshKind;
    // Built on the first call and then shared by reference between the tests, so they must treat
    // it as read-only. The fence is the one row that spells out its faces: five post tiles and,
    // for west, the panel tile.
    static const std::vector<Kind> kinds = {
        {"Block", F<Block>(), 1, 0, 1, 0, 0, M::Opaque, All(Atlas::Plain)},
        {"BlockAir", F<BlockAir>(), 0, 0, 1, 0, 0, M::None, All({0, 0})},
        {"BlockNull", F<BlockNull>(), 1, 0, 1, 0, 0, M::None, All({0, 0})},
        {"BlockGlass", F<BlockGlass>(), 0, 1, 1, 0, 0, M::Transparent, Strip(Atlas::Glass)},
        {"BlockGrass", F<BlockGrass>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::Grass)},
        {"BlockLeaves", F<BlockLeaves>(), 0, 0, 1, 0, 1, M::Opaque, Strip(Atlas::Leaves)},
        {"BlockWood", F<BlockWood>(), 1, 0, 1, 0, 1, M::Opaque, Strip(Atlas::Wood)},
        {"BlockSand", F<BlockSand>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::Sand)},
        {"BlockSnow", F<BlockSnow>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::Snow)},
        {"BlockGravel", F<BlockGravel>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::Gravel)},
        {"BlockRoof", F<BlockRoof>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::Roof)},
        {"BlockBark", F<BlockBark>(), 1, 0, 1, 0, 1, M::Opaque, Strip(Atlas::Bark)},
        {"BlockSandBrick", F<BlockSandBrick>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::SandBrick)},
        {"BlockSandCobble", F<BlockSandCobble>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::SandCobble)},
        {"BlockRockyEarth", F<BlockRockyEarth>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::RockyEarth)},
        {"BlockGravelGrass", F<BlockGravelGrass>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::GravelGrass)},
        {"BlockSnowGrass", F<BlockSnowGrass>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::GravelGrass)},
        {"BlockAutumLeaves", F<BlockAutumLeaves>(), 0, 0, 1, 0, 1, M::Opaque, Strip(Atlas::AutumnLeaves)},
        {"BlockStoneCobble", F<BlockStoneCobble>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::StoneCobble)},
        {"BlockStoneBrick", F<BlockStoneBrick>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::StoneBrick)},
        {"BlockCrate", F<BlockCrate>(), 1, 0, 1, 0, 1, M::Opaque, Strip(Atlas::Crate)},
        {"BlockLava", F<BlockLava>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::Lava)},
        {"BlockLavaSmoke", F<BlockLavaSmoke>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::Lava)},
        {"BlockObsidian", F<BlockObsidian>(), 1, 0, 1, 0, 0, M::Opaque, Strip(Atlas::Obsidian)},
        {"BlockBase", F<BlockBase>(7, 3), 1, 0, 1, 0, 1, M::Opaque, Strip(7, 3)},
        {"BlockBrick", F<BlockBrick>(7, 3), 1, 0, 1, 0, 0, M::Opaque, Strip(7, 3)},
        {"BlockMetal", F<BlockMetal>(7, 3), 1, 0, 1, 0, 0, M::Opaque, Strip(7, 3)},
        {"BlockSparkle", F<BlockSparkle>(7, 3), 1, 0, 1, 0, 0, M::Opaque, Strip(7, 3)},
        {"BlockScale", F<BlockScale>(7, 3), 1, 0, 1, 0, 0, M::Opaque, Strip(7, 3)},
        {"BlockGem", F<BlockGem>(7, 3), 0, 1, 1, 0, 0, M::Transparent, Strip(7, 3)},
        {"BlockWool", F<BlockWool>(7, 3), 1, 0, 1, 0, 1, M::Opaque, Strip(7, 3)},
        {"BlockCrosshatch", F<BlockCrosshatch>(7, 3), 1, 0, 1, 0, 1, M::Opaque, Strip(7, 3)},
        {"BlockMulticolour", F<BlockMulticolour>(7, 3), 1, 0, 1, 0, 0, M::Opaque, Strip(7, 3)},
        {"BlockStairs", F<BlockStairs>(), 0, 0, 1, 0, 0, M::Opaque, Strip(Atlas::Gravel)},
        {"BlockHalfRoof", F<BlockHalfRoof>(), 0, 0, 1, 0, 0, M::Opaque, Strip(Atlas::Roof)},
        {"BlockFence", F<BlockFence>(), 0, 1, 1, 0, 1, M::Transparent,
         {{Atlas::FencePost, Atlas::FencePost, Atlas::FencePost, Atlas::FencePost, Atlas::FencePost, Atlas::FencePanel}}},
        {"BlockTorch", F<BlockTorch>(), 0, 0, 1, 0, 0, M::Opaque, Strip(Atlas::RockyEarth)},
        {"BlockTorchWall", F<BlockTorchWall>(), 0, 1, 0, 0, 0, M::NoWalk, Strip(Atlas::ModelOnly)},
        {"BlockLadder", F<BlockLadder>(), 0, 1, 0, 0, 1, M::NoWalk, Strip(Atlas::ModelOnly)},
        {"BlockDoor", F<BlockDoor>(), 0, 1, 0, 0, 0, M::NoWalk, Strip(Atlas::ModelOnly)},
        {"BlockDoorBlue", F<BlockDoorBlue>(), 0, 1, 0, 0, 0, M::NoWalk, Strip(Atlas::ModelOnly)},
        {"BlockDoorGreen", F<BlockDoorGreen>(), 0, 1, 0, 0, 0, M::NoWalk, Strip(Atlas::ModelOnly)},
        {"BlockDoorPink", F<BlockDoorPink>(), 0, 1, 0, 0, 0, M::NoWalk, Strip(Atlas::ModelOnly)},
        {"BlockDoorPurple", F<BlockDoorPurple>(), 0, 1, 0, 0, 0, M::NoWalk, Strip(Atlas::ModelOnly)},
        {"BlockDoorYellow", F<BlockDoorYellow>(), 0, 1, 0, 0, 0, M::NoWalk, Strip(Atlas::ModelOnly)},
        {"BlockTrapdoor", F<BlockTrapdoor>(), 0, 1, 0, 0, 1, M::NoWalk, Strip(Atlas::ModelOnly)},
        {"BlockFlower", F<BlockFlower>(), 0, 1, 0, 1, 1, M::NoWalk, Plant(Atlas::FlowerPlant)},
        {"BlockFairyFlower", F<BlockFairyFlower>(), 0, 1, 0, 1, 1, M::NoWalk, Plant(Atlas::FlowerPlant)},
        {"BlockCrabGrass", F<BlockCrabGrass>(), 0, 1, 0, 1, 1, M::NoWalk, Plant(Atlas::CrabGrassPlant)},
        {"BlockDaffodil", F<BlockDaffodil>(), 0, 1, 0, 1, 1, M::NoWalk, Plant(Atlas::DaffodilPlant)},
        {"BlockWheat", F<BlockWheat>(), 0, 1, 0, 1, 0, M::NoWalk, Plant(Atlas::WheatPlant)},
        {"BlockDaisy", F<BlockDaisy>(), 0, 1, 0, 1, 1, M::NoWalk, Plant(Atlas::DaisyPlant)},
        {"BlockBluebell", F<BlockBluebell>(), 0, 1, 0, 1, 1, M::NoWalk, Plant(Atlas::BluebellPlant)},
        {"BlockCorn", F<BlockCorn>(), 0, 1, 0, 1, 1, M::NoWalk, Plant(Atlas::CornPlant)},
        {"BlockRose", F<BlockRose>(), 0, 1, 0, 1, 1, M::NoWalk, Plant(Atlas::RosePlant)},
        {"BlockSeaweed", F<BlockSeaweed>(), 0, 1, 0, 1, 0, M::NoWalk, Plant(Atlas::SeaweedPlant)},
        {"BlockSeaweedFish", F<BlockSeaweedFish>(), 0, 1, 0, 1, 0, M::NoWalk, Plant(Atlas::SeaweedPlant)},
        {"BlockSeaweedSeahorse", F<BlockSeaweedSeahorse>(), 0, 1, 0, 1, 0, M::NoWalk, Plant(Atlas::SeaweedPlant)},
        {"BlockWater", F<BlockWater>(), 0, 0, 1, 0, 0, M::Water, Strip(Atlas::SandCobble)},
        {"BlockPoop", F<BlockPoop>(), 0, 1, 0, 0, 0, M::NoWalk, Strip(Atlas::ModelOnly)},
        {"BlockRainbow", F<BlockRainbow>(), 0, 1, 0, 0, 0, M::NoWalk, Strip(Atlas::ModelOnly)},
    };
    return kinds;
}

// Works out the mesh from the block's own answers instead of from its class. Solidity plays no
// part: leaves are not solid and still land in Opaque. Glass is transparent and collides, which
// gives Transparent; a ladder is transparent without colliding, which gives NoWalk.
MeshKind Routed(Block& b) {
    // Water has to be asked about first. It reports itself as not transparent, so the next line
    // would otherwise send it to Opaque.
    if (b.IsWater()) return MeshKind::Water;
    if (!b.IsTransparent()) return MeshKind::Opaque;
    return b.ShouldCollide() ? MeshKind::Transparent : MeshKind::NoWalk;
}

TEST(BlockCatalog, EveryKindHasItsPropertiesAndTiles) {
    for (const auto& k : Catalog()) {
        SCOPED_TRACE(k.name);
        auto b = k.make();
        EXPECT_STREQ(b->ClassName(), k.name);
        // The table has one solid flag for each kind, so a kind must give the same answer in all
        // six directions. The number printed on failure is the direction's enum value.
        for (Dir d : kOrder) EXPECT_EQ(b->IsSolid(d), k.solid) << static_cast<int>(d);
        EXPECT_EQ(b->IsTransparent(), k.transparent);
        EXPECT_EQ(b->ShouldCollide(), k.collides);
        EXPECT_EQ(b->IsGrass(), k.grass);
        EXPECT_EQ(b->IsFlammable(), k.flammable);
        // Expects exactly one kind to answer as water, which is why the table needs no column for
        // it.
        EXPECT_EQ(b->IsWater(), std::string(k.name) == "BlockWater");
        // Air and null are neither water nor transparent, so Routed would call them Opaque. That
        // they draw nothing is checked in AirAndNullDrawNothing.
        if (k.mesh != MeshKind::None) {
            EXPECT_EQ(Routed(*b), k.mesh);
            for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(b->TexturePosition(kOrder[i]), k.tiles[i]) << "face " << i;
        }
        // Defaults that hold for every kind straight after construction. The half height stays 0.5
        // even for the kinds whose halfVoxSizeX is narrowed, such as the torch and the fence.
        EXPECT_TRUE(b->changed);
        EXPECT_FALSE(b->isFire);
        EXPECT_EQ(b->halfVoxSizeY, 0.5f);
    }
}

TEST(BlockCatalog, AirAndNullDrawNothing) {
    // Both elements are converted to shared_ptr<Block> because a braced list in a range-for needs
    // a single element type.
    for (auto b : {std::shared_ptr<Block>(std::make_shared<BlockAir>()), std::shared_ptr<Block>(std::make_shared<BlockNull>())}) {
        MeshData md;
        // The chunk is null, so these two kinds must get through a build without touching it.
        b->BlockData(nullptr, 3, 3, 3, md);
        EXPECT_TRUE(md.vertices.empty()) << b->ClassName();
    }
}

// Reads each value from a fresh temporary, so it sees what the constructor leaves and nothing a
// build or a load might change later.
TEST(BlockCatalog, ConstructorsSetTheirSizesAndValues) {
    EXPECT_FLOAT_EQ(BlockTorch().halfVoxSizeX, 0.1f);
    EXPECT_FLOAT_EQ(BlockFence().halfVoxSizeX, 0.1f);
    EXPECT_FLOAT_EQ(BlockFence().fencePanelHeight, 0.1f);
    EXPECT_FLOAT_EQ(BlockWater().waterHeightMod, -0.2f);
    EXPECT_FLOAT_EQ(BlockStairs().thirdVoxSize, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(BlockHalfRoof().thirdVoxSize, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(BlockPoop().halfVoxSizeX, 0.5f);
    EXPECT_FLOAT_EQ(BlockTorchWall().halfVoxSizeY, 0.5f);
    EXPECT_FLOAT_EQ(Block().halfVoxSizeX, 0.5f);
    // The two numbers differ, so a constructor that mixed up x and y would fail here.
    BlockBase base(24, 16);
    EXPECT_EQ(base.startX, 24);
    EXPECT_EQ(base.startY, 16);
}

TEST(BlockCatalog, FacingKindsTakeThePlayersYawWithTheirOffset) {
    // The constructors read the yaw through this shared function, so it has to be set before a
    // block is made. 92 degrees snaps to the quarter turn at 90.
    PlacementYaw::playerYaw = [] { return 92.0f; };  // facing east
    EXPECT_EQ(BlockStairs().yRot, 90);
    EXPECT_EQ(BlockHalfRoof().yRot, 90);
    EXPECT_EQ(BlockLadder().yRot, 90);
    EXPECT_EQ(BlockTorchWall().yRot, 90);
    // From here to the rainbow the kinds carry an offset of -90: the same yaw gives 90 - 90 = 0,
    // where the stairs and the ladder above keep 90.
    EXPECT_EQ(BlockDoor().yRot, 0);
    EXPECT_EQ(BlockDoorPink().yRot, 0);
    EXPECT_EQ(BlockTrapdoor().yRot, 0);
    EXPECT_EQ(BlockRainbow().yRot, 0);
    BlockStairs s;
    // Checks that the quaternion agrees with yRot, since the two are separate fields. A turn of 90
    // degrees about the vertical axis takes +z to +x.
    const Vector3 north = s.qAngle * Vector3(0, 0, 1);  // +z turns to +x
    EXPECT_NEAR(north.x, 1.0f, 1e-5f);
    EXPECT_NEAR(north.z, 0.0f, 1e-5f);
    // Clears the shared yaw function for the tests that follow, and sets up the case below where
    // there is none.
    PlacementYaw::playerYaw = nullptr;
    // A missing yaw function counts as yaw 0, and the door's offset then gives 0 - 90 = -90. The
    // result is not wrapped to 270.
    EXPECT_EQ(BlockDoor().yRot, -90);  // no player: facing north
}

// The yaw is brought into one turn, divided by 90, rounded with halves going to the even number,
// multiplied by 90 again, and then the offset is added. 45 is 0.5 quarters and goes down to 0,
// while 135 is 1.5 and goes up to 2, or 180.
TEST(PlacementYawTest, SnapsToQuarterTurnsHalvesToEven) {
    struct Case {
        float yaw;
        int offset, yRot;
    };
    // 225 is 2.5 quarters and gives 180, and 315 is 3.5 and gives 360. A yaw of -90 counts as 270,
    // and 719 counts as 359, which rounds to 360. The end value is left unwrapped: 360 does not
    // become 0, and yaw 0 with offset -90 stays -90.
    const Case cases[] = {
        {0, 0, 0},      {45, 0, 0},     {46, 0, 90},    {135, 0, 180},   {225, 0, 180}, {315, 0, 360},
        {350, 0, 360},  {350, -90, 270}, {270, -90, 180}, {270, 0, 270},  {0, -90, -90}, {90, -90, 0},
        {-90, 0, 270},  {719, 0, 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " offset " << c.offset);
        EXPECT_EQ(PlacementYaw::YRot(c.yaw, c.offset), c.yRot);
    }
}

TEST(BlockFireTest, AnswersThroughTheWrappedBlockExceptFlammability) {
    // The fire takes its facing when it is constructed, so the yaw function is needed for just
    // these lines and can go before the checks.
    PlacementYaw::playerYaw = [] { return 90.0f; };
    auto glass = std::make_shared<BlockGlass>();
    BlockFire fire(glass);
    PlacementYaw::playerYaw = nullptr;
    EXPECT_EQ(fire.overrideBlock, glass);
    EXPECT_TRUE(fire.isFire);
    // Slightly more than the usual half size of 0.5, so the fire is a little larger than the block
    // it wraps.
    EXPECT_FLOAT_EQ(fire.halfVoxSizeX, 0.51f);
    EXPECT_EQ(fire.yRot, 0);  // facing east with the -90 offset
    EXPECT_TRUE(fire.IsTransparent());
    EXPECT_TRUE(fire.ShouldCollide());
    // Glass is not solid, and the fire passes that answer on instead of giving the plain block's
    // true.
    EXPECT_FALSE(fire.IsSolid(Dir::up));
    // North is the third face of a strip, so its tile lies two cells to the right of where the
    // glass strip starts.
    EXPECT_EQ(fire.TexturePosition(Dir::north), (Block::Tile{2, 1}));
    EXPECT_EQ(fire.FaceUVs(Dir::north), glass->FaceUVs(Dir::north));

    BlockFire burningWood(std::make_shared<BlockWood>());
    // Wood itself is flammable, so this is the one answer the fire does not pass on. It keeps a
    // cell that already burns from being set alight again.
    EXPECT_FALSE(burningWood.IsFlammable());
    EXPECT_TRUE(burningWood.IsSolid(Dir::east));
    EXPECT_FALSE(burningWood.IsTransparent());
    // A burning block draws exactly as the block did (with the wrapped block's own size).
    MeshData a, b;
    // Both calls use the same cell and no chunk, so any difference between the two meshes comes
    // from the wrapper.
    burningWood.FaceDataUp(nullptr, 1, 2, 3, a);
    BlockWood().FaceDataUp(nullptr, 1, 2, 3, b);
    EXPECT_EQ(a.vertices, b.vertices);
    EXPECT_EQ(a.uv, b.uv);
    // Being grass or water is passed on as well. Neither block is taken from the world here; the
    // constructor wraps whatever it is given.
    EXPECT_TRUE(BlockFire(std::make_shared<BlockFlower>()).IsGrass());
    EXPECT_TRUE(BlockFire(std::make_shared<BlockWater>()).IsWater());
}

// --- kept fields

using Value = std::variant<bool, int, float, std::string, std::shared_ptr<Block>, WorldPos>;

/// Writes fields into a list, or reads them back from one in the same order.
class Recorder : public KeptFields {
public:
    // Name and value in the order the block visited them. This order is the format: reading relies
    // on it and does not search by name.
    std::vector<std::pair<std::string, Value>> fields;
    // False appends each visited field to the list, true overwrites the visited field from it. The
    // same Keep call serves both directions.
    bool reading = false;
    // Position of the next entry to read. It is not reset, so a recorder can be read back into one
    // block.
    std::size_t next = 0;

    // Virtual functions cannot be templates, so there is one override for each type and all of
    // them hand over to Visit. A new field type needs an override here and an alternative in
    // Value.
    void Field(const char* n, bool& v) override { Visit(n, v); }
    void Field(const char* n, int& v) override { Visit(n, v); }
    void Field(const char* n, float& v) override { Visit(n, v); }
    void Field(const char* n, std::string& v) override { Visit(n, v); }
    void Field(const char* n, std::shared_ptr<Block>& v) override { Visit(n, v); }
    void Field(const char* n, WorldPos& v) override { Visit(n, v); }
    // Drops the values, so that tests can compare which fields are kept and in what order.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& f : fields) out.push_back(f.first);
        return out;
    }

private:
    template <class T>
    void Visit(const char* n, T& v) {
        // Writing stores a copy of the value, so changes made to the block afterwards do not reach
        // the record.
        if (!reading) {
            fields.emplace_back(n, v);
            return;
        }
        // A failed ASSERT leaves just this Visit call: the field keeps its value and the block
        // goes on to its next one. The check has to come before fields[next] is read.
        ASSERT_LT(next, fields.size());
        ASSERT_EQ(fields[next].first, n);
        // std::get throws if the entry holds another type, so a field that changed its type
        // between writing and reading cannot slip through.
        v = std::get<T>(fields[next++].second);
    }
};

TEST(KeptFieldsTest, BaseFieldsFirstThenTheKindsInOrder) {
    // The part every kind shares. It comes first, and the fields of the kind follow behind it.
    const std::vector<std::string> base = {"changed", "isFire", "halfVoxSizeX", "halfVoxSizeY"};
    // Copies the base names before appending, so the shared list stays the same for the next case.
    auto with = [&base](std::vector<std::string> extra) {
        auto all = base;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    struct Case {
        const char* kind;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"Block", base},
        {"BlockAir", base},
        {"BlockGrass", base},
        {"BlockLavaSmoke", base},
        {"BlockTorch", base},
        {"BlockPoop", base},
        {"BlockFairyFlower", base},
        {"BlockBase", with({"startX", "startY"})},
        {"BlockWool", with({"startX", "startY"})},
        {"BlockGem", with({"startX", "startY"})},
        {"BlockMulticolour", with({"startX", "startY"})},
        {"BlockWater", with({"waterHeightMod"})},
        {"BlockStairs", with({"pos", "yRot", "thirdVoxSize"})},
        {"BlockHalfRoof", with({"pos", "yRot", "thirdVoxSize"})},
        {"BlockFence", with({"targetFence", "previousFence", "pos", "fencePanelHeight"})},
        {"BlockDoorPurple", with({"yRot"})},
        {"BlockTrapdoor", with({"yRot"})},
        {"BlockRainbow", with({"yRot"})},
        {"BlockLadder", with({"yRot"})},
        {"BlockTorchWall", with({"yRot"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Building through the registry by name covers the same path that a stored block takes
        // when it is loaded.
        auto b = CreateBlockByClassName(c.kind);
        ASSERT_NE(b, nullptr);
        Recorder r;
        b->Keep(r);
        // Compares whole lists, so an extra, a missing or a reordered field fails.
        EXPECT_EQ(r.Names(), c.names);
    }
    Recorder r;
    // The fire is built directly because the registry returns null for its name. Its yRot comes
    // after the block it wraps.
    BlockFire(std::make_shared<Block>()).Keep(r);
    EXPECT_EQ(r.Names(), with({"overrideBlock", "yRot"}));
}

// A plant's record is the plain block's: the shared plant base adds nothing to it.
TEST(KeptFieldsTest, EveryPlantKeepsExactlyThePlainBlocksFields) {
    Recorder plain;
    Block().Keep(plain);
    int plants = 0;
// Expanded once for each class in the stored list. This is not a template, so the body must
// compile for every class, even where the condition is false. A class that is not a plant then
// leaves nothing to run.
#define STORED(Class)                                                  \
    if constexpr (std::is_base_of_v<PlantBlock, Class>) {              \
        SCOPED_TRACE(#Class);                                          \
        Recorder r;                                                    \
        CreateBlockByClassName(#Class)->Keep(r);                       \
        EXPECT_EQ(r.Names(), plain.Names());                           \
        EXPECT_TRUE(CreateBlockByClassName(#Class)->IsGrass());        \
        ++plants;                                                      \
    }
    EMBERLOFT_STORED_BLOCK_KINDS(STORED)
#undef STORED
    EXPECT_EQ(plants, 12) << "flowers, grass tuft, seaweeds and crops";
}

TEST(KeptFieldsTest, KeptValuesComeBackThroughTheRegistry) {
    // Each changed value differs from what a new fence has, so a field that was not read back
    // would show. halfVoxSizeX is left alone and must still be 0.1 at the end.
    auto fence = std::make_shared<BlockFence>();
    auto target = std::make_shared<BlockFence>();
    fence->changed = false;
    fence->targetFence = target;
    fence->pos = {3, 4, 5};
    fence->fencePanelHeight = 0.25f;
    Recorder r;
    fence->Keep(r);
    // A new fence is made from the class name alone, as a loader would do it. The cast gives
    // access to the fence's own fields.
    auto back = std::dynamic_pointer_cast<BlockFence>(CreateBlockByClassName(fence->ClassName()));
    ASSERT_NE(back, nullptr);
    // The same recorder now plays its list back from the first entry.
    r.reading = true;
    back->Keep(r);
    EXPECT_FALSE(back->changed);
    // The recorder keeps the pointer itself, so the very same target object must come back and not
    // an equal copy.
    EXPECT_EQ(back->targetFence, target);
    EXPECT_EQ(back->pos, WorldPos(3, 4, 5));
    EXPECT_FLOAT_EQ(back->fencePanelHeight, 0.25f);
    EXPECT_FLOAT_EQ(back->halfVoxSizeX, 0.1f);

    auto stairs = std::make_shared<BlockStairs>();
    // Differs from the 0 that a block made without a yaw function gets.
    stairs->yRot = 270;
    Recorder s;
    stairs->Keep(s);
    auto stairsBack = std::dynamic_pointer_cast<BlockStairs>(CreateBlockByClassName("BlockStairs"));
    s.reading = true;
    stairsBack->Keep(s);
    EXPECT_EQ(stairsBack->yRot, 270);
    // Without a new rotation after loading, +z would stay +z and x would be 0. A turn of 270
    // degrees takes it to -x.
    const Vector3 turned = stairsBack->qAngle * Vector3(0, 0, 1);  // the rotation follows the loaded yRot
    EXPECT_NEAR(turned.x, -1.0f, 1e-5f);
}

// The registry is generated from the stored-class list; the catalog above must state
// the properties of exactly those classes, so a new stored kind cannot go unchecked.
TEST(BlockRegistryTest, TheCatalogCoversEveryStoredClass) {
    std::set<std::string> stored, catalog;
// insert reports false in second when the name is already there, which is how a class listed twice
// is found.
#define STORED(Class) EXPECT_TRUE(stored.insert(#Class).second) << #Class << " is listed twice";
    EMBERLOFT_STORED_BLOCK_KINDS(STORED)
#undef STORED
    for (const auto& k : Catalog()) catalog.insert(k.name);
    // Fails both ways: for a stored class without a row and for a row whose class is not stored.
    EXPECT_EQ(catalog, stored);
}

TEST(BlockRegistryTest, EveryStoredKindByItsClassName) {
// The braces give each expansion its own b. The cast alone would also accept a class derived from
// the expected one, so the class name is checked with it.
#define STORED(Class)                                                                  \
    {                                                                                  \
        auto b = CreateBlockByClassName(#Class);                                       \
        ASSERT_NE(b, nullptr) << #Class;                                               \
        EXPECT_STREQ(b->ClassName(), #Class);                                          \
        EXPECT_NE(dynamic_cast<Class*>(b.get()), nullptr) << #Class << " builds its own class"; \
    }
    EMBERLOFT_STORED_BLOCK_KINDS(STORED)
#undef STORED
    for (const auto& k : Catalog()) {
        auto b = CreateBlockByClassName(k.name);
        ASSERT_NE(b, nullptr) << k.name;
        EXPECT_STREQ(b->ClassName(), k.name);
        // The first block is still held while the second is made, so different pointers prove that
        // there are two objects.
        EXPECT_NE(b, CreateBlockByClassName(k.name));  // a new instance each time
    }
    // An unknown name gives null and does not throw. The lookup is exact: an empty name, different
    // case and a name outside the stored list all find nothing.
    EXPECT_EQ(CreateBlockByClassName("BlockStone"), nullptr);
    EXPECT_EQ(CreateBlockByClassName(""), nullptr);
    EXPECT_EQ(CreateBlockByClassName("blockgrass"), nullptr);
    EXPECT_EQ(CreateBlockByClassName("StripBlock"), nullptr);
    EXPECT_EQ(CreateBlockByClassName("BlockFire"), nullptr);  // a burning cell is stored as air
}

}  // namespace
}  // namespace emberloft
