// Menu entries: the kind each BlockType builds, names, unlock flags, icons; the menu model mover.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "blocks/BlockBase.h"
#include "blocks/BlockKinds.h"
#include "blocks/BlockFence.h"
#include "blocks/BlockMatMover.h"
#include "blocks/BlockObj.h"
#include "blocks/BlockTorch.h"
#include "blocks/BlockWater.h"
#include "blocks/MenuIconSheet.h"
#include "blocks/PlacementYaw.h"
#include "blocks/StripBlock.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RawImage.h"
#include "support/HostFixture.h"
#include "world/Block.h"

namespace emberloft {
namespace {

using BT = BlockObj::BlockType;

// Checks block menu entries against a hand-written table and against the type list itself, then
// drives the entries' icon rendering in a hosted scene. Expected() fills a table of these rows,
// and the first test builds a block from each row and compares names, kind and strip. CheckRow
// repeats the check from the list's side and adds the load by class name. The fixture tests
// further down create BlockObj components, call CreateMenuIcon and step frames with Frames(),
// since an icon counts as ready only after its camera has drawn. The last test moves a model's
// material instead.
struct Built {
    int value;
    const char* name;
    const char* kind;
    // -1 marks a kind that takes no strip; the strip checks run only when stripX is 0 or more.
    int stripX = -1, stripY = -1;  // for the strip kinds
};

// The kinds of every value as the design lists them.
std::vector<Built> Expected() {
    // These 51 rows are written out because their names or kinds follow no pattern. The loops
    // below add 33 colour rows and 35 family rows, which makes the 119 that the test demands.
    std::vector<Built> v = {
        {0, "Air", "BlockAir"},           {1, "Leaves", "BlockLeaves"},         {2, "Bark", "BlockBark"},
        {3, "GrassPlant", "BlockCrabGrass"}, {4, "FlowerPlant", "BlockFlower"}, {5, "GrassBlock", "BlockGrass"},
        {6, "Sand", "BlockSand"},         {7, "Torch", "BlockTorch"},           {8, "Fence", "BlockFence"},
        {9, "Stone", "BlockSnow"},        {10, "Glass", "BlockGlass"},          {11, "Door", "BlockDoor"},
        {12, "Trapdoor", "BlockTrapdoor"}, {13, "Fairy", "BlockFairyFlower"},   {14, "Rainbow", "BlockRainbow"},
        {15, "Stairs", "BlockStairs"},    {16, "Ladder", "BlockLadder"},        {17, "Poop", "BlockPoop"},
        {18, "HalfRoof", "BlockHalfRoof"}, {19, "Roof", "BlockRoof"},           {20, "AutumLeaves", "BlockAutumLeaves"},
        {21, "SandBrick", "BlockSandBrick"}, {22, "SandCobble", "BlockSandCobble"}, {23, "Wood", "BlockWood"},
        {24, "StoneCobble", "BlockStoneCobble"}, {25, "StoneBrick", "BlockStoneBrick"}, {26, "Crate", "BlockCrate"},
        {27, "DoorBlue", "BlockDoorBlue"}, {28, "DoorGreen", "BlockDoorGreen"}, {29, "DoorYellow", "BlockDoorYellow"},
        {30, "DoorPink", "BlockDoorPink"}, {31, "DoorPurple", "BlockDoorPurple"}, {41, "Daffodil", "BlockDaffodil"},
        {42, "Wheat", "BlockWheat"},      {43, "Daisy", "BlockDaisy"},          {44, "Bluebell", "BlockBluebell"},
        {45, "Corn", "BlockCorn"},        {46, "Rose", "BlockRose"},
        {71, "MulticolourHor", "BlockBrick", 12, 15}, {72, "MulticolourVer", "BlockBase", 12, 16},
        {97, "Seaweed", "BlockSeaweed"},  {98, "SeaweedSeahorse", "BlockSeaweedSeahorse"},
        {99, "SeaweedFish", "BlockSeaweedFish"}, {100, "Water", "BlockWater"}, {101, "WallTorch", "BlockTorchWall"},
        {108, "Lava", "BlockLava"},       {109, "Obsidian", "BlockObsidian"},   {115, "Gravel", "BlockGravel"},
        {116, "GravelGrass", "BlockGravelGrass"}, {117, "Teleport", "BlockAir"}, {118, "None", "BlockAir"},
    };
    // Colour triples: metal, brick, base.
    struct Colour {
        const char* name;
        // The value and cell are those of the metal entry; brick and base take the next two values
        // and the next two cells down.
        int value, x, y;
    };
    static const Colour colours[] = {{"Silver", 32, 6, 1},  {"Pink", 35, 6, 4},   {"Red", 38, 6, 7},
                                     {"Orange", 47, 6, 10}, {"Yellow", 50, 6, 13}, {"Green", 53, 6, 16},
                                     {"Blue", 56, 12, 0},   {"Indigo", 59, 12, 3}, {"Purple", 62, 12, 6},
                                     {"Peach", 65, 12, 9},  {"Brown", 68, 12, 12}};
    // Rows hold bare char pointers into these strings, so the strings must outlive the returned
    // vector.
    static std::vector<std::string> names;  // keeps the composed names alive
    // Growing the vector would move the strings, and a short string may keep its characters inside
    // itself, so pointers already handed out would dangle. One call adds 68 names (33 + 35), which
    // fits in the reserved space; keep the capacity above the total when adding colours or
    // families.
    names.reserve(200);
    for (const auto& c : colours) {
        const char* fam[3] = {"Metal", "Brick", "Base"};
        const char* kind[3] = {"BlockMetal", "BlockBrick", "BlockBase"};
        for (int i = 0; i < 3; ++i) {
            names.push_back(std::string(fam[i]) + c.name);
            // For Pink this yields MetalPink 35 at (6, 4), BrickPink 36 at (6, 5) and BasePink 37
            // at (6, 6).
            v.push_back({c.value + i, names.back().c_str(), kind[i], c.x, c.y + i});
        }
    }
    // A run of consecutive values that share a word and a kind. The strips lie in one column, x,
    // and go down one row per colour, so the order of the colours decides both value and cell.
    struct Family {
        int first;
        const char* word;
        std::vector<const char*> colours;
        const char* kind;
        int x, row;
    };
    static const Family families[] = {
        {73, "Wool", {"Black", "Red", "Orange", "Yellow", "Blue"}, "BlockBase", 24, 12},
        {78, "Crosshatch", {"White", "Green", "Blue", "Orange", "Brown", "Purple", "Pink", "Jade", "Red", "Burgundy"}, "BlockBase", 30, 9},
        {88, "Sparkle", {"Red", "Orange", "Yellow", "Green", "Blue", "Indigo", "Purple", "Pink", "Black"}, "BlockSparkle", 36, 0},
        {102, "Gem", {"Green", "Purple", "White", "Red", "Blue", "Orange"}, "BlockGem", 42, 0},
        {110, "Scale", {"Black", "Red", "Blue", "Orange", "Green"}, "BlockScale", 42, 8},
    };
    for (const auto& f : families)
        for (std::size_t i = 0; i < f.colours.size(); ++i) {
            names.push_back(std::string(f.word) + f.colours[i]);
            // WoolBlue is the fifth colour, i = 4, so it gets value 73 + 4 = 77 and cell (24, 12 +
            // 4) = (24, 16).
            v.push_back({f.first + static_cast<int>(i), names.back().c_str(), f.kind, f.x, f.row + static_cast<int>(i)});
        }
    return v;
}

TEST(BlockObjTypes, EveryValueBuildsItsKind) {
    const auto expected = Expected();
    // With exactly 119 rows, all within 0 to 118 and none repeated, no value can be left out. The
    // size, range and duplicate checks prove full coverage only together.
    ASSERT_EQ(expected.size(), 119u);
    std::vector<bool> seen(119, false);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        // The range checks are fatal ones because the value indexes the seen vector right after
        // them.
        ASSERT_GE(e.value, 0);
        ASSERT_LT(e.value, 119);
        EXPECT_FALSE(seen[static_cast<std::size_t>(e.value)]);
        seen[static_cast<std::size_t>(e.value)] = true;
        const auto type = static_cast<BT>(e.value);
        EXPECT_EQ(BlockObj::BlockTypeName(type), e.name);
        EXPECT_EQ(BlockObj::BlockTypeFromName(e.name), type);
        auto b = BlockObj::BuildBlock(type);
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->ClassName(), e.kind);
        // The strip's start must also be what the block reports as its upward tile, so the stored
        // numbers are shown to reach the texture lookup.
        if (e.stripX >= 0) {
            auto* s = dynamic_cast<StripBlock*>(b.get());
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->startX, e.stripX);
            EXPECT_EQ(s->startY, e.stripY);
            EXPECT_EQ(b->TexturePosition(Block::Direction::up), (Block::Tile{e.stripX, e.stripY}));
        }
        // Compares pointers, not contents. The first block is still held by b here, so its address
        // cannot be reused for the second one and make two instances look equal.
        EXPECT_NE(b, BlockObj::BuildBlock(type));  // a fresh instance every time
    }
}

