#pragma once
// A headless host with a creature manager whose kinds are made from a small test
// template: an object with a recording controller and the template's own record.
#include <memory>
#include <string>
#include <vector>

#include "game/CreatureManager.h"
#include "game/VmAIController.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"
#include "world/Creature.h"

namespace emberloft::test {

/// Notes each step it is given in a log shared by every creature of the test.
class RecordingCreatureController : public VmAIController {
public:
    std::vector<std::string>* steps = nullptr;
    void OnUpdate(float) override { Note("update"); }
    void OnFixedUpdate(float) override { Note("fixed"); }

private:
    void Note(const char* what) {
        if (steps && creature) steps->push_back(std::string(Creature::TypeName(creature->Type)) + "." + what);
    }
};

class CreatureTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        SceneObject* o = host->scene().CreateObject("Creatures");
        manager = o->CreateComponent<CreatureManager>();
        manager->loadWhenStarted = false;
        for (int i = 0; i < Creature::kCreatureTypeCount; ++i) manager->creatureTemplates[static_cast<std::size_t>(i)] = TemplateFor(static_cast<Creature::CreatureType>(i));
    }

    /// The test template of a kind: named after it, its record called "<Kind> Template".
    Template TemplateFor(Creature::CreatureType type) {
        Template t;
        t.path = "Test/" + std::string(Creature::TypeName(type));
        t.build = [this, type](SceneObject& root) {
            root.CreateComponent<Animator>();
            auto* c = root.CreateComponent<RecordingCreatureController>();
            c->steps = &steps;
            auto record = std::make_shared<Creature>();
            record->Type = type;
            record->CreatureName = std::string(Creature::TypeName(type)) + " Template";
            c->creature = record;
        };
        return t;
    }

    static std::shared_ptr<Creature> Record(Creature::CreatureType type, float happiness = 0.0f) {
        auto r = std::make_shared<Creature>();
        r->Type = type;
        r->happiness = happiness;
        return r;
    }

    std::vector<std::string> steps;
    CreatureManager* manager = nullptr;
};

}  // namespace emberloft::test
