/*
 * Checks a creature's happiness rules and the names under which its kind and class are stored.
 * Happiness goes in through a setter that records the first time it is full, and OnUpdate then
 * lets it decay with elapsed seconds; whether the creature can be mounted depends on both the
 * level and that record. The kind names are tested as a two-way mapping against the list that
 * generates them, and class names through the factory that builds the objects.
 */
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "world/Creature.h"
#include "world/Dragon.h"
#include "world/Pony.h"

namespace emberloft {
namespace {
using CT = Creature::CreatureType;

TEST(CreatureRecord, ANewRecord) {
    Creature c;
    EXPECT_EQ(c.Type, CT::ZorurEvuvar);
    EXPECT_EQ(c.CreatureName, "DRAGONNNY");
    EXPECT_FALSE(c.HasBeenMaxHappiness);
    EXPECT_EQ(c.happiness, 0.0f);
    EXPECT_FALSE(c.CanMount());
}

// TypeName and TypeFromName must undo each other. The written-out pairs pin the spelling, which a
// round trip alone would not notice; the loop then covers values 0 to 20. The values just outside,
// 21 and -1, give an empty name, and an unknown name gives nullopt.
TEST(CreatureRecord, KindNamesAreTheEnumerationsMembers) {
    struct {
        CT type;
        const char* name;
    } cases[] = {{CT::ZorurEvuvar, "ZorurEvuvar"}, {CT::AquaDragon, "AquaDragon"}, {CT::BananaDragon, "BananaDragon"},
                 {CT::BlueOrangeDragon, "BlueOrangeDragon"}, {CT::LightPinkDragon, "LightPinkDragon"},
                 {CT::RedBlackDragon, "RedBlackDragon"}, {CT::YellowDragon, "YellowDragon"}};
    for (auto& c : cases) {
        EXPECT_EQ(Creature::TypeName(c.type), c.name);
        EXPECT_EQ(Creature::TypeFromName(c.name), c.type);
    }
    for (int i = 0; i < Creature::kCreatureTypeCount; ++i)
        EXPECT_EQ(Creature::TypeFromName(Creature::TypeName(static_cast<CT>(i))), static_cast<CT>(i));
    EXPECT_EQ(Creature::TypeName(static_cast<CT>(21)), "");
    EXPECT_EQ(Creature::TypeName(static_cast<CT>(-1)), "");
    EXPECT_EQ(Creature::TypeFromName("Dragon"), std::nullopt);
}

// The kind list generates the enumeration and the names: every row reads back by its
// name and value, and no two rows share a name (names are preference keys).
TEST(CreatureRecord, EveryRowOfTheKindListNamesItsValue) {
    std::set<std::string_view> names;
    int rows = 0;
// Expands once for each row of the list. The set's insert reports false for a name already
// present, which is how a duplicate shows up.
#define ROW(Name, value)                                                   \
    EXPECT_EQ(static_cast<int>(CT::Name), value) << #Name;                \
    EXPECT_EQ(Creature::TypeName(CT::Name), #Name);                       \
    EXPECT_EQ(Creature::TypeFromName(#Name), CT::Name);                   \
    EXPECT_TRUE(names.insert(Creature::TypeName(CT::Name)).second) << #Name; \
    ++rows;
    EMBERLOFT_CREATURE_TYPES(ROW)
#undef ROW
    EXPECT_EQ(rows, Creature::kCreatureTypeCount);
    EXPECT_EQ(rows, 21) << "the 21 dragon kinds";
}

TEST(CreatureRecord, ReachingFullHappinessSetsTheFlagAndRaisesTheEventOnce) {
    Creature c;
    int raised = 0;
    c.MaxHappiness.Subscribe([&] { ++raised; });
    c.Happiness(0.95f);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(c.HasBeenMaxHappiness);
    c.Happiness(1.0f);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(c.HasBeenMaxHappiness);
    EXPECT_TRUE(c.CanMount());
}

TEST(CreatureRecord, HappinessFallsByOneHundredthAMinuteAndStaysMountableAboveHalf) {
    Creature c;
    // Goes through the setter, since full happiness has to be recorded for the half-way limit to
    // apply later. The min keeps rounding in the twenty additions from passing 1.
    for (int i = 0; i < 20; ++i) c.Happiness(std::min(1.0f, c.Happiness() + 0.05f));
    ASSERT_TRUE(c.CanMount());
    c.OnUpdate(60.0f);
    EXPECT_NEAR(c.happiness, 0.99f, 1e-5f);
    EXPECT_TRUE(c.CanMount()) << "once fully happy, half happiness is enough";
    for (int minute = 0; minute < 48; ++minute) c.OnUpdate(60.0f);
    EXPECT_NEAR(c.happiness, 0.51f, 1e-4f);
    EXPECT_TRUE(c.CanMount());
    c.OnUpdate(120.0f);
    EXPECT_LT(c.happiness, 0.5f);
    EXPECT_FALSE(c.CanMount());
    c.happiness = 0.001f;
    // Ten minutes would take off 0.10, far more than the 0.001 left, so the result has to be
    // clamped.
    c.OnUpdate(600.0f);
    EXPECT_EQ(c.happiness, 0.0f) << "never below zero";
}

TEST(CreatureRecord, TheStoredClassNames) {
    for (const char* name : {"Creature", "Pony", "Dragon"}) {
        auto c = Creature::CreateByClassName(name);
        ASSERT_TRUE(c) << name;
        EXPECT_STREQ(c->ClassName(), name);
    }
    // ClassName only reports a string; the casts show that the factory built the derived type
    // itself.
    EXPECT_TRUE(std::dynamic_pointer_cast<Pony>(Creature::CreateByClassName("Pony")));
    EXPECT_TRUE(std::dynamic_pointer_cast<Dragon>(Creature::CreateByClassName("Dragon")));
    EXPECT_FALSE(Creature::CreateByClassName("BlockGrass"));
}

}  // namespace
}  // namespace emberloft
