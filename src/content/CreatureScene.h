#pragma once
// The creatures in the game scene: the templates of the 21 kinds (model, animator
// wiring, body, controller and record), the creature manager, the two happiness
// meters, the creature panel, the egg screen, the "Summon" script verb and the report.
#include <string>

#include "platform/store/JsonValue.h"
#include "world/Creature.h"

namespace emberloft {

class AIHappiness;
class Animator;
class Camera;
class CreatureManager;
class EggController;
class GameManager;
class PonyMenu;
class Scene;
class SceneObject;
class World;

namespace CreatureTemplates {
/// The name a kind shows ("RED BLACK DRAGON"; the pony "ZORUR EVUVAR").
std::string DisplayName(Creature::CreatureType type);
/// Registers "Creatures/<kind>" for every kind whose model ("Dragons/<kind>") is registered;
/// returns how many.
int Register();
/// Wires the clip set (Stand, Walk, Jump, Fly, Glide, Fall, Swim, Hatch1-3) to the
/// controllers' parameters: "Vertical", "Stand", "Jump", "Fly", "Fall", "Swim",
/// "DragoFloat" and the egg screen's "DragoInt".
void WireAnimator(Animator& animator);
/// Wires the egg's "Wobble" and "Open" to its "State" (2 waiting, 1 opened).
void WireEggAnimator(Animator& animator);
}  // namespace CreatureTemplates

struct CreatureParts {
    CreatureManager* manager = nullptr;
    AIHappiness* meter = nullptr;
    AIHappiness* chatMeter = nullptr;
    PonyMenu* menu = nullptr;
    EggController* eggs = nullptr;
    SceneObject* ponyPanel = nullptr;
    SceneObject* ponyMount = nullptr;
};

struct CreatureSceneOptions {
    World* world = nullptr;
    GameManager* manager = nullptr;
    /// The main camera, which the egg screen hides the world from.
    Camera* camera = nullptr;
    SceneObject* sun = nullptr;
    SceneObject* player = nullptr;
};

/// Builds the creatures' objects and screens and connects them to the game manager.
CreatureParts BuildCreatures(Scene& scene, const CreatureSceneOptions& options);
/// Summons a creature of the named kind beside the player, or opens the egg screen for "Egg".
bool Summon(Scene& scene, std::string_view kind);
/// Adds "creatures": each living creature's kind, name, position, happiness and whether it can be mounted.
void FillCreatureReport(const Scene& scene, JsonValue& report);

}  // namespace emberloft
