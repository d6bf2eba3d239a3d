// The 21 creature kinds in a real window: each kind's template stands in a lineup, drawn
// (not the backdrop, not the missing-texture colour) and in its own colours, so no two
// kinds look alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/CreatureScene.h"
#include "game/CreatureManager.h"
#include "game/VmAIController.h"
#include "platform/model/Models.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEffects.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/DesktopFixture.h"

namespace emberloft::test {
namespace {

// Creates one creature of each kind, stands them in a grid before a single camera and judges them
// by the pixels drawn where they stand. Order matters in the setup: effects and models are
// registered first, then the templates, and the manager takes those over before it creates
// anything. Each creature's position is then projected into the captured picture, the patch around
// it is split into backdrop and creature pixels, and the mean creature colour is kept so that the
// kinds can be compared in pairs.
class CreatureWindowTest : public DesktopTest {
protected:
    void SetUp() override { OpenWindow(1280, 720); }
};

TEST_F(CreatureWindowTest, TheLineupOfAll21KindsShowsEachInItsOwnColours) {
    // SetUp ignores the result of OpenWindow, so the test body has to stop by itself when there is
    // no desk.
    if (!desk) return;
    ParticleEffects::Register();
    Models::RegisterFolder(Resources::AssetsDir() / "models", nullptr);
    ASSERT_EQ(CreatureTemplates::Register(), Creature::kCreatureTypeCount);
    Scene& scene = host->scene();
    SceneObject* manObject = scene.CreateObject("Creatures");
    auto* manager = manObject->CreateComponent<CreatureManager>();
    manager->loadWhenStarted = false;
    manager->UseRegisteredTemplates();

    // Three rows of seven, facing the camera a little turned, the back rows higher.
    std::vector<SceneObject*> kinds;
    for (int i = 0; i < Creature::kCreatureTypeCount; ++i) {
        Creature record;
        record.Type = static_cast<Creature::CreatureType>(i);
        const int col = i % 7, row = i / 7;
        // Column 3 is the centre, and row 0 stands highest and farthest from the camera. Kind 9,
        // for example, has column 2 and row 1, which puts it at (-2.6, 2.3, 1.5).
        SceneObject* o = manager->CreateCreature(
            {(static_cast<float>(col) - 3.0f) * 2.6f, static_cast<float>(2 - row) * 2.3f, static_cast<float>(2 - row) * 1.5f}, record);
        ASSERT_NE(o, nullptr) << Creature::TypeName(record.Type);
        o->SetRotation(Math::RotationAbout(210.0f, Vec3::up));
        auto* controller = o->FindComponent<VmAIController>();
        ASSERT_NE(controller, nullptr);
        // The loop index is the enum value, so this relies on the one walking kind having value 0.
        EXPECT_EQ(controller->Flying, i != 0) << "the dragons fly, the pony walks";
        EXPECT_EQ(controller->creature->Type, record.Type);
        EXPECT_EQ(controller->creature->CreatureName, CreatureTemplates::DisplayName(record.Type));
        kinds.push_back(o);
    }
    SceneObject* camObject = scene.CreateObject("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->SetPosition({0, 4.2f, -14.5f});
    camObject->LookAt({0, 2.4f, 1.5f});
    auto* cam = camObject->CreateComponent<Camera>();
    cam->backgroundColor = {0.55f, 0.7f, 0.86f, 1};  // the day sky, light and dark kinds both stand out
    cam->fieldOfView = 50.0f;
    SceneObject* sun = scene.CreateObject("Sun");
    sun->SetEulerAngles({45, -35, 0});
    sun->CreateComponent<Light>();

    // This picture is dropped; the call only runs frames ahead of the one that is measured.
    Capture(20);
    const Shot shot = Capture(1);
    const Vector3 sky = Rgb(cam->backgroundColor);
    std::vector<Vector3> means;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(std::string(Creature::TypeName(static_cast<Creature::CreatureType>(i))));
        const Vector3 p = cam->ScreenPointOf(kinds[i]->position() + Vector3(0, 0.9f, 0));
        const float fx = p.x / static_cast<float>(shot.w), fy = p.y / static_cast<float>(shot.h);
        // These margins are wider than half the patch below, so the patch always lies inside the
        // picture: the smallest fx, 0.06, starts it at 0.02.
        ASSERT_TRUE(fx > 0.06f && fx < 0.94f && fy > 0.08f && fy < 0.92f) << fx << "," << fy;
        const PixelRect r = shot.Fractions(fx - 0.04f, fy - 0.05f, fx + 0.04f, fy + 0.05f);
        int drawn = 0, magenta = 0, total = 0;
        Vector3 sum(0);
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                const Vector3 c = shot.At(x, y);
                ++total;
                if (c.x > 0.9f && c.z > 0.9f && c.y < 0.15f) ++magenta;
                // Pixels close to the sky colour stay out of the sum. Otherwise the shared
                // backdrop would pull all the means together and hide differences between kinds.
                if (glm::length(c - sky) > 0.1f) {
                    ++drawn;
                    sum += c;
                }
            }
        // In a 1280 by 720 picture the patch is about 102 by 72 pixels, so roughly 1,470 of its
        // 7,344 pixels must be drawn.
        EXPECT_GT(drawn, total / 5) << "the creature covers its patch";
        EXPECT_EQ(magenta, 0);
        // The expectation above does not end the test, so drawn can be 0 here. Pushing a zero
        // colour then avoids the division and keeps each index in means equal to its kind's enum
        // value.
        means.push_back(drawn ? sum / static_cast<float>(drawn) : Vector3(0));
    }
    // Each kind's colours differ from every other's.
    for (std::size_t a = 0; a < means.size(); ++a)
        for (std::size_t b = a + 1; b < means.size(); ++b)
            EXPECT_GT(glm::length(means[a] - means[b]), 0.02f)
                << Creature::TypeName(static_cast<Creature::CreatureType>(a)) << " and "
                << Creature::TypeName(static_cast<Creature::CreatureType>(b)) << " look alike";
}

}  // namespace
}  // namespace emberloft::test
