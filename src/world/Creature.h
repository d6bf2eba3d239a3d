#pragma once
// The stored record of one creature: kind, name, position and happiness. Save files
// keep it whole under its class name ("Creature", "Pony" or "Dragon").
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "world/KeptFields.h"
#include "world/WorldPos.h"

// The one list of creature kinds, X(Name, value): it generates Creature::CreatureType
// and the kind names. The names are preference keys: never rename a row; a new kind
// goes at the end with the next value (Creature.cpp checks that row k has value k).
// clang-format off
#define EMBERLOFT_CREATURE_TYPES(X) \
    X(ZorurEvuvar, 0) \
    X(AquaDragon, 1) \
    X(BananaDragon, 2) \
    X(BlueDragon, 3) \
    X(BlueOrangeDragon, 4) \
    X(DarkPurpleDragon, 5) \
    X(DarkRedDragon, 6) \
    X(GreenDragon, 7) \
    X(LightBlueDragon, 8) \
    X(LightPinkDragon, 9) \
    X(LimeDragon, 10) \
    X(OrangeDragon, 11) \
    X(PeachDragon, 12) \
    X(PinkDragon, 13) \
    X(PurpleDragon, 14) \
    X(RainbowDragon, 15) \
    X(RedDragon, 16) \
    X(RedBlackDragon, 17) \
    X(VioletDragon, 18) \
    X(WhiteDragon, 19) \
    X(YellowDragon, 20)
// clang-format on

namespace emberloft {

class Creature {
public:
    /// The 21 dragon kinds. The member names are also preference keys: never rename one.
#define EMBERLOFT_CREATURE_TYPE_MEMBER(Name, value) Name = value,
    enum class CreatureType : std::int32_t { EMBERLOFT_CREATURE_TYPES(EMBERLOFT_CREATURE_TYPE_MEMBER) };
#undef EMBERLOFT_CREATURE_TYPE_MEMBER
#define EMBERLOFT_CREATURE_TYPE_ONE(Name, value) +1
    static constexpr int kCreatureTypeCount = 0 EMBERLOFT_CREATURE_TYPES(EMBERLOFT_CREATURE_TYPE_ONE);
#undef EMBERLOFT_CREATURE_TYPE_ONE
    /// The member name of a kind ("BlueDragon"); empty for a value outside the enumeration.
    static std::string_view TypeName(CreatureType type);
    static std::optional<CreatureType> TypeFromName(std::string_view name);

    static constexpr float happinessLostPerSecond = 0.01f;

    Creature() = default;
    virtual ~Creature() = default;
    Creature(const Creature&) = default;
    Creature& operator=(const Creature&) = default;

    // Stored fields, in their stored order.
    CreatureType Type = CreatureType::ZorurEvuvar;
    std::string CreatureName = "DRAGONNNY";
    bool HasBeenMaxHappiness = false;
    WorldPos worldPos{};
    float happiness = 0.0f;

    /// Raised when happiness reaches 1 (not stored).
    Event<> MaxHappiness;

    float Happiness() const { return happiness; }
    void Happiness(float value);

    virtual void OnUpdate(float deltaTime);
    virtual bool CanMount() const;

    /// The class name recorded in save files.
    virtual const char* ClassName() const { return "Creature"; }
    /// Visits the stored fields in their stored order (a writer reads, a reader assigns).
    virtual void Keep(KeptFields& k);
    /// A fresh record of the named class ("Creature", "Pony", "Dragon"), or nullptr.
    static std::shared_ptr<Creature> CreateByClassName(std::string_view className);
};

}  // namespace emberloft
