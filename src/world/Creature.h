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

namespace emberloft {

class Creature {
public:
    /// The 21 dragon kinds. The member names are also preference keys: never rename one.
    enum class CreatureType : std::int32_t {
        ZorurEvuvar = 0,
        AquaDragon = 1,
        BananaDragon = 2,
        BlueDragon = 3,
        BlueOrangeDragon = 4,
        DarkPurpleDragon = 5,
        DarkRedDragon = 6,
        GreenDragon = 7,
        LightBlueDragon = 8,
        LightPinkDragon = 9,
        LimeDragon = 10,
        OrangeDragon = 11,
        PeachDragon = 12,
        PinkDragon = 13,
        PurpleDragon = 14,
        RainbowDragon = 15,
        RedDragon = 16,
        RedBlackDragon = 17,
        VioletDragon = 18,
        WhiteDragon = 19,
        YellowDragon = 20,
    };
    static constexpr int kCreatureTypeCount = 21;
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
