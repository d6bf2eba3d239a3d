// The assembled game answers the look controls: "Mouse X" turns the body, "Mouse Y" pitches the camera.
#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "game/VmFirstPersonController.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "support/HostFixture.h"
#include "ui/Loading.h"

namespace emberloft::test {
namespace {

class GameSceneLook : public HostTest {};

TEST_F(GameSceneLook, MouseAxesTurnTheBodyAndPitchTheCamera) {
    GameSceneOptions o;
    BuildGameScene(*host, o);
    auto script = std::make_unique<ScriptedInput>();
    // About 12 degrees a frame at the default sensitivity: a quarter turn, not a whole one.
    script->Add(200, "Mouse X", 2.0f);
    script->Add(208, "Mouse X", 0.0f);
    script->Add(240, "Mouse Y", -1.0f);
    script->Add(250, "Mouse Y", 0.0f);
    host->input().AddSource(std::move(script));
    Frames(199);
    VmFirstPersonController* body = VmFirstPersonController::Instance().Get();
    ASSERT_NE(body, nullptr);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vector3 forward0 = cam->sceneObject()->forward();
    const float yaw0 = body->sceneObject()->eulerAngles().y;
    Frames(35);
    const float turned = Math::AngleDiff(yaw0, body->sceneObject()->eulerAngles().y);
    EXPECT_GT(std::fabs(turned), 20.0f) << "the body did not turn";
    const Vector3 forward1 = cam->sceneObject()->forward();
    EXPECT_LT(glm::dot(Vector3(forward0.x, 0, forward0.z), Vector3(forward1.x, 0, forward1.z)), 0.95f)
        << "the camera did not turn with the body";
    const float pitch0 = cam->sceneObject()->forward().y;
    Frames(20);
    EXPECT_LT(cam->sceneObject()->forward().y, pitch0 - 0.05f) << "a negative Mouse Y looks down";
}

}  // namespace
}  // namespace emberloft::test
