/*
 * Checks how settings, unlocks and counters are kept in the preference store, and how data of an
 * older release is brought forward. Most tests write through Serialization and then read the store
 * directly, which pins the key names and the stored form as well as the round trip. Unlocking
 * updates two things, the kind's own flag and a counter for its category, and the tests watch that
 * the two stay in step. The migration tests replay unlock rows according to an old video counter
 * and check the totals that result.
 */
#include <gtest/gtest.h>

#include <limits>

#include "blocks/BlockObj.h"
#include "persistence/DataVersionUpdater.h"
#include "persistence/PreferenceKeys.h"
#include "persistence/Serialization.h"
#include "platform/core/Log.h"
#include "platform/store/AppFolders.h"
#include "platform/store/PreferenceStore.h"
#include "support/HostFixture.h"
#include "ui/VmUtility.h"
#include "world/World.h"

namespace emberloft {
namespace {
using BT = BlockObj::BlockType;
using BC = BlockObj::BlockCategory;
using CT = Creature::CreatureType;
namespace K = PreferenceKeys;

// Starts each test with the prefs store and the host that the base fixture provides.
class Preferences : public test::HostTest {};

// GetBool is true for a stored 1 and nothing else; its default argument has no effect on an absent
// key. Callers cannot use that argument to make a setting start as true.
TEST_F(Preferences, BooleansAreIntsAndAnAbsentKeyReadsFalseWhateverTheDefault) {
    EXPECT_FALSE(Serialization::GetBool("flag", true));
    Serialization::SetBool("flag", true);
    EXPECT_EQ(prefs->GetInt("flag"), 1);
    EXPECT_TRUE(Serialization::GetBool("flag"));
    prefs->SetInt("flag", 2);  // anything but 1 is false
    EXPECT_FALSE(Serialization::GetBool("flag", true));
    Serialization::SetBool("flag", false);
    // The default of 9 tells a stored 0 from a missing key: false is written, not erased.
    EXPECT_EQ(prefs->GetInt("flag", 9), 0);
}

// These are the values a player sees before anything is saved. The absent sound setting reads as
// off, in line with GetBool.
TEST_F(Preferences, ReadDefaultsOfAFreshInstallation) {
    EXPECT_EQ(Serialization::GetQuality(), -1);
    EXPECT_FALSE(Serialization::GetSoundOn());
    EXPECT_EQ(Serialization::GetSensitivity(), 2.0f);
    EXPECT_FALSE(Serialization::GetRated());
    EXPECT_EQ(Serialization::GetNumberCreaturesUnlocked(), 0);
    EXPECT_EQ(Serialization::OldGetVideosWatched(), 0);
    for (BC c : {BC::Basic, BC::Special, BC::Flower, BC::House, BC::None}) EXPECT_EQ(Serialization::GetVideosWatched(c), 0);
    EXPECT_EQ(Serialization::GetPlayerPos("world2"), Vector3(0, 100, 10));
}

TEST_F(Preferences, SettingsRatedAndThePlayerPositionUseTheirKeys) {
    Serialization::SaveSettings(true, 2, 0.5f);
    EXPECT_EQ(prefs->GetInt("Quality"), 2);
    EXPECT_EQ(prefs->GetInt("SoundOn"), 1);
    EXPECT_EQ(prefs->GetFloat("Sensitivity"), 0.5f);
    EXPECT_TRUE(Serialization::GetSoundOn());
    Serialization::SetRated();
    EXPECT_EQ(prefs->GetInt("Rated"), 1);

    // No name is given to this World, so the keys checked below also pin world2 as the name it
    // starts with.
    World* world = host->scene().CreateObject("World")->CreateComponent<World>();
    Serialization::SavePlayerPos(Vector3(1.5f, 42.25f, -7), *world);
    EXPECT_EQ(prefs->GetFloat("Playerworld2x"), 1.5f);
    EXPECT_EQ(prefs->GetFloat("Playerworld2y"), 42.25f);
    EXPECT_EQ(prefs->GetFloat("Playerworld2z"), -7.0f);
    // A position saved through the World overload lands under keys built from "Player", the
    // world's name and the axis. The overload taking a name reads the same scheme, so another
    // world's name finds nothing and gives the default.
    EXPECT_EQ(Serialization::GetPlayerPos(*world), Vector3(1.5f, 42.25f, -7));
    EXPECT_EQ(Serialization::GetPlayerPos("other"), Vector3(0, 100, 10)) << "each world has its own keys";
}

// A stored position is input: one that is not finite or lies far outside the world is
// ignored, and the player starts at the default.
TEST_F(Preferences, AStoredPositionOutsideThePlayableRangeIsIgnoredWithAWarning) {
    // (SQLite keeps no NaN: it stores one as NULL, which reads back as 0.)
    const float inf = std::numeric_limits<float>::infinity();
    // The limit lies between the cases: -1.0e6 is kept and -2.0e6 is not. 3e38 is still a finite
    // float, so a test for infinity alone would let it through. One bad axis rejects the whole
    // position.
    struct Case {
        Vector3 stored;
        bool kept;
    } cases[] = {
        {{inf, 60, 0}, false},   {{0, -inf, 0}, false},       {{0, 60, inf}, false},
        {{3e38f, 60, 0}, false}, {{0, 60, -2.0e6f}, false},   {{-1.0e6f, 60, 999999}, true},
        {{5, 60, -7}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.x << ", " << c.stored.y << ", " << c.stored.z);
        Serialization::SavePlayerPos(c.stored, "world2");
        // Starts after the save, so only warnings from reading the position are counted.
        LogCapture log;
        Vector3 got = Serialization::GetPlayerPos("world2");
        if (c.kept) {
            EXPECT_EQ(got, c.stored);
            EXPECT_EQ(log.CountOf(LogLevel::Warning), 0u);
        } else {
            EXPECT_EQ(got, Vector3(0, 100, 10));
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "player position"));
        }
    }
}