// The type list generates the enumeration, the names and BuildBlock: every row names
// its value, builds its class (with its strip), and what it builds loads back by class
// name, since a placed block is saved under that name.
template <class Built>
void CheckRow(BT type, int value, std::string_view name, std::string_view className, const AtlasCell* strip) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(static_cast<int>(type), value);
    EXPECT_EQ(BlockObj::BlockTypeName(type), name);
    EXPECT_EQ(BlockObj::BlockTypeFromName(name), type);
    auto b = BlockObj::BuildBlock(type);
    ASSERT_NE(b, nullptr);
    // Built is the template parameter here and hides the struct of the same name. The cast would
    // also accept a class derived from it, so the class name comparison below is what pins the
    // exact kind.
    EXPECT_NE(dynamic_cast<Built*>(b.get()), nullptr);
    EXPECT_EQ(b->ClassName(), className);
    auto loaded = CreateBlockByClassName(b->ClassName());
    ASSERT_NE(loaded, nullptr) << "a placed " << className << " could not be loaded";
    EXPECT_STREQ(loaded->ClassName(), b->ClassName());
    auto* s = dynamic_cast<StripBlock*>(b.get());
    EXPECT_EQ(s != nullptr, strip != nullptr) << "strip kinds and only they take a strip";
    // A mismatch above is reported without stopping the test, so both pointers are checked again
    // before use.
    if (s && strip) {
        EXPECT_EQ(s->startX, strip->x);
        EXPECT_EQ(s->startY, strip->y);
    }
}

