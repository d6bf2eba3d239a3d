/*
 * Checks that a Save survives encoding to bytes and decoding back, and that faulty input is
 * refused as a whole. Good records are built from real blocks and creatures and sent through
 * RoundTrip; faulty or unusual ones are assembled as an ObjectGraph, because the normal encoder
 * starts from live objects and could not produce them. Field coverage rests on the Keep method of
 * the stored classes: one visitor changes the values, another prints them, and the text before and
 * after must match. In a graph, object references count from 1 and 0 refers to nothing, which the
 * hand-made records rely on throughout.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "blocks/BlockFence.h"
#include "blocks/BlockFire.h"
#include "blocks/BlockGrass.h"
#include "blocks/BlockRegistry.h"
#include "blocks/BlockWater.h"
#include "persistence/ObjectGraph.h"
#include "persistence/Save.h"
#include "persistence/SaveCodec.h"
#include "persistence/SaveFormat.h"
#include "world/Block.h"
#include "world/BlockAir.h"
#include "world/Creature.h"
#include "world/Dragon.h"
#include "world/KeptFields.h"
#include "world/Pony.h"

namespace emberloft {
namespace {

// Every stored block kind: the class names are the file format.
const char* const kKinds[] = {
    "Block", "BlockAir", "BlockNull", "BlockGlass", "BlockGrass", "BlockLeaves", "BlockWood", "BlockSand",
    "BlockSnow", "BlockGravel", "BlockRoof", "BlockBark", "BlockSandBrick", "BlockSandCobble", "BlockRockyEarth",
    "BlockGravelGrass", "BlockSnowGrass", "BlockAutumLeaves", "BlockStoneCobble", "BlockStoneBrick", "BlockCrate",
    "BlockLava", "BlockLavaSmoke", "BlockObsidian", "BlockBase", "BlockBrick", "BlockMetal", "BlockSparkle",
    "BlockScale", "BlockGem", "BlockWool", "BlockCrosshatch", "BlockMulticolour", "BlockStairs", "BlockHalfRoof",
    "BlockFence", "BlockTorch", "BlockTorchWall", "BlockLadder", "BlockDoor", "BlockDoorBlue", "BlockDoorGreen",
    "BlockDoorPink", "BlockDoorPurple", "BlockDoorYellow", "BlockTrapdoor", "BlockFlower", "BlockFairyFlower",
    "BlockCrabGrass", "BlockDaffodil", "BlockWheat", "BlockDaisy", "BlockBluebell", "BlockCorn", "BlockRose",
    "BlockSeaweed", "BlockSeaweedFish", "BlockSeaweedSeahorse", "BlockWater", "BlockPoop", "BlockRainbow",
};

// Changes every kept field away from its default, so a field that is not written or
// not read back shows up as a difference.
class Perturb final : public KeptFields {
public:
    // Counts the numeric, text and position fields changed so far. It feeds into each new value,
    // so two fields of one type with equal defaults end up different and a mix-up between them
    // shows.
    int n = 0;
    void Field(const char*, bool& v) override { v = !v; }
    // The first field visited grows by 7, and the next int, if it comes second, by 8. Two ints
    // that both start at 0 thus become 7 and 8.
    void Field(const char*, int& v) override { v += 7 + n++; }
    // The quarter is exact in binary and keeps a small value off whole numbers, so a float that
    // passed through an integer on the way would be noticed.
    void Field(const char*, float& v) override { v += 0.25f + static_cast<float>(n++); }
    void Field(const char*, std::string& v) override { v += "x" + std::to_string(n++); }
    // Links are left alone, because a changed link would need a second block of a fitting class.
    // The fence tests below cover them.
    void Field(const char*, std::shared_ptr<Block>&) override {}
    // The comma makes the assignment happen before the count goes up. With n at 0 the position
    // becomes (0, 0, 1), which already differs from an origin of zeros.
    void Field(const char*, WorldPos& v) override { v = {n, -n, n + 1}, ++n; }
};

// A text of every kept field, to compare two objects field by field.
class Dump final : public KeptFields {
public:
    // Uses the stream's default precision, so floats are compared to about six significant digits
    // here and not bit for bit.
    std::ostringstream out;
    void Field(const char* name, bool& v) override { out << name << '=' << v << ';'; }
    void Field(const char* name, int& v) override { out << name << '=' << v << ';'; }
    void Field(const char* name, float& v) override { out << name << '=' << v << ';'; }
    void Field(const char* name, std::string& v) override { out << name << '=' << v << ';'; }
    void Field(const char* name, std::shared_ptr<Block>& v) override {
        // Prints the class of the linked block and does not descend into it. Fences can point at
        // each other, and following the links would then never end.
        out << name << '=' << (v ? v->ClassName() : "none") << ';';
    }
    void Field(const char* name, WorldPos& v) override { out << name << '=' << v.x << ',' << v.y << ',' << v.z << ';'; }
};

// Takes a non-const object because Keep hands out its fields by reference, and another visitor may
// write to them. Dump itself only reads.
template <class T>
std::string FieldsOf(T& object) {
    Dump d;
    object.Keep(d);
    return d.out.str();
}

// Encodes and decodes in memory. A failure is recorded with EXPECT and not ASSERT, since ASSERT
// can only be used in functions that return void. The caller then gets an empty Save and fails at
// its own lookup.
Save RoundTrip(const Save& s) {
    auto bytes = SaveCodec::Encode(s);
    std::string error;
    auto back = SaveCodec::Decode(bytes.data(), bytes.size(), error);
    EXPECT_TRUE(back) << error;
    return back ? std::move(*back) : Save{};
}

// The parameter is a class name from kKinds, so a new stored kind is covered by adding its name to
// that table.
class SaveCodecKinds : public ::testing::TestWithParam<const char*> {};

TEST_P(SaveCodecKinds, EveryKeptFieldSurvives) {
    auto block = CreateBlockByClassName(GetParam());
    ASSERT_TRUE(block) << GetParam() << " is not a known class";
    // The name an object reports must be the name it was created from. If the two differed, the
    // record would be written under a name that builds another class on loading.
    ASSERT_STREQ(block->ClassName(), GetParam());
    Perturb p;
    block->Keep(p);
    // Taken after the change and before encoding, so the text holds the altered values. A field
    // left at its default by a loss in the file then differs from it.
    const std::string before = FieldsOf(*block);
    Save s;
    // Uses y 69 and z 9, the highest values a chunk cell can have.
    s.blocks.TryAdd({3, 69, 9}, block);
    Save back = RoundTrip(s);
    auto got = back.blocks.Find({3, 69, 9});
    ASSERT_TRUE(got);
    EXPECT_STREQ(got->ClassName(), GetParam());
    EXPECT_EQ(FieldsOf(*got), before);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, SaveCodecKinds, ::testing::ValuesIn(kKinds));

// Links a to b, and b to a fence that is in no cell. This covers both ways a target can be met: as
// an object that also has its own cell, and as one reached through the link alone.
TEST(SaveCodec, AFenceTargetIsWrittenOnceAndRestoredAsTheSameObject) {
    auto a = std::make_shared<BlockFence>();
    auto b = std::make_shared<BlockFence>();
    auto elsewhere = std::make_shared<BlockFence>();  // a target that lives in another chunk
    a->targetFence = b;
    b->targetFence = elsewhere;
    // Differs on purpose from b's cell (2, 12, 1), which shows that pos is read from the file and
    // not worked out from the cell.
    b->pos = {4, 12, -3};
    Save s;
    s.blocks.TryAdd({1, 12, 1}, a);
    s.blocks.TryAdd({2, 12, 1}, b);

    auto bytes = SaveCodec::Encode(s);
    const std::uint8_t* payload;
    std::size_t n;
    std::string error;
    // Takes off the outer layer that Wrap adds, so the object graph inside can be counted
    // directly.
    ASSERT_TRUE(SaveFormat::Unwrap(bytes.data(), bytes.size(), payload, n, error));
    auto graph = ObjectGraph::Decode(payload, n, error);
    ASSERT_TRUE(graph);
    // The four are the save record, a, b and the fence without a cell. If b were written once for
    // its cell and again as a's target, the count would be 5.
    EXPECT_EQ(graph->objects.size(), 4u) << "the record and three fences, each once";

    Save back = RoundTrip(s);
    auto a2 = std::dynamic_pointer_cast<BlockFence>(back.blocks.Find({1, 12, 1}));
    auto b2 = std::dynamic_pointer_cast<BlockFence>(back.blocks.Find({2, 12, 1}));
    ASSERT_TRUE(a2 && b2);
    // Compares pointers, not contents. An equal but separate copy of b would fail here.
    EXPECT_EQ(a2->targetFence, b2) << "the reference points at the loaded copy in its cell";
    EXPECT_EQ(b2->pos, (WorldPos{4, 12, -3}));
    ASSERT_TRUE(b2->targetFence);
    EXPECT_STREQ(b2->targetFence->ClassName(), "BlockFence");
    // The cast relies on the class name checked just before. The outside fence has no target of
    // its own, so the chain ends here.
    EXPECT_FALSE(std::static_pointer_cast<BlockFence>(b2->targetFence)->targetFence);
}

// A ring of two links. Neither fence can be finished before the other is known, so encoding must
// not follow links without end and decoding must be able to link objects that already exist.
TEST(SaveCodec, FencesThatReferToEachOtherRoundTrip) {
    auto a = std::make_shared<BlockFence>();
    auto b = std::make_shared<BlockFence>();
    a->targetFence = b;
    b->targetFence = a;
    Save s;
    s.blocks.TryAdd({0, 5, 0}, a);
    s.blocks.TryAdd({0, 5, 1}, b);
    Save back = RoundTrip(s);
    auto a2 = std::dynamic_pointer_cast<BlockFence>(back.blocks.Find({0, 5, 0}));
    auto b2 = std::dynamic_pointer_cast<BlockFence>(back.blocks.Find({0, 5, 1}));
    ASSERT_TRUE(a2 && b2);
    EXPECT_EQ(a2->targetFence, b2);
    EXPECT_EQ(b2->targetFence, a2);
    // Break the cycle so the test does not leak.
    a->targetFence.reset();
    // One link per pair is enough: once a2 lets go of b2, nothing but the save and the local
    // variables keeps b2 alive, and its own link goes with it.
    a2->targetFence.reset();
}

// The values cover awkward cases: a name outside ASCII, negative coordinates, and a Pony whose
// Type is AquaDragon, which shows that the class and the Type are stored independently.
TEST(SaveCodec, CreaturesKeepTheirClassAndEveryField) {
    auto d = std::make_shared<Dragon>();
    d->Type = Creature::CreatureType::RedBlackDragon;
    d->CreatureName = "小龙 Ember";
    d->HasBeenMaxHappiness = true;
    d->worldPos = {-7, 33, 120};
    // A value that binary floats hold exactly, so the test can ask for plain equality after
    // loading.
    d->happiness = 0.625f;
    auto p = std::make_shared<Pony>();
    p->Type = Creature::CreatureType::AquaDragon;
    auto c = std::make_shared<Creature>();
    Save s;
    s.creatures.TryAdd(d->worldPos, d);
    s.creatures.TryAdd({1, 2, 3}, p);
    s.creatures.TryAdd({0, 0, 0}, c);
    Save back = RoundTrip(s);
    ASSERT_EQ(back.creatures.Count(), 3u);
    auto d2 = back.creatures.Find({-7, 33, 120});
    ASSERT_TRUE(d2);
    EXPECT_STREQ(d2->ClassName(), "Dragon");
    EXPECT_EQ(d2->Type, Creature::CreatureType::RedBlackDragon);
    EXPECT_EQ(d2->CreatureName, "小龙 Ember");
    EXPECT_TRUE(d2->HasBeenMaxHappiness);
    EXPECT_EQ(d2->worldPos, (WorldPos{-7, 33, 120}));
    EXPECT_EQ(d2->happiness, 0.625f);
    EXPECT_STREQ(back.creatures.Find({1, 2, 3})->ClassName(), "Pony");
    EXPECT_STREQ(back.creatures.Find({0, 0, 0})->ClassName(), "Creature");
    // Insertion order is kept, so a save is reproducible byte for byte.
    EXPECT_EQ(SaveCodec::Encode(back), SaveCodec::Encode(s));
}

// Builds a graph by hand (the way a damaged or hostile file could look) and wraps it.
std::vector<std::uint8_t> FileOf(const ObjectGraph& g) { return SaveFormat::Wrap(g.Encode()); }

// Builds the smallest record with one filled cell: object 1 is the save, object 2 a block of the
// given class in cell (1, 1, 1). The fault table changes one thing in it at a time. The class name
// is not checked here, so names unknown to the game can be put in.
ObjectGraph OneCellGraph(const char* className) {
    using FT = ObjectGraph::FieldType;
    ObjectGraph g;
    auto save = g.AddClass("Save", {{"blocks", FT::Dictionary}, {"creatures", FT::Dictionary}});
    auto cls = g.AddClass(className, {{"changed", FT::Bool}});
    // The values stand in the order of the fields given to AddClass: blocks first, then creatures.
    // The {2} refers to the object pushed next.
    g.objects.push_back({save, {ObjectGraph::Dictionary{{{1, 1, 1}, {2}}}, ObjectGraph::Dictionary{}}});
    g.objects.push_back({cls, {true}});
    // References count from 1, so this is objects[0], the save record.
    g.root = {1};
    return g;
}

// One fault. The text in what becomes the test's name, make builds the faulty graph, and reason is
// a piece of text the error must contain, so that a refusal for some other cause does not pass.
struct Rejected {
    const char* what;
    ObjectGraph (*make)();
    const char* reason;
};

class SaveCodecRejects : public ::testing::TestWithParam<Rejected> {};

TEST_P(SaveCodecRejects, TheWholeRecord) {
    auto bytes = FileOf(GetParam().make());
    std::string error;
    EXPECT_FALSE(SaveCodec::Decode(bytes.data(), bytes.size(), error));
    // Looks for a part of the message only, so the wording around it may change freely.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveCodecRejects,
    ::testing::Values(
        Rejected{"unknown class", [] { return OneCellGraph("BlockDiamond"); }, "unknown class \"BlockDiamond\""},
        Rejected{"a stored fire", [] { return OneCellGraph("BlockFire"); }, "fire"},
        Rejected{"root is not a save",
                 [] {
                     auto g = OneCellGraph("BlockGrass");
                     // Points the root at the grass block. The graph itself stays consistent; only
                     // the meaning of its root is wrong.
                     g.root = {2};
                     return g;
                 },
                 "no save record"},
        Rejected{"one block in two cells",
                 [] {
                     auto g = OneCellGraph("BlockGrass");
                     // Cell (2, 2, 2) refers to object 2, which cell (1, 1, 1) already holds. A
                     // fence may share a block through its link, but two cells may not.
                     std::get<ObjectGraph::Dictionary>(g.objects[0].values[0]).push_back({{2, 2, 2}, {2}});
                     return g;
                 },
                 "two cells"},
        Rejected{"a cell without a block",
                 [] {
                     auto g = OneCellGraph("BlockGrass");
                     // Reference 0 stands for no object. A cell that is listed has to hold a
                     // block.
                     std::get<ObjectGraph::Dictionary>(g.objects[0].values[0])[0].second = {0};
                     return g;
                 },
                 "not a block"},
        Rejected{"a creature in a cell", [] { return OneCellGraph("Dragon"); }, "not a block"},
        Rejected{"a field of the wrong type",
                 [] {
                     auto g = OneCellGraph("BlockGrass");
                     // The declared type and the stored value are changed together. The graph
                     // still agrees with itself, so the refusal has to come from comparing it with
                     // the type the block class expects. Index 1 is the block class, since Save
                     // was added first.
                     g.classes[1].fields[0].type = ObjectGraph::FieldType::Int;
                     g.objects[1].values[0] = std::int32_t{1};
                     return g;
                 },
                 "wrong type"},
        Rejected{"a fence linked to another kind",
                 [] {
                     using FT = ObjectGraph::FieldType;
                     auto g = OneCellGraph("BlockGrass");
                     auto fence = g.AddClass("BlockFence", {{"targetFence", FT::Ref}});
                     // This becomes object 3, a fence whose target is object 2, the grass block. A
                     // link may only lead to a fence.
                     g.objects.push_back({fence, {ObjectGraph::Ref{2}}});
                     std::get<ObjectGraph::Dictionary>(g.objects[0].values[0]).push_back({{3, 3, 3}, {3}});
                     return g;
                 },
                 "refers to a BlockGrass"}),
    [](const auto& test) {
        // Test names may hold letters, digits and underscores only, so "a stored fire" becomes
        // "a_stored_fire". Two descriptions that differ only in punctuation would clash.
        std::string n = test.param.what;
        for (auto& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// One record of a kind the game does not have (an edited file) does not cost the file's
// other creatures: it decodes as read, and the creature manager skips it by its kind.
TEST(SaveCodec, ACreatureOfAnUnknownKindDecodesAsReadBesideTheOthers) {
    using FT = ObjectGraph::FieldType;
    // Covers a number just past a plausible range, a negative one and one far too large. All three
    // must come back unchanged and not be clamped or replaced.
    for (std::int32_t kind : {21, -1, 1000}) {
        ObjectGraph g;
        // The record has no blocks field at all, which the decoder accepts as a save without
        // blocks.
        auto save = g.AddClass("Save", {{"creatures", FT::Dictionary}});
        auto cls = g.AddClass("Dragon", {{"Type", FT::Int}});
        g.objects.push_back({save, {ObjectGraph::Dictionary{{{1, 1, 1}, {2}}, {{2, 2, 2}, {3}}}}});
        g.objects.push_back({cls, {kind}});
        // A second creature with a known kind, the number of RedDragon. It shows that the odd
        // record beside it does not spoil its neighbour.
        g.objects.push_back({cls, {std::int32_t{16}}});
        g.root = {1};
        auto bytes = FileOf(g);
        std::string error;
        auto s = SaveCodec::Decode(bytes.data(), bytes.size(), error);
        ASSERT_TRUE(s) << kind << ": " << error;
        ASSERT_TRUE(s->creatures.Find({1, 1, 1}));
        ASSERT_TRUE(s->creatures.Find({2, 2, 2}));
        EXPECT_EQ(static_cast<std::int32_t>(s->creatures.Find({1, 1, 1})->Type), kind);
        EXPECT_EQ(s->creatures.Find({2, 2, 2})->Type, Creature::CreatureType::RedDragon);
    }
}

// Proves that the unaltered graph is accepted. Without this, a fault in OneCellGraph itself could
// make the whole table of rejections pass for the wrong cause.
TEST(SaveCodec, TheHandBuiltBaseOfTheFaultTableDecodes) {
    auto bytes = FileOf(OneCellGraph("BlockGrass"));
    std::string error;
    auto s = SaveCodec::Decode(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(s) << error;
    ASSERT_TRUE(s->blocks.Find({1, 1, 1}));
    EXPECT_TRUE(dynamic_cast<BlockGrass*>(s->blocks.Find({1, 1, 1}).get()));
}

// Lets files and classes differ in their fields: the record lacks creatures and most of the
// water's fields, and carries a "sparkle" field the class does not have.
TEST(SaveCodec, FieldsMissingFromTheFileKeepDefaultsAndUnknownOnesAreSkipped) {
    using FT = ObjectGraph::FieldType;
    ObjectGraph g;
    auto save = g.AddClass("Save", {{"blocks", FT::Dictionary}});
    auto water = g.AddClass("BlockWater", {{"changed", FT::Bool}, {"sparkle", FT::Float}});
    g.objects.push_back({save, {ObjectGraph::Dictionary{{{0, 10, 0}, {2}}}}});
    g.objects.push_back({water, {false, 3.0f}});
    g.root = {1};
    auto bytes = FileOf(g);
    std::string error;
    auto s = SaveCodec::Decode(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(s) << error;
    auto w = std::dynamic_pointer_cast<BlockWater>(s->blocks.Find({0, 10, 0}));
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->changed);
    // This value and the one below are not in the file, so they must be what a newly made
    // BlockWater has.
    EXPECT_EQ(w->waterHeightMod, -0.2f);
    EXPECT_EQ(w->halfVoxSizeX, 0.5f);
}

// A realistic chunk record: many kinds, a fence link, a creature.
std::vector<std::uint8_t> SampleFile() {
    Save s;
    int i = 0;
    for (const char* kind : kKinds) {
        auto b = CreateBlockByClassName(kind);
        // Lays the kinds out in rows of ten, starting at y 20. Entry 35 of kKinds, counted from 0,
        // lands at x 5 and y 23.
        s.blocks.TryAdd({i % 10, 20 + i / 10, 3}, b);
        ++i;
    }
    // This is the cell of "BlockFence", entry 35 in kKinds. Reordering the table ahead of that
    // entry moves the fence, the cast then gives null, and the sample is silently built without a
    // link.
    auto f1 = std::dynamic_pointer_cast<BlockFence>(s.blocks.Find({5, 23, 3}));
    // The new fence is in no cell; the link keeps it alive after the if statement ends.
    if (auto f0 = std::make_shared<BlockFence>(); f1) f1->targetFence = f0;
    auto d = std::make_shared<Dragon>();
    d->CreatureName = "Ember";
    s.creatures.TryAdd({1, 2, 3}, d);
    return SaveCodec::Encode(s);
}

// Tries each shorter length, the empty file included, and then each single changed bit, whether it
// falls in the payload or in the bytes around it. The run time grows with the square of the file
// size, so the sample should stay small.
TEST(SaveCodec, RejectsEveryPrefixAndEverySingleBitFlipOfAValidFile) {
    const auto file = SampleFile();
    std::string error;
    ASSERT_TRUE(SaveCodec::Decode(file.data(), file.size(), error)) << error;
    for (std::size_t len = 0; len < file.size(); ++len) {
        std::vector<std::uint8_t> prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(len));
        EXPECT_FALSE(SaveCodec::Decode(prefix.data(), prefix.size(), error)) << "prefix of " << len;
    }
    auto bad = file;
    for (std::size_t bit = 0; bit < file.size() * 8; ++bit) {
        // Bit 13, for example, is in byte 1 with mask 32.
        auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
        bad[bit / 8] ^= mask;
        EXPECT_FALSE(SaveCodec::Decode(bad.data(), bad.size(), error)) << "bit " << bit;
        // Flipping the same bit again restores the byte, so the next round starts from the valid
        // file with exactly one bit wrong.
        bad[bit / 8] ^= mask;
    }
}

}  // namespace
}  // namespace emberloft
