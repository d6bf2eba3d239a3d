/*
 * Forwards the scene's frame and physics steps to a player held by reference, and builds that
 * player's rig before the driver that needs it.
 */
#include "support/PlayerFixture.h"

#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace emberloft::test {

void PlayerDriver::PhysicsStep() {
    // A reference with no player gives null, and the step is skipped.
    if (PlayerController* p = player.Get()) p->OnFixedUpdate(Time::fixedDeltaTime());
}

void PlayerDriver::Update() {
    if (PlayerController* p = player.Get()) p->OnUpdate(Time::deltaTime());
}

void PlayerWorldTest::BuildPlayer(const PlayerSetup& setup) {
    PlayerRigOptions o;
    o.world = world;
    o.hud = setup.hud;
    o.hotbar = setup.hotbar;
    rig = BuildPlayerRig(host->scene(), o);
    if (setup.driven) host->scene().CreateObject("Driver")->CreateComponent<PlayerDriver>()->player = rig.player;
    Frames(1);
}

}  // namespace emberloft::test
