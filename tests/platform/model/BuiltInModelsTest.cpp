/*
 * Loads the model files from the assets folder and checks that they turn into usable scene
 * objects. Set-up registers the whole folder; the tests then create instances by path and look at
 * meshes, animator states, effects and colliders. The table in the first test has to match the
 * folder exactly, in the number of files and in the order of states. The last test runs frames and
 * checks how a door and a fish move.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/model/ModelFile.h"
#include "platform/model/Models.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffects.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

class BuiltInModelsTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Model files name their collider layer as text, so number 10 gets its name before the
        // folder is registered.
        Layers::SetLayerName(10, "Ladder");
        ParticleEffects::Register();
        loaded = Models::RegisterFolder(Resources::AssetsDir() / "models", nullptr);
    }
    int loaded = 0;
};

TEST_F(BuiltInModelsTest, EveryWrittenModelLoadsBackWithPartsAndClips) {
    struct Case {
        const char* path;
        std::vector<std::string> states;  // the animator's, in order
        const char* effectPart;  // a part carrying an effect, or null
    };
    std::vector<Case> cases = {
        {"Objects/Flame", {"Flicker"}, "Flame/Sparks"},
        {"Objects/WallTorch", {"Flicker"}, "Torch/Flame/Sparks"},
        {"Objects/Ladder", {}, nullptr},
        {"Objects/Door", {"Rest", "Open", "Close"}, nullptr},
        {"Objects/DoorBlue", {"Rest", "Open", "Close"}, nullptr},
        {"Objects/DoorGreen", {"Rest", "Open", "Close"}, nullptr},
        {"Objects/DoorPink", {"Rest", "Open", "Close"}, nullptr},
        {"Objects/DoorPurple", {"Rest", "Open", "Close"}, nullptr},
        {"Objects/DoorYellow", {"Rest", "Open", "Close"}, nullptr},
        {"Objects/Trapdoor", {"Rest", "Open", "Close"}, nullptr},
        {"Objects/Fire", {"Burn"}, "Fire/Smoke"},
        {"Objects/Poop", {}, nullptr},
        {"Objects/Rainbow", {}, nullptr},
        {"Particles/Fairy", {"Flutter"}, "Orbit/Body/Sparkles"},
        {"Particles/Fish", {"Swim"}, nullptr},
        {"Particles/Seahorse", {"Swim"}, nullptr},
        {"Objects/Egg", {"Wobble", "Open"}, nullptr},
    };
    // Every creature kind has its model, with the clip set the creature templates wire.
    static const char* const kKinds[] = {"ZorurEvuvar", "AquaDragon", "BananaDragon", "BlueDragon", "BlueOrangeDragon",
                                         "DarkPurpleDragon", "DarkRedDragon", "GreenDragon", "LightBlueDragon",
                                         "LightPinkDragon", "LimeDragon", "OrangeDragon", "PeachDragon", "PinkDragon",
                                         "PurpleDragon", "RainbowDragon", "RedDragon", "RedBlackDragon", "VioletDragon",
                                         "WhiteDragon", "YellowDragon"};
    std::vector<std::string> creaturePaths;
    // The paths are complete before a pointer to one is taken below: growing the vector could move
    // short strings and leave c_str() dangling.
    for (const char* kind : kKinds) creaturePaths.push_back(std::string("Dragons/") + kind);
    for (const std::string& path : creaturePaths)
        cases.push_back({path.c_str(), {"Stand", "Walk", "Jump", "Fly", "Glide", "Fall", "Swim", "Hatch1", "Hatch2", "Hatch3"}, nullptr});
    // 17 rows above and 21 kinds make 38, so a new model file fails the test until it has a row.
    EXPECT_EQ(loaded, static_cast<int>(cases.size()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SceneObject* o = Instantiate(c.path);
        ASSERT_NE(o, nullptr);
        const auto renderers = o->FindComponentsBelow<MeshRenderer>();
        ASSERT_FALSE(renderers.empty());
        for (MeshRenderer* r : renderers) {
            EXPECT_GT(r->mesh->triangles().size(), 0u);
            // Colours are per vertex, so the two lists must have the same length.
            EXPECT_EQ(r->mesh->colors().size(), r->mesh->vertices().size());
        }
        auto* a = o->FindComponent<Animator>();
        // A model without clips gets no Animator at all, not one with zero states.
        if (c.states.empty()) {
            EXPECT_EQ(a, nullptr);
        } else {
            ASSERT_NE(a, nullptr);
            ASSERT_EQ(a->stateCount(), c.states.size());
            for (std::size_t i = 0; i < c.states.size(); ++i) EXPECT_EQ(a->State(static_cast<int>(i))->name, c.states[i]);
        }
        if (c.effectPart) {
            SceneObject* holder = o->Find(c.effectPart);
            ASSERT_NE(holder, nullptr);
            EXPECT_NE(holder->FindComponentBelow<ParticleSystem>(), nullptr);
        }
    }
}

TEST_F(BuiltInModelsTest, LadderCarriesItsColliderOnTheLadderLayer) {
    SceneObject* o = Instantiate("Objects/Ladder");
    ASSERT_NE(o, nullptr);
    auto* box = o->FindComponentBelow<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->sceneObject()->layer(), 10);
}

TEST_F(BuiltInModelsTest, DoorOpensOnItsHingeAndDecorationsCircle) {
    SceneObject* door = Instantiate("Objects/Door");
    auto* a = door->FindComponent<Animator>();
    Frames(10);  // a new door stays shut
    // A z of 1 means the hinge has not turned: opening starts with Play, not with the instance.
    EXPECT_NEAR((door->Find("Door/Hinge")->localRotation() * Vector3(0, 0, 1)).z, 1.0f, 1e-4f);
    ASSERT_TRUE(a->Play("Open"));
    // Advance moves the clip by hand, so no frames are needed.
    a->Advance(1.0f);
    // The open hinge turns its forward vector (0, 0, 1) onto the x axis; the absolute value below
    // lets the door open to either side.
    const Vector3 facing = door->Find("Door/Hinge")->localRotation() * Vector3(0, 0, 1);
    EXPECT_NEAR(std::fabs(facing.x), 1.0f, 1e-4f);  // a quarter turn

    SceneObject* fish = Instantiate("Particles/Fish");
    SceneObject* body = fish->Find("Orbit/Body");
    ASSERT_NE(body, nullptr);
    Frames(2);
    const Vector3 start = body->position();
    Frames(60);  // a second of a four-second circle
    const Vector3 later = body->position();
    // Rules out a body that stands still, which would pass the distance check below.
    EXPECT_GT(glm::length(later - start), 0.3f);
    // Height is left out, so the body may bob; its distance from the vertical axis must not
    // change.
    EXPECT_NEAR(glm::length(Vector3(later.x, 0, later.z)), glm::length(Vector3(start.x, 0, start.z)), 1e-3f);
}

}  // namespace
}  // namespace emberloft
