#pragma once
// The corner button that offers free blocks or, once a day, a free dragon. The time of
// the last dragon offer is stored as local time text ("YYYY-MM-DD HH:MM:SS").
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "game/GameManager.h"
#include "platform/core/Routine.h"
#include "platform/scene/ObjectRef.h"
#include "world/Creature.h"

namespace emberloft {

class Button;
class InventoryController;
class Text;

class PopupVideo : public GameManager::PopupPart {
public:
    static constexpr const char* dragonTimeKey = "timesincedragon";
    static constexpr const char* neverSet = "dragontime";
    static constexpr double oneDay = 86400.0;

    ObjectRef<InventoryController> inventoryController;
    ObjectRef<Button> button;
    ObjectRef<Text> textBox;
    ObjectRef<GameManager> gameManager;
    Creature::CreatureType creatureType = Creature::CreatureType::ZorurEvuvar;
    /// The clock (replaceable in tests).
    std::function<std::time_t()> now = [] { return std::time(nullptr); };

    /// The button's press.
    void PlayVideo();
    void OfferDragon();
    void OfferBlocks();
    /// Seconds since the stored dragon time; none when it is unset or unreadable.
    std::optional<double> SecondsSinceDragonOffer() const;
    void StoreDragonTime();

    static std::string FormatTime(std::time_t t);
    static std::optional<std::time_t> ParseTime(const std::string& text);

protected:
    void Start() override;

private:
    Routine Refresh();
    bool DayPassed() const;
};

}  // namespace emberloft