// The counter moves only when the flag goes from locked to unlocked, so the second call leaves
// House at 1.
TEST_F(Preferences, UnlockingABlockTwiceRaisesItsCategoryCounterOnce) {
    Serialization::SetBlockUnlocked(BT::DoorGreen, BC::House, true);
    Serialization::SetBlockUnlocked(BT::DoorGreen, BC::House, true);
    EXPECT_EQ(prefs->GetInt("DoorGreen"), 1);
    EXPECT_EQ(prefs->GetInt("House"), 1);
    EXPECT_EQ(Serialization::GetBlocksInCategoryUnlocked(BC::House), 1);
    EXPECT_TRUE(Serialization::GetBlockUnlocked(BT::DoorGreen));
    EXPECT_FALSE(Serialization::GetBlockUnlocked(BT::DoorBlue));
    // The counter follows the category passed in, whatever the kind: Leaves given as House raises
    // House to 2 and leaves Basic without a counter.
    Serialization::SetBlockUnlocked(BT::Leaves, BC::House, true);
    EXPECT_EQ(Serialization::GetBlocksInCategoryUnlocked(BC::House), 2);
    EXPECT_EQ(Serialization::GetBlocksInCategoryUnlocked(BC::Basic, 7), 7) << "the caller's default for an absent counter";
}

// The overloads that take a menu entry must end up at the same keys as the ones taking a kind and
// a category. The entry's own CheckIfUnlocked has to agree with the stored flag.
TEST_F(Preferences, TheBlockMenuEntryOverloadsUseItsKindAndCategory) {
    BlockObj* entry = host->scene().CreateObject("Entry")->CreateComponent<BlockObj>();
    entry->type = BT::GemRed;
    entry->category = BC::Special;
    EXPECT_FALSE(Serialization::GetBlockUnlocked(*entry));
    Serialization::SetBlockUnlocked(*entry, true);
    EXPECT_TRUE(Serialization::GetBlockUnlocked(*entry));
    EXPECT_TRUE(entry->CheckIfUnlocked());
    EXPECT_EQ(prefs->GetInt("Special"), 1);
}

// Setting a free kind writes neither a flag nor a count, and reading it gives true without a key.
// For other kinds the count moves on the first unlock only, so BlueDragon set twice gives 1.
TEST_F(Preferences, TheFirstThreeCreaturesAreFreeAndNeverCounted) {
    for (CT t : {CT::ZorurEvuvar, CT::AquaDragon, CT::BananaDragon}) {
        EXPECT_TRUE(Serialization::GetCreatureUnlocked(t));
        Serialization::SetCreatureUnlocked(t, true);
    }
    EXPECT_EQ(Serialization::GetNumberCreaturesUnlocked(), 0);
    EXPECT_FALSE(prefs->HasKey("ZorurEvuvar"));
    EXPECT_FALSE(Serialization::GetCreatureUnlocked(CT::BlueDragon));
    Serialization::SetCreatureUnlocked(CT::BlueDragon, true);
    Serialization::SetCreatureUnlocked(CT::BlueDragon, true);
    EXPECT_TRUE(Serialization::GetCreatureUnlocked(CT::BlueDragon));
    EXPECT_EQ(prefs->GetInt("BlueDragon"), 1);
    EXPECT_EQ(Serialization::GetNumberCreaturesUnlocked(), 1);
    // Writes the counter outright, without looking at which kinds are unlocked.
    Serialization::SetNumberCreaturedUnlocked(6);
    EXPECT_EQ(prefs->GetInt("creatures"), 6);
}