TEST(BlockObjTypes, EveryRowOfTheTypeListBuildsItsClass) {
    // Insertion reports false for a name already present, which catches two rows that give the
    // same name.
    std::set<std::string_view> names;
    int rows = 0;
// The trailing arguments are a row's optional strip cell. __VA_OPT__ drops the strip lines when a
// row has none, leaving the pointer null, and passing the braces through __VA_ARGS__ keeps the
// comma inside them from splitting the cell. The outer braces give each row its own scope, so the
// local names can repeat.
#define ROW(Name, value, Class, ...)                                                        \
    {                                                                                       \
        __VA_OPT__(constexpr AtlasCell strip = __VA_ARGS__;)                                \
        const AtlasCell* stripOrNull = nullptr;                                             \
        __VA_OPT__(stripOrNull = &strip;)                                                   \
        CheckRow<Class>(BT::Name, value, #Name, #Class, stripOrNull);                       \
        EXPECT_TRUE(names.insert(BlockObj::BlockTypeName(BT::Name)).second) << #Name;       \
        ++rows;                                                                             \
    }
    // Expands ROW once per entry of the list, so a newly added type is checked here without
    // further code; the fixed total below and the table in Expected() must then be changed by
    // hand.
    EMBERLOFT_BLOCK_TYPES(ROW)
#undef ROW
    EXPECT_EQ(rows, BlockObj::BlockTypeCount);
    EXPECT_EQ(rows, 119) << "Air = 0 to None = 118";
}

TEST(BlockObjTypes, ConstructorValuesOfPlacedBlocks) {
    auto torch = BlockObj::BuildBlock(BT::Torch);
    EXPECT_FLOAT_EQ(torch->halfVoxSizeX, 0.1f);
    // The height offset is read through the concrete type, so the shared pointer is cast first and
    // must not be null.
    auto water = std::dynamic_pointer_cast<BlockWater>(BlockObj::BuildBlock(BT::Water));
    ASSERT_NE(water, nullptr);
    EXPECT_FLOAT_EQ(water->waterHeightMod, -0.2f);
    // Stone is the snow kind with its own strip.
    EXPECT_EQ(BlockObj::BuildBlock(BT::Stone)->TexturePosition(Block::Direction::down), (Block::Tile{1, 6}));
    // Multicolour entries: a brick that does not burn, a base that does.
    EXPECT_FALSE(BlockObj::BuildBlock(BT::MulticolourHor)->IsFlammable());
    EXPECT_TRUE(BlockObj::BuildBlock(BT::MulticolourVer)->IsFlammable());
    // WoolBlue is a BlockBase like MulticolourVer but comes from a different strip, so burning
    // goes with the kind and not with the cell.
    EXPECT_TRUE(BlockObj::BuildBlock(BT::WoolBlue)->IsFlammable());
}

TEST(BlockObjTypes, UnknownValuesBuildAir) {
    // -1 and 119 lie just outside the two ends of the range. 1035 is the valid value 35 plus 1000,
    // so a lookup that dropped the thousands would wrongly find MetalPink.
    for (int v : {-1, 119, 1000, 35 + 1000}) {
        SCOPED_TRACE(v);
        EXPECT_STREQ(BlockObj::BuildBlock(static_cast<BT>(v))->ClassName(), "BlockAir");
        EXPECT_TRUE(BlockObj::BlockTypeName(static_cast<BT>(v)).empty());
    }
    // An unknown name yields an empty optional and not Air, so a caller can tell the two apart.
    EXPECT_FALSE(BlockObj::BlockTypeFromName("Dirt").has_value());
    EXPECT_EQ(BlockObj::BlockCategoryName(BlockObj::BlockCategory::House), "House");
    // None is 4, so 5 is the first value past the categories.
    EXPECT_TRUE(BlockObj::BlockCategoryName(static_cast<BlockObj::BlockCategory>(5)).empty());
// Ties each category's number to its name, so neither renumbering nor renaming can pass unnoticed.
#define CATEGORY(Name, value)                                                           \
    EXPECT_EQ(static_cast<int>(BlockObj::BlockCategory::Name), value) << #Name;        \
    EXPECT_EQ(BlockObj::BlockCategoryName(BlockObj::BlockCategory::Name), #Name);
    EMBERLOFT_BLOCK_CATEGORIES(CATEGORY)
#undef CATEGORY
    EXPECT_EQ(static_cast<int>(BlockObj::BlockCategory::None), 4);
}

TEST(BlockObjTypes, EquippedFacingComesFromThePlayerAtThatMoment) {
    float yaw = 180.0f;
    // The hook captures a local by reference, so it has to be cleared before this function
    // returns. Clearing it right after the last build also keeps it from affecting later tests.
    PlacementYaw::playerYaw = [&yaw] { return yaw; };
    BlockObj::BlockType t = BT::Stairs;
    auto first = BlockObj::BuildBlock(t);
    // Changing the yaw between two builds of the same type shows that the facing is read at build
    // time and not remembered with the type.
    yaw = 350.0f;
    auto second = BlockObj::BuildBlock(t);
    auto door = BlockObj::BuildBlock(BT::Door);
    PlacementYaw::playerYaw = nullptr;
    // Reads the facing through Keep, which hands a block's kept fields to a visitor by name, so
    // one helper serves stairs and doors without a cast to either class.
    auto yRot = [](const std::shared_ptr<Block>& b) {
        struct V : KeptFields {
            // Stays at -1000 if no integer field called yRot is visited, a value that none of the
            // expected facings can match.
            int yRot = -1000;
            void Field(const char*, bool&) override {}
            void Field(const char* n, int& v) override {
                if (std::string(n) == "yRot") yRot = v;
            }
            void Field(const char*, float&) override {}
            void Field(const char*, std::string&) override {}
            void Field(const char*, std::shared_ptr<Block>&) override {}
            void Field(const char*, WorldPos&) override {}
        } v;
        b->Keep(v);
        return v.yRot;
    };
    EXPECT_EQ(yRot(first), 180);
    // 350 turns into 360 and is not wrapped to 0, so code comparing facings must expect a full
    // turn as a value.
    EXPECT_EQ(yRot(second), 360);
    // The door was built at the same yaw of 350 as the second stairs, yet it faces 270: doors and
    // stairs turn the player's yaw into a facing differently.
    EXPECT_EQ(yRot(door), 270);
}

// --- component behaviour

class BlockObjTest : public test::HostTest {
protected:
    BlockObj* Entry(BT type) {
        auto* o = host->scene().CreateObject("Entry");
        auto* e = o->CreateComponent<BlockObj>();
        e->type = type;
        // The builder runs when an icon needs its model, not when the entry is created. Counting
        // the runs lets the tests tell a new render from a reused texture.
        e->model = {"Test/Model", [this](SceneObject& m) {
                        ++modelsBuilt;
                        models.push_back(&m);
                    }};
        return e;
    }
    Camera* MakeCamera(const char* name) {
        auto* o = host->scene().CreateObject(name);
        return o->CreateComponent<Camera>();
    }
    RawImage* MakeImage() { return host->scene().CreateObject("Image")->CreateComponent<RawImage>(); }
    int modelsBuilt = 0;
    // These references turn false once their object is destroyed, which is how the tests see that
    // a model was removed.
    std::vector<ObjectRef<SceneObject>> models;
};

TEST_F(BlockObjTest, UnlockedWhenTheKindsKeyHoldsOne) {
    BlockObj* grass = Entry(BT::GrassBlock);
    EXPECT_FALSE(grass->CheckIfUnlocked());
    // Only the value 1 unlocks; 2 is stored to show that a merely non-zero value is not enough.
    prefs->SetInt("GrassBlock", 2);
    EXPECT_FALSE(grass->CheckIfUnlocked());
    prefs->SetInt("GrassBlock", 1);
    EXPECT_TRUE(grass->CheckIfUnlocked());
    // GrassBlock is unlocked by now, but Glass has its own key and stays locked.
    EXPECT_FALSE(Entry(BT::Glass)->CheckIfUnlocked());
    grass->videosToUnlock = 3;
    EXPECT_EQ(grass->GetVideosUntilUnlock(), 3);
    EXPECT_EQ(grass->GetEquippedBlock()->ClassName(), std::string("BlockGrass"));
}

TEST_F(BlockObjTest, TheIconIsRenderedOnceIntoItsOwnTexture) {
    BlockObj* e = Entry(BT::Crate);
    Camera* cam = MakeCamera("IconCam");
    RawImage* img = MakeImage();
    EXPECT_EQ(e->CreateMenuIcon(cam, img), img);
    ASSERT_NE(e->rt, nullptr);
    EXPECT_EQ(img->texture, e->rt);
    EXPECT_EQ(e->rt->width(), 256);
    EXPECT_EQ(e->rt->height(), 256);
    EXPECT_TRUE(e->rt->isRenderTarget);
    EXPECT_EQ(cam->renderTarget, e->rt);
    // CreateMenuIcon only asks for the draw. The texture exists and is assigned at once, but it
    // has no picture until the next frame renders.
    EXPECT_TRUE(host->renderer().HasDrawRequest(*cam));
    EXPECT_FALSE(e->MenuIconReady()) << "asked for, not drawn yet";
    ASSERT_EQ(modelsBuilt, 1);
    ASSERT_TRUE(models[0]);
    EXPECT_EQ(models[0]->position(), Vector3(0, 1000, 0));
    Frames(1);
    EXPECT_FALSE(models[0]);  // gone once the frame was drawn
    EXPECT_TRUE(e->MenuIconReady()) << "served at the render step";
    EXPECT_FALSE(host->renderer().HasDrawRequest(*cam));

    // Later calls reuse the texture, also with another camera.
    Camera* other = MakeCamera("Other");
    RawImage* img2 = MakeImage();
    e->CreateMenuIcon(other, img2);
    EXPECT_EQ(img2->texture, e->rt);
    EXPECT_EQ(modelsBuilt, 1);
    EXPECT_FALSE(host->renderer().HasDrawRequest(*other));
    // The second camera must be left untouched: with the texture already made there is nothing to
    // draw, so it is neither aimed at the texture nor given a request.
    EXPECT_EQ(other->renderTarget, nullptr);
    EXPECT_TRUE(e->MenuIconReady());
}

TEST_F(BlockObjTest, IconsOnASheetAreCellsOfItsTextureAllDrawnInOnePass) {
    Camera* cam = MakeCamera("Sheet");
    SceneObject* camObj = cam->sceneObject();
    camObj->SetPosition({0, 0, -5});  // looking along +z: right is +x, up is +y
    auto* sheet = camObj->CreateComponent<MenuIconSheet>();
    sheet->columns = 4;
    sheet->rows = 2;
    sheet->cellPixels = 32;
    sheet->cellHalfSize = 0.5f;
    sheet->centre = {0, 0, 0};
    // The layout fields must be set before this call, as the texture size and the camera's view
    // come from them: 4 columns by 2 rows of 32 pixels make 128 by 64.
    sheet->Prepare("Icons");
    ASSERT_NE(sheet->texture(), nullptr);
    EXPECT_EQ(sheet->texture()->width(), 128);
    EXPECT_EQ(sheet->texture()->height(), 64);
    EXPECT_TRUE(sheet->texture()->pixels().empty()) << "the GPU's picture: nothing kept on the CPU side";
    EXPECT_EQ(cam->renderTarget, sheet->texture());
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->orthoHalfHeight, 1.0f) << "two rows of cells one unit high";

    // One cell number with the place its model must stand and the part of the texture its image
    // must show.
    struct Case {
        int cell;
        Vector3 spot;
        UiRect uv;
    };
    // Cells count from the left and from the top, while v counts from the bottom. Cell 6 is column
    // 2 of the second row: the model stands at x = -1.5 + 2 = 0.5 and y = -0.5, and the image
    // starts at u = 2 / 4 = 0.5 and v = 0.
    const Case cases[] = {
        {0, {-1.5f, 0.5f, 0}, {0.0f, 0.5f, 0.25f, 0.5f}},   // top-left
        {3, {1.5f, 0.5f, 0}, {0.75f, 0.5f, 0.25f, 0.5f}},   // top-right
        {4, {-1.5f, -0.5f, 0}, {0.0f, 0.0f, 0.25f, 0.5f}},  // second row, at the bottom of the texture
        {6, {0.5f, -0.5f, 0}, {0.5f, 0.0f, 0.25f, 0.5f}},
    };
    std::vector<BlockObj*> entries;
    std::vector<RawImage*> images;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        BlockObj* e = Entry(BT::Crate);
        e->menuIconCell = c.cell;
        RawImage* img = MakeImage();
        e->CreateMenuIcon(cam, img);
        // Entries on a sheet share its texture instead of making their own; the uv rectangle alone
        // separates one icon from another.
        EXPECT_EQ(e->rt, sheet->texture());
        EXPECT_EQ(img->texture, sheet->texture());
        EXPECT_FLOAT_EQ(img->uvRect.x, c.uv.x);
        EXPECT_FLOAT_EQ(img->uvRect.y, c.uv.y);
        EXPECT_FLOAT_EQ(img->uvRect.width, c.uv.width);
        EXPECT_FLOAT_EQ(img->uvRect.height, c.uv.height);
        // The model has to exist as soon as the call returns. Here the entries do not queue for
        // the camera as they do without a sheet, because each model stands in its own cell.
        ASSERT_EQ(models.size(), entries.size() + 1);
        ASSERT_TRUE(models.back());
        const Vector3 at = models.back()->position();
        // The spot is computed in floating point from the sheet's layout, so it is compared within
        // a small distance.
        EXPECT_NEAR(glm::length(at - c.spot), 0.0f, 1e-4f);
        entries.push_back(e);
        images.push_back(img);
    }
    // One draw for all: none waits for a later frame, and the first draw clears the sheet.
    EXPECT_TRUE(host->renderer().HasDrawRequest(*cam));
    EXPECT_EQ(cam->clearWith, CameraClear::ColorFill);
    Frames(1);
    for (BlockObj* e : entries) EXPECT_TRUE(e->MenuIconReady());
    for (const auto& m : models) EXPECT_FALSE(m) << "every model goes once drawn";
    EXPECT_EQ(modelsBuilt, 4);

    // A later icon fills its own cell without wiping the others; an entry without a cell
    // on the sheet is refused rather than drawn into the sheet's camera.
    BlockObj* late = Entry(BT::Glass);
    // The last of the eight cells, 0 to 7; the loop below tries the numbers just outside both
    // ends.
    late->menuIconCell = 7;
    late->CreateMenuIcon(cam, MakeImage());
    // Once the first pass has cleared the sheet, later draws must not clear it, or the icons
    // already there would be lost.
    EXPECT_EQ(cam->clearWith, CameraClear::Nothing);
    EXPECT_TRUE(host->renderer().HasDrawRequest(*cam));
    // Draws the late icon, so that its request is gone and the checks below can only see one
    // raised by a refused entry.
    Frames(1);
    for (const int cell : {-1, 8}) {
        SCOPED_TRACE(cell);
        BlockObj* outside = Entry(BT::Glass);
        outside->menuIconCell = cell;
        LogCapture log;
        RawImage* img = MakeImage();
        outside->CreateMenuIcon(cam, img);
        // A refusal leaves both the entry and its image without a texture, and the camera keeps
        // the sheet as its target.
        EXPECT_EQ(outside->rt, nullptr);
        EXPECT_EQ(img->texture, nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "no cell on the icon sheet"));
        EXPECT_EQ(cam->renderTarget, sheet->texture());
        EXPECT_FALSE(host->renderer().HasDrawRequest(*cam));
    }
}

