/*
 * Turns creature records into living scene objects and writes them back for saving. Loading and
 * placing both lead to SpawnCreature, which copies the kind's template into the scene, gives the
 * record to the controller found there and adds that controller to ActiveAIControllers. Stepping,
 * searching and saving walk that list and skip entries that read null. Templates have to be in
 * place before creatures are loaded, since a kind without one is not spawned. Menu icons use the
 * same templates but stay out of the list.
 */
#include "game/CreatureManager.h"

#include <cmath>
#include <string>

#include "game/VmAIController.h"
#include "persistence/Serialization.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/host/Host.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/core/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RawImage.h"
#include "world/World.h"

namespace emberloft {

namespace {

// Has to pass before a kind is used as an index into creatureTemplates, since a stored kind can be
// any integer.
bool ValidKind(Creature::CreatureType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < Creature::kCreatureTypeCount;
}

// Falls back to the number, such as "kind 99", so that a log line still identifies a kind without
// a name.
std::string KindText(Creature::CreatureType type) {
    const std::string_view name = Creature::TypeName(type);
    return name.empty() ? "kind " + std::to_string(static_cast<int>(type)) : std::string(name);
}

int TruncateTowardZero(float v) {
    // Far outside any world a float does not fit an int: clamp rather than overflow.
    const double t = std::trunc(static_cast<double>(v));
    // The negated comparisons also catch NaN, for which every ordering test is false: it leaves
    // here as INT32_MIN. Casting NaN or an out-of-range value to int would be undefined.
    if (!(t > -2147483648.0)) return INT32_MIN;
    if (!(t < 2147483647.0)) return INT32_MAX;
    return static_cast<int>(t);
}

bool CameraBusy(const Camera* cam) {
    Host* host = Host::Current();
    return cam && host && host->renderer().HasDrawRequest(*cam);
}

}  // namespace

std::string CreatureManager::TemplatePath(Creature::CreatureType type) {
    return "Creatures/" + std::string(Creature::TypeName(type));
}

void CreatureManager::UseRegisteredTemplates() {
    for (int i = 0; i < Creature::kCreatureTypeCount; ++i) {
        const std::string path = TemplatePath(static_cast<Creature::CreatureType>(i));
        // A kind with no registered template keeps whatever its slot already held.
        if (Resources::HasTemplate(path)) creatureTemplates[static_cast<std::size_t>(i)] = Resources::LoadTemplate(path);
    }
}

const Template& CreatureManager::TemplateOf(Creature::CreatureType type) const {
    // Static, so that the reference returned for an unknown kind stays valid; callers test it like
    // an empty slot.
    static const Template kNone;
    if (!ValidKind(type)) return kNone;
    return creatureTemplates[static_cast<std::size_t>(type)];
}

// ---- spawning

SceneObject* CreatureManager::CreateCreature(const Vector3& position, const Creature& creature) {
    const Template& t = TemplateOf(creature.Type);
    if (!t) return nullptr;
    SceneObject* o = Instantiate(t, nullptr);
    if (!o) return nullptr;
    o->SetPosition(position);
    o->SetRotation(Quaternion(1, 0, 0, 0));
    return o;
}

VmAIController* CreatureManager::SpawnCreature(const Vector3& position, std::shared_ptr<Creature> creature) {
    if (!creature) return nullptr;
    SceneObject* o = CreateCreature(position, *creature);
    if (!o) {
        Log::Warning("CreatureManager: no template for " + KindText(creature->Type) + "; not spawned");
        return nullptr;
    }
    auto* controller = o->FindComponentBelow<VmAIController>(true);
    if (!controller) {
        Log::Warning("CreatureManager: the template of " + KindText(creature->Type) + " has no controller");
        // The copy is already in the scene by now, so it has to be removed again.
        if (Scene* s = o->scene()) s->DestroyNow(o);
        return nullptr;
    }
    controller->gameManager = gameManager.Get();
    // The template's own record names the kind: a name given in the chat lasts until the next load.
    if (controller->creature) creature->CreatureName = controller->creature->CreatureName;
    controller->creature = std::move(creature);
    // This may reallocate the list, so no iterator into it may be held across a call that can
    // spawn.
    ActiveAIControllers.emplace_back(controller);
    return controller;
}

// ---- loading

void CreatureManager::Start() {
    // The flag keeps Start from spawning the stored creatures a second time when LoadCreatures was
    // already called directly. LoadCreatures itself does not check it.
    if (loadWhenStarted && !loaded_) LoadCreatures();
}

void CreatureManager::LoadCreatures() {
    loaded_ = true;
    auto records = world ? Serialization::LoadCreatures(*world.Get())
                         : Serialization::LoadCreatures(Serialization::defaultWorldName);
    if (!records) return;
    int stored = 0;
    for (auto& record : *records) {
        if (!record) continue;
        // An edited or damaged file may name a kind the game does not have: skip that one only.
        if (!ValidKind(record->Type)) {
            Log::Warning("CreatureManager: skipping a stored creature of unknown kind " +
                         std::to_string(static_cast<int>(record->Type)) + " (\"" + Log::Clip(record->CreatureName, 40) +
                         "\")");
            continue;
        }
        // Position and kind are read out first because the record is moved into SpawnCreature and
        // is gone afterwards. The added half unit survives a save: a creature at height 12.5 is
        // stored as 12 and comes back at 12.5.
        const WorldPos p = record->worldPos;
        const Creature::CreatureType type = record->Type;
        SpawnCreature({static_cast<float>(p.x), static_cast<float>(p.y) + 0.5f, static_cast<float>(p.z)},
                      std::move(record));
        Serialization::SetCreatureUnlocked(type, true);
        ++stored;
    }
    // This counts records rather than kinds, so two stored creatures of one kind add two.
    Serialization::SetNumberCreaturedUnlocked(stored);
}

// ---- placing

void CreatureManager::PlaceCreature(const SceneObject& pos, Creature::CreatureType type) {
    PlaceCreature(pos.position(), type);
}

// If the kind is already living, every creature of that kind is moved to 5 units along z from the
// given point and nothing is spawned. Only otherwise is a new record made.
void CreatureManager::PlaceCreature(const Vector3& pos, Creature::CreatureType type) {
    bool moved = false;
    for (const auto& ref : ActiveAIControllers) {
        VmAIController* c = ref.Get();
        if (!c || !c->creature || c->creature->Type != type || !c->sceneObject()) continue;
        c->sceneObject()->SetPosition({pos.x, pos.y, pos.z + 5.0f});
        moved = true;
    }
    if (moved) return;
    auto record = Creature::CreateByClassName(type == Creature::CreatureType::ZorurEvuvar ? "Pony" : "Dragon");
    // The class name above only selects the record's class; it is Type that picks the template in
    // SpawnCreature.
    record->Type = type;
    record->CreatureName = "DRAGONNNY";
    record->happiness = 0.0f;
    // Both draws run from -5 to 4; a shifts z and b, negated, shifts x. With a = -5 and b = 4, a
    // point at the origin gives (-4, 10, -5), so the creature appears above the point.
    const int a = Random::RangeInclusive(-5, 4);
    const int b = Random::RangeInclusive(-5, 4);
    const Vector3 at = pos + Vector3(0, 10, 0) + Vector3(0, 0, static_cast<float>(a)) +
                       Vector3(-static_cast<float>(b), 0, 0);
    SpawnCreature(at, std::move(record));
}

// ---- saving

bool CreatureManager::SaveCreatures() {
    std::vector<std::shared_ptr<Creature>> records;
    records.reserve(ActiveAIControllers.size());
    for (const auto& ref : ActiveAIControllers) {
        VmAIController* c = ref.Get();
        if (!c || !c->creature || !c->sceneObject()) continue;
        const Vector3 p = c->sceneObject()->position();
        // Written into the live record, which the controller shares, not into a copy. The fraction
        // is cut toward zero, so -3.7 is stored as -3.
        c->creature->worldPos = {TruncateTowardZero(p.x), TruncateTowardZero(p.y), TruncateTowardZero(p.z)};
        records.push_back(c->creature);
    }
    // The same choice as in LoadCreatures, so a save is read back from where it was written.
    return world ? Serialization::SaveCreatures(records, *world.Get())
                 : Serialization::SaveCreatures(records, Serialization::defaultWorldName);
}

// ---- stepping

void CreatureManager::OnUpdate(float deltaTime) {
    // By index: a controller may place or spawn another creature from its step.
    for (std::size_t i = 0; i < ActiveAIControllers.size(); ++i)
        if (VmAIController* c = ActiveAIControllers[i].Get()) c->OnUpdate(deltaTime);
}

// By index for the same reason as OnUpdate; the size is read again each round, so a creature added
// during the walk is stepped in the same pass.
void CreatureManager::OnFixedUpdate(float fixedDeltaTime) {
    for (std::size_t i = 0; i < ActiveAIControllers.size(); ++i)
        if (VmAIController* c = ActiveAIControllers[i].Get()) c->OnFixedUpdate(fixedDeltaTime);
}

// Without a match this returns the first living controller, whatever its kind, so a caller that
// needs the exact kind has to check the result.
VmAIController* CreatureManager::GetCreature(Creature::CreatureType type) const {
    VmAIController* first = nullptr;
    for (const auto& ref : ActiveAIControllers) {
        VmAIController* c = ref.Get();
        if (!c) continue;
        if (!first) first = c;
        if (c->creature && c->creature->Type == type) return c;
    }
    // With no creature living there is nothing to give: callers skip.
    return first;
}

// Counted by walking, because a destroyed creature can leave a null entry that size() would
// include.
std::size_t CreatureManager::LivingCount() const {
    std::size_t n = 0;
    for (const auto& ref : ActiveAIControllers)
        if (ref.Get()) ++n;
    return n;
}

// ---- menu icons

RawImage* CreatureManager::CreateMenuIcon(Camera* renderCam, RawImage* rawImage, Creature::CreatureType creature) {
    if (!renderCam) {
        Log::Warning("CreatureManager: no camera to draw the icon of " + KindText(creature));
        return rawImage;
    }
    // 256 x 256 colour; the back end gives render targets a 16-bit depth buffer.
    rt = Texture::RenderTarget(256, 256);
    rt->filter = TextureFilter::Bilinear;
    rt->name = "Icon " + KindText(creature);
    if (CameraBusy(renderCam)) {
        // The camera already draws another icon this frame: draw this one on a later frame.
        struct Later {
            // The routine outlives this call, so what it needs is passed as parameters, which a
            // coroutine keeps for itself. The target in particular cannot be read from rt later,
            // as the next icon replaces it.
            static Routine Run(CreatureManager* self, ObjectRef<Camera> cam, std::shared_ptr<Texture> target,
                               Creature::CreatureType kind) {
                while (cam && CameraBusy(cam.Get())) co_await NextFrame{};
                // The camera may have been destroyed during the wait; then the icon is dropped.
                if (Camera* c = cam.Get()) {
                    c->renderTarget = std::move(target);
                    self->RenderIcon(*c, kind);
                }
            }
        };
        StartRoutine(Later::Run(this, renderCam, rt, creature));
    } else {
        renderCam->renderTarget = rt;
        RenderIcon(*renderCam, creature);
    }
    // The image gets the texture at once, even if the drawing into it was put off to a later
    // frame.
    if (rawImage) rawImage->texture = rt;
    return rawImage;
}

void CreatureManager::RenderIcon(Camera& renderCam, Creature::CreatureType creature) {
    if (Host* host = Host::Current()) host->renderer().RequestDraw(renderCam);
    // CreateCreature reads only the kind, so a bare record will do. Going around SpawnCreature
    // keeps the icon's creature from being stepped or saved by this manager.
    Creature record;
    record.Type = creature;
    SceneObject* instance = CreateCreature(Vector3(0), record);
    if (!instance) {
        Log::Warning("CreatureManager: no template for the icon of " + KindText(creature));
        return;
    }
    // Far above the world, where the icon camera looks, turned to show its side.
    instance->SetPosition({0, 2000, 0});
    instance->SetRotation(Math::RotationAbout(150.0f, Vec3::up));
    // Drawing only reads the scene, so the creature goes with this frame's deferred
    // destroys, right after the render step drew it.
    if (Scene* scene = instance->scene()) scene->Destroy(instance);
}

}  // namespace emberloft