// One run of the None rule: the counters stored beforehand, the amount passed in, and the counters
// expected afterwards. A key left out of before is absent from the store.
struct VideoCase {
    const char* what;
    std::vector<std::pair<const char*, int>> before;
    int amount;
    std::vector<std::pair<const char*, int>> after;
};

// Preferences already derives from gtest's Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class VideoCounters : public Preferences, public ::testing::WithParamInterface<VideoCase> {};

// With category None the amount goes to each of the four counters that is 0, 1 or absent, and
// higher ones keep their value. In two_is_kept the amount is 3: flower stays at 2, while special
// at 0 and the two absent counters become 3.
TEST_P(VideoCounters, TheNoneRuleResetsOnlyCountersOfAtMostOne) {
    for (auto& [k, v] : GetParam().before) prefs->SetInt(k, v);
    Serialization::SetVideosWatched(GetParam().amount, BC::None);
    // The default of -99 makes a missing key fail, where a default of 0 would pass for a counter
    // that was written as 0.
    for (auto& [k, v] : GetParam().after) EXPECT_EQ(prefs->GetInt(k, -99), v) << k;
}

INSTANTIATE_TEST_SUITE_P(
    None, VideoCounters,
    ::testing::Values(VideoCase{"fresh", {}, 0, {{"basicvideos", 0}, {"specialvideos", 0}, {"flowervideos", 0}, {"housevideos", 0}}},
                      VideoCase{"basic_1_house_5", {{"basicvideos", 1}, {"housevideos", 5}}, 0,
                                {{"basicvideos", 0}, {"housevideos", 5}, {"flowervideos", 0}, {"specialvideos", 0}}},
                      VideoCase{"two_is_kept", {{"flowervideos", 2}, {"specialvideos", 0}}, 3,
                                {{"flowervideos", 2}, {"specialvideos", 3}, {"basicvideos", 3}, {"housevideos", 3}}}),
    [](const auto& test) { return std::string(test.param.what); });

TEST_F(Preferences, EachCategoryHasItsOwnVideoCounter) {
    struct {
        BC category;
        const char* key;
    } cases[] = {{BC::Basic, "basicvideos"}, {BC::Special, "specialvideos"}, {BC::Flower, "flowervideos"}, {BC::House, "housevideos"}};
    // The value grows from 3 to 6 over the four categories, so reading a neighbour's counter by
    // mistake would give a different number.
    int n = 3;
    for (auto& c : cases) {
        Serialization::SetVideosWatched(n, c.category);
        EXPECT_EQ(prefs->GetInt(c.key), n);
        EXPECT_EQ(Serialization::GetVideosWatched(c.category), n);
        ++n;
    }
    // None has no counter of its own and reads 0 even though all four others are now set.
    EXPECT_EQ(Serialization::GetVideosWatched(BC::None), 0);
}

// Destroying the store also clears PreferenceStore::Current(). The write, the reads and the final
// SavePrefs must all cope with that null.
TEST_F(Preferences, WithoutAStoreReadsGiveDefaultsAndWritesAreDropped) {
    prefs.reset();
    ASSERT_EQ(PreferenceStore::Current(), nullptr);
    Serialization::SetInt("x", 5);
    EXPECT_EQ(Serialization::GetInt("x", 3), 3);
    EXPECT_EQ(Serialization::GetPlayerPos("world2"), Vector3(0, 100, 10));
    Serialization::SavePrefs();
}

// ---- Scrambled keys ----

