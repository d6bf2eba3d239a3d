// The game itself in a real window at night: with the cycle shortened so night comes
// at once, the view up shows the cycle's dark sky with stars, and the world below.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "content/GameScene.h"
#include "game/DayNightCycle.h"
#include "game/VmFirstPersonController.h"
#include "persistence/PreferenceKeys.h"
#include "persistence/Serialization.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/store/AppFolders.h"
#include "platform/store/PreferenceStore.h"
#include "support/DesktopFixture.h"
#include "ui/Loading.h"

namespace emberloft::test {
namespace {

class GameNightWindowTest : public DesktopTest {
protected:
    void SetUp() override {
        // A fixed frame time: a slow frame on a loaded machine would step the short dusk
        // past full night, where the cycle turns back before the sky is dark.
        if (!OpenWindow(640, 360, {}, 1.0f / 30.0f)) return;
        prefs = std::make_unique<PreferenceStore>(AppFolders::Config() / "prefs.db");
        // The first-run tutorial would dim the sky around its highlight.
        Serialization::SetInt(PreferenceKeys::ControlsTutorialComplete, 1);
    }
    void TearDown() override {
        DesktopTest::TearDown();
        prefs.reset();
    }
    std::unique_ptr<PreferenceStore> prefs;
};

TEST_F(GameNightWindowTest, TheNightSkyHasStarsOverTheWorld) {
    if (!desk) return;
    GameSceneOptions o;
    o.headless = false;
    BuildGameScene(*host, o);
    auto* cycle = host->scene().FindComponentInScene<DayNightCycle>();
    ASSERT_NE(cycle, nullptr);
    // No day hold and a quick dusk: night a few seconds after the start.
    cycle->dayLength = 0;
    cycle->dayTransitionTime = 3.0f;
    cycle->nightLength = 100000;
    Capture(5);  // the loading screen shows from the first frames
    for (int i = 0; i < 3000 && Loading::Showing(); ++i) host->RunFrame();
    ASSERT_FALSE(Loading::Showing());
    VmFirstPersonController* body = VmFirstPersonController::Instance().Get();
    ASSERT_NE(body, nullptr);
    // A look up, so the sky fills the top of the picture; the ground shows at the bottom.
    body->mouseLook.m_CameraTargetRot = Math::Euler(-25, 0, 0);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // The loading panel fades a second after it stops showing; night comes after the dusk.
    const auto hidden = std::chrono::steady_clock::now();
    auto dark = [&] { return cam->backgroundColor.r + cam->backgroundColor.g + cam->backgroundColor.b < 0.05f; };
    for (int i = 0; i < 3000 && (!dark() || std::chrono::steady_clock::now() - hidden < std::chrono::milliseconds(1500)); ++i)
        host->RunFrame();
    const Shot s = Capture(1);
    EXPECT_TRUE(dark()) << "the cycle has reached night";
    // The top of the picture: a dark sky, with a few small bright points.
    const PixelRect top = s.Fractions(0.0f, 0.0f, 1.0f, 0.3f);
    int stars = 0, total = 0;
    for (int y = top.y0; y < top.y1; ++y)
        for (int x = top.x0; x < top.x1; ++x) {
            const Vector3 c = s.At(x, y);
            ++total;
            if (c.x + c.y + c.z > 1.2f) ++stars;
        }
    EXPECT_LT(s.Mean(top).x + s.Mean(top).y + s.Mean(top).z, 0.3f) << "the night sky is dark";
    EXPECT_GT(stars, 3) << "stars show at night";
    EXPECT_LT(stars, total / 50) << "stars are points, not a lit sky";
}

}  // namespace
}  // namespace emberloft::test