TEST_F(BlockObjTest, IconsSharingACameraTakeTurnsAcrossFrames) {
    BlockObj* a = Entry(BT::Crate);
    BlockObj* b = Entry(BT::Glass);
    Camera* cam = MakeCamera("IconCam");
    a->CreateMenuIcon(cam, MakeImage());
    RawImage* imgB = MakeImage();
    b->CreateMenuIcon(cam, imgB);
    ASSERT_NE(b->rt, nullptr);
    EXPECT_EQ(imgB->texture, b->rt);  // the image has its texture at once
    // The camera can aim at one texture at a time, so it stays on a's until that draw is done.
    // Only b's camera work and model are put off.
    EXPECT_EQ(cam->renderTarget, a->rt);
    EXPECT_EQ(modelsBuilt, 1);
    Frames(1);
    EXPECT_TRUE(a->MenuIconReady());
    EXPECT_FALSE(b->MenuIconReady());
    EXPECT_EQ(modelsBuilt, 1) << "b waits while a's draw is pending";
    // The second frame gives the camera to b, builds its model and draws it, all within that one
    // step.
    Frames(1);
    EXPECT_EQ(cam->renderTarget, b->rt);
    EXPECT_EQ(modelsBuilt, 2);
    EXPECT_TRUE(b->MenuIconReady());
}