TEST_F(Preferences, TheScramblerIsDeterministicPrintableAndOrderSensitive) {
    // Scrambled text serves as a preference key, so the same input has to give the same output in
    // each run. A change to the scrambling would leave values already stored under the old keys
    // out of reach.
    EXPECT_EQ(VmUtility::ScrambleStringFlip("coins"), VmUtility::ScrambleStringFlip("coins"));
    EXPECT_NE(VmUtility::ScrambleStringFlip("coins"), VmUtility::ScrambleStringFlip("cions"));
    EXPECT_NE(VmUtility::ScrambleStringFlip("coins"), "coins");
    EXPECT_EQ(VmUtility::ScrambleStringFlip(""), "");
    // The inputs include multi-byte UTF-8, control characters and a space; the output must stay
    // within '!' to '~', which leaves the space out too.
    for (const char* s : {"coins", "龙的幸福度", "\x01\x7f ~", "12345"}) {
        std::string out = VmUtility::ScrambleStringFlip(s);
        for (char c : out) EXPECT_TRUE(c >= '!' && c <= '~') << s;
    }
    // Even positions go after the text so far, odd ones in front: "abcd" -> d' b' a' c'.
    std::string a = VmUtility::ScrambleStringFlip("a"), ab = VmUtility::ScrambleStringFlip("ab"),
                abc = VmUtility::ScrambleStringFlip("abc");
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(ab.size(), 2u);
    // The second character went in front, so the scrambled "a" is now the tail. The third goes
    // behind, which leaves the scrambled "ab" as the head of the next result.
    EXPECT_EQ(ab.substr(1), a);
    EXPECT_EQ(abc.substr(0, 2), ab);
    EXPECT_EQ(VmUtility::ScrambleStringFlip("4").size(), 1u);
}

// A secure int is stored twice: as a plain number under the scrambled key, and as scrambled
// decimal text under the plain key. For 1250 under "gems" both halves are checked. The -42 shows
// that the minus sign survives.
TEST_F(Preferences, SecureValuesRoundTripUnderScrambledKeys) {
    Serialization::SetIntSecure("gems", 1250);
    EXPECT_EQ(Serialization::GetIntSecure("gems", -1), 1250);
    EXPECT_EQ(prefs->GetInt(VmUtility::ScrambleStringFlip("gems")), 1250);
    EXPECT_EQ(prefs->GetString("gems"), VmUtility::ScrambleStringFlip("1250"));
    Serialization::SetIntSecure("debt", -42);
    EXPECT_EQ(Serialization::GetIntSecure("debt", 0), -42);

    Serialization::SetBoolSecure("vip", true);
    EXPECT_TRUE(Serialization::GetBoolSecure("vip"));
    // A secure bool leaves nothing under its plain name, so looking that name up in the store
    // finds no key.
    EXPECT_FALSE(prefs->HasKey("vip"));
    Serialization::SetStringSecure("name", "Ember");
    EXPECT_EQ(Serialization::GetStringSecure("name", "none"), "Ember");
    EXPECT_EQ(Serialization::GetStringSecure("other", "none"), "none");
    EXPECT_EQ(Serialization::GetIntSecure("absent", 17), 17);
}

// Reading compares the two stored halves and gives the caller's default when they disagree. Each
// half is altered in turn; writing 10 again in between restores both, so the second check does not
// fail because of the first edit.
TEST_F(Preferences, AnEditedSecureIntIsIgnored) {
    Serialization::SetIntSecure("gems", 10);
    prefs->SetInt(VmUtility::ScrambleStringFlip("gems"), 999999);
    EXPECT_EQ(Serialization::GetIntSecure("gems", -1), -1);
    Serialization::SetIntSecure("gems", 10);
    prefs->SetString("gems", "tampered");
    EXPECT_EQ(Serialization::GetIntSecure("gems", -1), -1);
}

// ---- Migration ----

class CountingHost : public HeadlessHost {
public:
    // Counts the calls, which shows how often the migration has run.
    int landscape = 0;
    void SetLandscapeOrientation() override { ++landscape; }
};

// Swaps the base fixture's host for one that counts orientation calls. The base SetUp has to come
// first, because it creates the host being replaced.
class Migration : public Preferences {
protected:
    void SetUp() override {
        Preferences::SetUp();
        // The old host is destroyed before the new one is constructed, so the two do not exist
        // side by side.
        host.reset();
        counting = new CountingHost();
        // host takes ownership here; counting is only a second view of the same object and must
        // not be deleted or used once host is reset.
        host.reset(counting);
    }
    // Asks for the flag of each entry in the unlock table, so it sees only kinds the migration can
    // unlock, whatever the category counters say.
    int UnlockedKinds() {
        int n = 0;
        for (const auto& row : DataVersionUpdater::UnlockRows())
            for (const auto& [type, category] : row) n += Serialization::GetBlockUnlocked(type);
        return n;
    }
    CountingHost* counting = nullptr;
};

