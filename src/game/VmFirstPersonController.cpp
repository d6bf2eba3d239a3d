/*
 * Moves the player in two stages that hand over through shared fields. The frame update turns the
 * view, latches jump requests and sets the swimming state. The physics step turns input into
 * moveRequest, builds moveDir from it, spends any pending jump and moves the body once. Start has
 * to find the character body and the camera first; without a body Grounded reads false and nothing
 * moves.
 */
#include "game/VmFirstPersonController.h"

#include <algorithm>

#include "blocks/PlacementYaw.h"
#include "game/GameAudioController.h"
#include "platform/core/Time.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFilters.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiInput.h"
#include "world/WaterLevel.h"

namespace emberloft {

namespace {

constexpr float kDropsStart = 4.0f;
constexpr float kDropsGone = 60.0f;

template <class T>
void Switch(const ObjectRef<T>& filter, bool on) {
    if (T* f = filter.Get()) f->SetEnabled(on);
}

}  // namespace

// With no host the game counts as focused, so input still works, whereas HeadsetOn answers false
// in that case.
bool VmFirstPersonController::Focused() {
    Host* h = Host::Current();
    return !h || h->focused();
}

bool VmFirstPersonController::HeadsetOn() {
    Host* h = Host::Current();
    return h && h->vrEnabled();
}

void VmFirstPersonController::OnAdded() {
    Instance() = this;
    // Facing blocks (stairs, doors...) take the body's yaw when they are built.
    PlacementYaw::playerYaw = [] {
        // Looks the controller up at each call instead of capturing this, so the hook holds no
        // pointer to a destroyed controller; with none registered the yaw is 0.
        VmFirstPersonController* self = Instance().Get();
        return self && self->sceneObject() ? self->sceneObject()->localEulerAngles().y : 0.0f;
    };
}

void VmFirstPersonController::Start() {
    SceneObject* body = sceneObject();
    controller = FindComponent<CharacterBody>();
    if (CharacterBody* cc = controller.Get())
        hitSubscription_ = cc->onBodyHit.Subscribe(
            [this](const BodyHit& hit) { OnBodyHit(hit); });
    cam = Camera::main();
    SceneObject* camObj = cam ? cam->sceneObject() : nullptr;
    // The holder becomes the camera's parent, and the local pose is then set outright, so whatever
    // placement the camera had in the scene is dropped. This runs before mouseLook.Init, which
    // therefore receives the finished rig.
    if (camObj && camHolder) {
        camObj->SetParent(camHolder.Get(), false);
        camObj->SetLocalPosition({0, cameraOffset, 0});
        camObj->SetLocalRotation(Quaternion(1, 0, 0, 0));
    }
    if (camObj && arm) arm->SetParent(camObj, false);
    mouseLook.Init(body, camObj, camHolder.Get());
}

void VmFirstPersonController::OnDestroy() {
    StopAllRoutines();
    // The subscribed lambda captures this, so it has to be withdrawn before the object goes.
    if (CharacterBody* cc = controller.Get()) cc->onBodyHit.Unsubscribe(hitSubscription_);
    // Only the registered controller clears the shared pointer and the yaw hook. If a newer one
    // has already replaced it, both stay in place for that one.
    if (Instance().Get() == this) {
        Instance().Reset();
        PlacementYaw::playerYaw = nullptr;
    }
}

bool VmFirstPersonController::Grounded() const {
    const CharacterBody* cc = controller.Get();
    return cc && cc->isGrounded();
}

// ---------------------------------------------------------------- per frame

void VmFirstPersonController::OnUpdate(float /*deltaTime*/) {
    // Repeated each frame, so a renderer that something else turns visible again is hidden at the
    // next update.
    for (auto& r : hideForLocalPlayer)
        if (MeshRenderer* mr = r.Get()) mr->visible = false;

    const bool grounded = Grounded();
    // Reacts to the change from air to ground, not to standing. This is where jumping is cleared,
    // which lets the Jump button be read again. As previouslyGrounded starts false, the first
    // frame on the ground counts as a landing too.
    if (!previouslyGrounded && grounded) {
        jumping = false;
        GameAudioController::PlayLand();
    }
    previouslyGrounded = grounded;

    if (Focused() && controlsEnabled && cam)
        mouseLook.LookRotation(sceneObject(), cam->sceneObject());

    // A press shows up in one frame, and that frame may have no physics step, so it is stored
    // until a step spends it. Pressed while falling off a ledge, with jumping still false, it
    // waits and fires on touching ground.
    if (!UiInput::AnyInputFieldFocused() && !jumpRequest && !jumping)
        jumpRequest = Input::ButtonPressed("Jump");

    AutomaticJumpCheck();
    WaterCheck();
}

// Two forward rays of 0.7 decide: one 0.2 below the body's position must hit and one 1.2 above it
// must miss. A low block meets both conditions, while a wall reaching the upper ray blocks the
// jump. It needs ground or the top unit of water, plus forward input, which headset mode replaces
// because the physics step walks forward there by itself.
void VmFirstPersonController::AutomaticJumpCheck() {
    SceneObject* body = sceneObject();
    const Vector3 pos = body->position();
    const bool nearSurface = swim && pos.y > kWaterHeight - 1.0f;
    if (!Grounded() && !nearSurface) return;
    if (!(Input::AxisValue("Vertical") > 0.0f) && !HeadsetOn()) return;
    const Vector3 forward = body->forward();
    RayHit hit;
    if (!Physics::Raycast(pos - Vector3(0, 0.2f, 0), forward, hit, 0.7f, jumpLayers, TriggerQuery::Ignore))
        return;
    // Something low ahead: jump only if it is no higher than the body can clear.
    if (!Physics::Raycast(pos + Vector3(0, 1.2f, 0), forward, hit, 0.7f, jumpLayers, TriggerQuery::Ignore))
        jumpRequest = true;
}

// Uses two depths. Any position below the water line means swimming, but the filters, the enter
// sound and wasInWater need more than 0.5 below it. Bobbing 0.3 under the line therefore swims
// without changing the screen, and rising from there without having gone deeper leaves no lens
// drops.
void VmFirstPersonController::WaterCheck() {
    const float y = sceneObject()->position().y;
    const float water = kWaterHeight;
    if (y < water) {
        if (y < water - 0.5f) {
            Switch(colorCorrection, true);
            Switch(waterEffect, true);
            Switch(waterDrop, false);
            if (!wasInWater) GameAudioController::PlayWaterEnter();
            wasInWater = true;
        }
        swim = true;
        return;
    }
    Switch(colorCorrection, false);
    Switch(waterEffect, false);
    swim = false;
    if (wasInWater) {
        GameAudioController::PlayWaterExit();
        wasInWater = false;
        if (LensDropsFilter* drops = waterDrop.Get()) {
            drops->SetEnabled(true);
            drops->Distortion = kDropsStart;
        }
        // A fade still running from an earlier exit is stopped first; two at once would both add
        // to Distortion and dry the lens twice as fast.
        if (dropFade_) StopRoutine(dropFade_);
        dropFade_ = StartRoutine(DropFade());
    }
}

Routine VmFirstPersonController::DropFade() {
    // The lens dries over about two seconds, then the drops are switched off.
    while (true) {
        // Fetched anew after each wait, since the filter may be destroyed between frames; the
        // routine then simply ends.
        LensDropsFilter* drops = waterDrop.Get();
        if (!drops) co_return;
        if (drops->Distortion >= kDropsGone) break;
        drops->Distortion += Time::deltaTime() * 0.5f * 60.0f;
        co_await NextFrame{};
    }
    Switch(waterDrop, false);
    // Clears the id so the next exit does not try to stop a routine that has finished.
    dropFade_ = 0;
}

// ---------------------------------------------------------- per physics step

void VmFirstPersonController::OnFixedUpdate(float fixedDelta) {
    SceneObject* body = sceneObject();
    CharacterBody* cc = controller.Get();
    const bool grounded = Grounded();
    bool ladder = false;

    if (Focused() && !UiInput::AnyInputFieldFocused() && controlsEnabled) {
        float speed = mounted ? runSpeed : walkSpeed;
        Vector2 input(Input::AxisValue("Horizontal"), Input::AxisValue("Vertical"));
        if (HeadsetOn()) {
            // The headset supplies full forward input and slows it to 60 percent: walking drops
            // from 5 to 3, riding from 15 to 9.
            input.y = 1.0f;
            speed *= 0.6f;
        }
        // Only input longer than 1 is shortened, so a diagonal (1, 1) becomes about (0.71, 0.71)
        // and is no faster than straight ahead.
        if (glm::dot(input, input) > 1.0f) input = glm::normalize(input);

        const bool onLadder = OnLadder();
        Vector3 forward;
        // Flying and swimming follow the camera, so looking up or down steers vertically. On a
        // ladder, forward input means up, but from the ground only at full strength: the 0.71 of a
        // diagonal, or a step back, still uses the body's own forward, which lets the player leave
        // the foot of the ladder.
        if (fly || swim) {
            forward = cam ? cam->sceneObject()->forward() : body->forward();
        } else if (onLadder && (!grounded || input.y >= 1.0f)) {
            forward = Vec3::up;
        } else {
            forward = body->forward();
        }
        const Vector3 wish = forward * input.y + body->right() * input.x;
        if (wish != moveRequest || speed != moveRequestSpeed) {
            moveRequest = wish;
            moveRequestSpeed = speed;
        }
        // Set only while controls are live. With them off or focus lost, a body on a ladder is
        // handled as a walking one and falls.
        ladder = onLadder;
    } else if (moveRequestSpeed != 0.0f) {
        moveRequestSpeed = 0.0f;
        moveRequest = Vector3(0);
    }

    if (!ladder && !fly && !swim) {
        // Walk along the ground's slope rather than into it.
        Vector3 normal(0);
        RayHit hit;
        const float radius = cc ? cc->radius : 0.5f;
        const float height = cc ? cc->height : 2.0f;
        // Only what the body stands on counts: the faces of blocks it walks through
        // (plants, ladders, doors) would otherwise turn the walk into them aside.
        const LayerMask ground = cc ? cc->collisionMask : Layers::AllLayers;
        if (Physics::SphereCast(body->position(), radius, Vec3::down, hit, height / 2.0f, ground,
                                TriggerQuery::Ignore))
            normal = hit.normal;
        // Normalising makes the request one unit long along the slope, so a half-tilted axis also
        // walks at full speed. The vertical part is not used for walking: straight up a 30 degree
        // slope the horizontal part is 0.87, and a speed of 5 covers about 4.3 across the ground.
        moveRequest = Math::Normalized(Math::ProjectOnPlane(moveRequest, normal));
    }

    moveDir.x = moveRequest.x * moveRequestSpeed;
    moveDir.z = moveRequest.z * moveRequestSpeed;
    if ((moveDir.x != 0.0f || moveDir.z != 0.0f) && grounded)
        GameAudioController::PlayWalk();
    else
        GameAudioController::StopWalk();

    // Each branch but the last sets moveDir.y afresh; only free fall builds on the previous step's
    // value. The ladder branch leaves a jump request pending.
    if (ladder) {
        moveDir.y = moveRequest.y * moveRequestSpeed;
    } else if (fly || swim) {
        moveDir.y = moveRequest.y * moveRequestSpeed;
        // Deeper than one unit below the water line the request stays pending and fires once the
        // body rises into that band. If Jump is still held, the line below adds 3, making 10 with
        // the default jumpSpeed of 7.
        if (swim && body->position().y > kWaterHeight - 1.0f && jumpRequest) {
            moveDir.y = jumpSpeed;
            jumpRequest = false;
            jumping = true;
        }
        if (Input::ButtonIsHeld("Jump")) moveDir.y += 3.0f;
    } else if (grounded) {
        // A steady downward push keeps the body in contact with ground that drops away, so going
        // downhill does not turn into a series of small falls.
        moveDir.y = -stickToGroundForce;
        if (jumpRequest) {
            moveDir.y = jumpSpeed;
            jumpRequest = false;
            jumping = true;
        }
    } else {
        moveDir += Physics::gravity() * gravityMultiplier * fixedDelta;
    }

    // Hover rather than fall through a column whose chunk has no collider yet.
    if (NothingBelow()) moveDir.y = 0.0f;

    if (cc) collisionFlags = cc->Move(moveDir * fixedDelta);

    const Vector3 p = body->position();
    // A body that got below the world is put back at height 50, shifted 3 along z so that it does
    // not come down the same column.
    if (p.y < 0.0f) body->SetPosition({p.x, 50.0f, p.z + 3.0f});
}

bool VmFirstPersonController::NothingBelow() {
    RayHit hit;
    const Vector3 from = sceneObject()->position() + Vector3(0, 0.5f, 0);
    return !Physics::Raycast(from, Vec3::down, hit, Physics::Infinity, voxelLayers, TriggerQuery::Ignore);
}

bool VmFirstPersonController::OnLadder() {
    RayHit hit;
    SceneObject* body = sceneObject();
    return Physics::Raycast(body->position(), body->forward(), hit, 0.5f, ladderLayers,
                            TriggerQuery::Ignore);
}

void VmFirstPersonController::OnBodyHit(const BodyHit& hit) {
    Collider* other = hit.collider;
    Rigidbody* rb = other ? other->attachedBody() : nullptr;
    if (!rb || rb->isKinematic) return;
    const CharacterBody* cc = controller.Get();
    const Vector3 velocity = cc ? cc->velocity() : Vector3(0);
    // The impulse is a tenth of the body's velocity, so moving at 5 gives 0.5, and heavier bodies
    // gain less speed from it. Without a character body it is zero.
    rb->ApplyForceAt(velocity * 0.1f, hit.point, ForceKind::Impulse);
}

}  // namespace emberloft