TEST_F(BlockObjTest, WithoutACameraNothingIsRenderedYet) {
    BlockObj* e = Entry(BT::Crate);
    RawImage* img = MakeImage();
    LogCapture log;
    e->CreateMenuIcon(nullptr, img);
    // The texture must stay unset when the call fails, because an existing texture makes later
    // calls skip the render. That is why the second call, with a camera, can still do the whole
    // job.
    EXPECT_EQ(e->rt, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "BlockObj:"));
    e->CreateMenuIcon(MakeCamera("Cam"), img);
    EXPECT_NE(e->rt, nullptr);
    EXPECT_EQ(img->texture, e->rt);
    EXPECT_EQ(modelsBuilt, 1);
}

TEST_F(BlockObjTest, MatMoverShiftsItsOwnMaterialToTheAtlasCell) {
    auto* o = host->scene().CreateObject("Model");
    auto* r = o->CreateComponent<MeshRenderer>();
    // Keeps hold of the material from before the mover runs, so the last check can show that the
    // shift went to a separate copy.
    auto shared = r->material;
    auto* mover = o->CreateComponent<BlockMatMover>();
    mover->renderer = r;
    mover->XPos = 3;
    mover->YPos = 6;
    Frames(1);
    // The axes do not map alike: XPos 3 gives an offset of 0.3, while YPos 6 gives -0.1 and not
    // -0.6.
    EXPECT_FLOAT_EQ(r->material->textureOffset.x, 0.3f);
    EXPECT_FLOAT_EQ(r->material->textureOffset.y, -0.1f);
    EXPECT_EQ(shared->textureOffset, Vector2(0, 0));  // others sharing the material keep theirs
}

}  // namespace
}  // namespace emberloft
