#pragma once
// The player in a small real block world: the rig built as the game scene builds it,
// and a driver that calls the player as the game manager does.
#include "content/PlayerRig.h"
#include "game/PlayerController.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "support/BlockWorldFixture.h"

namespace emberloft::test {

/// Calls the player as the game manager does: once per frame and once per physics step.
class PlayerDriver : public Component {
public:
    ObjectRef<PlayerController> player;

protected:
    void PhysicsStep() override;
    void Update() override;
};

/// What of the player a test builds.
struct PlayerSetup {
    /// The flying-time label on its own canvas.
    bool hud = false;
    /// The four blocks on "Slot1".."Slot4".
    bool hotbar = false;
    /// A PlayerDriver calls the player each frame; without it the body and camera stay as set.
    bool driven = true;
};

class PlayerWorldTest : public BlockWorldTest {
protected:
    /// Builds the player on the fixture's world and runs its creation frame (the body is
    /// wherever the rig puts it: tests place it afterwards).
    void BuildPlayer(const PlayerSetup& setup = {});

    PlayerRig rig;
};

}  // namespace emberloft::test