// The marker key stops the second call: the landscape count stays at 1 and Basic keeps the 0
// written in between. The key's spelling must stay as it is, since under another key the migration
// would run again on data already brought forward.
TEST_F(Migration, RunsOnceAndMarksItself) {
    prefs->SetInt("videos", 1);
    Serialization::UpdateSaveData();
    EXPECT_EQ(prefs->GetInt("Played 1.9 Updatez"), 1);
    EXPECT_EQ(counting->landscape, 1);
    EXPECT_EQ(prefs->GetInt("Basic"), 7);
    prefs->SetInt("Basic", 0);
    Serialization::UpdateSaveData();
    EXPECT_EQ(counting->landscape, 1);
    EXPECT_EQ(prefs->GetInt("Basic"), 0);
}

// The recount replaces the stored 40 and, unlike SetCreatureUnlocked, includes the free kinds: 3 +
// 1 = 4. With no rows applied, the category counters stay absent and are not written as 0.
TEST_F(Migration, WithAnOldCounterOfZeroItOnlyRecountsCreatures) {
    prefs->SetInt("PinkDragon", 1);
    prefs->SetInt("creatures", 40);
    DataVersionUpdater::OnePointNineUpdate(0);
    EXPECT_EQ(prefs->GetInt("creatures"), 4) << "the three free kinds and PinkDragon";
    EXPECT_EQ(UnlockedKinds(), 0);
    EXPECT_FALSE(prefs->HasKey("Basic"));
    EXPECT_FALSE(prefs->HasKey("ControlsTutorialComplete")) << "no world of the older release here";
}

// The folder has to exist before the migration runs, since its presence is what marks a returning
// player. An old counter of 0 does not prevent this step.
TEST_F(Migration, AnOldWorldFolderMarksBothTutorialsDone) {
    std::filesystem::create_directories(AppFolders::Data() / "voxelGameSaves" / "world61");
    DataVersionUpdater::OnePointNineUpdate(0);
    EXPECT_EQ(prefs->GetInt("ControlsTutorialComplete"), 1);
    EXPECT_EQ(prefs->GetInt("DragonTutorialComplete"), 1);
}

// A counter beyond the table, 30 against 24 rows, applies all rows and stops there. The four
// counters add up to the unlocked kinds: 46 + 42 + 10 + 14 = 112.
TEST_F(Migration, WithThirtyItAppliesAllTwentyFourRows) {
    ASSERT_EQ(DataVersionUpdater::UnlockRows().size(), 24u);
    DataVersionUpdater::OnePointNineUpdate(30);
    EXPECT_EQ(UnlockedKinds(), 112);
    EXPECT_EQ(prefs->GetInt("Basic"), 46);
    EXPECT_EQ(prefs->GetInt("Special"), 42);
    EXPECT_EQ(prefs->GetInt("Flower"), 10);
    EXPECT_EQ(prefs->GetInt("House"), 14);
    EXPECT_TRUE(Serialization::GetBlockUnlocked(BT::CrosshatchPink));
}

// An old video counter and the four category totals it should lead to.
struct RowCase {
    int videos;
    int basic, special, flower, house;
};

class MigrationRows : public Migration, public ::testing::WithParamInterface<RowCase> {};

// Rows add up: a counter of n applies the first n rows. From 1 to 2 each category gains one, while
// from 23 to 24 only Special grows, from 40 to 42.
TEST_P(MigrationRows, RowsUpToTheOldCounterAreApplied) {
    DataVersionUpdater::OnePointNineUpdate(GetParam().videos);
    EXPECT_EQ(prefs->GetInt("Basic"), GetParam().basic);
    EXPECT_EQ(prefs->GetInt("Special"), GetParam().special);
    EXPECT_EQ(prefs->GetInt("Flower"), GetParam().flower);
    EXPECT_EQ(prefs->GetInt("House"), GetParam().house);
}

INSTANTIATE_TEST_SUITE_P(Counts, MigrationRows,
                         ::testing::Values(RowCase{1, 7, 1, 1, 1}, RowCase{2, 8, 2, 2, 2}, RowCase{11, 18, 11, 10, 12},
                                           RowCase{23, 46, 40, 10, 14}, RowCase{24, 46, 42, 10, 14}));

// Sand belongs to the first row, and its earlier unlock has already put Basic at 1. The migration
// adds the other six for 7; counting Sand again would give 8.
TEST_F(Migration, AKindUnlockedBeforeIsNotCountedAgain) {
    Serialization::SetBlockUnlocked(BT::Sand, BC::Basic, true);
    DataVersionUpdater::OnePointNineUpdate(1);
    EXPECT_EQ(prefs->GetInt("Basic"), 7);
}

}  // namespace
}  // namespace emberloft
