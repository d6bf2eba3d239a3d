/*
 * Maintains a creature's happiness and stored fields, and maps kinds and class names to and from
 * text. The kind names come from the same macro list as the enumeration and are looked up by
 * value, which a compile-time check makes valid. Decay runs through the Happiness setter, so the
 * lasting flag and the event are handled in one place, and CanMount then reads both the flag and
 * the current value.
 */
#include "world/Creature.h"

#include <algorithm>
#include <array>

#include "world/Dragon.h"
#include "world/Pony.h"

namespace emberloft {
namespace {
#define EMBERLOFT_CREATURE_TYPE_NAME(Name, value) #Name,
constexpr std::array<std::string_view, Creature::kCreatureTypeCount> kTypeNames = {
    EMBERLOFT_CREATURE_TYPES(EMBERLOFT_CREATURE_TYPE_NAME)};
#undef EMBERLOFT_CREATURE_TYPE_NAME

// The names are indexed by value: row k must hold value k.
constexpr bool ValuesAreRowNumbers() {
    // Values 0, 1, 3 would fail at the third row, where row is 2.
    int row = 0;
#define EMBERLOFT_CREATURE_TYPE_ROW(Name, value) \
    if (static_cast<int>(Creature::CreatureType::Name) != row++) return false;
    EMBERLOFT_CREATURE_TYPES(EMBERLOFT_CREATURE_TYPE_ROW)
#undef EMBERLOFT_CREATURE_TYPE_ROW
    return true;
}
static_assert(ValuesAreRowNumbers(), "creature type rows must hold the values 0, 1, 2... in order");
}  // namespace

std::string_view Creature::TypeName(CreatureType type) {
    // Keep casts a plain int to the enumeration, so a value outside the table can arrive here and
    // must not index it.
    auto i = static_cast<std::int32_t>(type);
    if (i < 0 || i >= kCreatureTypeCount) return {};
    return kTypeNames[static_cast<std::size_t>(i)];
}

std::optional<Creature::CreatureType> Creature::TypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kTypeNames.size(); ++i)
        if (kTypeNames[i] == name) return static_cast<CreatureType>(i);
    return std::nullopt;
}

void Creature::Happiness(float value) {
    happiness = value;
    // This tests the level, not a crossing: each call with 1 or more raises the event again. The
    // value is stored first, so listeners already see it.
    if (value >= 1.0f) {
        HasBeenMaxHappiness = true;
        MaxHappiness.Invoke();
    }
}

// Falling from 1.0 to the 0.5 that CanMount accepts takes 50 minutes.
void Creature::OnUpdate(float deltaTime) {
    // happinessLostPerSecond is per minute of play despite its name: 0.01 a minute.
    float v = std::max(0.0f, happiness - deltaTime * happinessLostPerSecond / 60.0f);
    Happiness(v);
}

// At 0.7 a creature can be mounted only if it has reached 1 before.
bool Creature::CanMount() const { return happiness >= 1.0f || (happiness >= 0.5f && HasBeenMaxHappiness); }

void Creature::Keep(KeptFields& k) {
    // Field takes an int reference, not an enumeration, so the kind goes through a local and back;
    // a writer leaves it unchanged.
    int type = static_cast<int>(Type);
    k.Field("Type", type);
    Type = static_cast<CreatureType>(type);
    k.Field("CreatureName", CreatureName);
    k.Field("HasBeenMaxHappiness", HasBeenMaxHappiness);
    k.Field("worldPos", worldPos);
    k.Field("happiness", happiness);
}

// These strings must match what each ClassName returns; a new record class needs a line here too.
std::shared_ptr<Creature> Creature::CreateByClassName(std::string_view className) {
    if (className == "Creature") return std::make_shared<Creature>();
    if (className == "Pony") return std::make_shared<Pony>();
    if (className == "Dragon") return std::make_shared<Dragon>();
    return nullptr;
}

}  // namespace emberloft
