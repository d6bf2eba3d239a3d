#pragma once
// The living creatures: one object per record, made from the template of its kind.
// Loads the world's creature file when created, places a kind beside the player
// (moving the one that already lives), saves every record at its truncated
// position, and steps every controller in spawn order for the game manager.
//
// Index: templates; fields; spawning; loading; placing; saving; stepping; icons.
#include <array>
#include <memory>
#include <vector>

#include "game/GameManager.h"
#include "platform/core/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Resources.h"
#include "world/Creature.h"

namespace emberloft {

class Camera;
class RawImage;
class SceneObject;
class Texture;
class VmAIController;
class World;

class CreatureManager : public GameManager::CreaturesPart {
public:
    /// The resource path of a kind's template: "Creatures/" + the kind's name.
    static std::string TemplatePath(Creature::CreatureType type);

    /// The living creatures' controllers, in spawn order.
    std::vector<ObjectRef<VmAIController>> ActiveAIControllers;
    /// One template per kind, indexed by kind and named after it (set by the scene).
    std::array<Template, Creature::kCreatureTypeCount> creatureTemplates;
    ObjectRef<World> world;
    ObjectRef<GameManager> gameManager;
    /// The last menu icon made.
    std::shared_ptr<Texture> rt;
    /// Loads the world's creatures when the manager starts (tests may switch it off and call LoadCreatures).
    bool loadWhenStarted = true;

    /// Sets every kind's template to TemplatePath(kind), where one is registered.
    void UseRegisteredTemplates();
    /// The template of a kind; empty for a value outside the kinds or a kind without one.
    const Template& TemplateOf(Creature::CreatureType type) const;

    /// Makes a living creature of the record at position and lists it; nullptr (logged)
    /// when its kind has no template or the template carries no controller.
    VmAIController* SpawnCreature(const Vector3& position, std::shared_ptr<Creature> creature);
    /// A copy of the kind's template at position, unrotated; nullptr when there is none.
    SceneObject* CreateCreature(const Vector3& position, const Creature& creature);
    /// Draws the kind into a fresh 256 x 256 texture through renderCam and shows it in rawImage.
    RawImage* CreateMenuIcon(Camera* renderCam, RawImage* rawImage, Creature::CreatureType creature);

    /// Spawns the world's stored creatures (lifted by 0.5) and marks their kinds unlocked.
    void LoadCreatures();
    /// Moves every living creature of the kind 5 along +z from pos; with none, spawns a
    /// new one of the kind 10 above pos at a random offset.
    void PlaceCreature(const Vector3& pos, Creature::CreatureType type);
    void PlaceCreature(const SceneObject& pos, Creature::CreatureType type);
    /// Stores every record at its creature's position truncated toward zero. False when the file could not be written.
    bool SaveCreatures() override;

    void OnUpdate(float deltaTime) override;
    void OnFixedUpdate(float fixedDeltaTime) override;
    /// The first living creature of the kind, else the first one; nullptr when none lives.
    VmAIController* GetCreature(Creature::CreatureType type) const;

    /// How many listed controllers still have their object.
    std::size_t LivingCount() const;

protected:
    void Start() override;

private:
    void RenderIcon(Camera& renderCam, Creature::CreatureType creature);
    bool loaded_ = false;
};

}  // namespace emberloft
