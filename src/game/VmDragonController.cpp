/*
 * Moves a dragon by a velocity, moveDir, that is kept between physics steps so that falling speed
 * can build up. Each step refreshes the grounded state, may choose anew between idling and
 * wandering, and then holds still, idles, wanders or watches the player. The mirrored flags feed
 * the animator and also steer these choices, so the order in which a step sets them matters. While
 * ridden, canMove is false and the step leaves movement alone, handling just the breath and the
 * animator.
 */
#include "game/VmDragonController.h"

#include <cmath>
#include <limits>

#include "game/CreatureMotion.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "game/VmFirstPersonController.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"
#include "world/Creature.h"
#include "world/WaterLevel.h"

namespace emberloft {

// ------------------------------------------------------------ animator mirrors

void VmDragonController::SetAnimatorBool(int hash, bool value) {
    if (Animator* a = ponyAnim.Get()) a->SetBool(hash, value);
}

void VmDragonController::jump(bool value) {
    if (value == isJump) return;
    isJump = value;
    SetAnimatorBool(JumpHash, value);
}

void VmDragonController::fly(bool value) {
    isFly = value;
    SetAnimatorBool(FlyHash, value);
}

void VmDragonController::fall(bool value) {
    if (value == isFall) return;
    isFall = value;
    SetAnimatorBool(FallHash, value);
}

void VmDragonController::swim(bool value) {
    if (value == isSwim) return;
    isSwim = value;
    SetAnimatorBool(SwimHash, value);
}

void VmDragonController::grounded(bool value) {
    if (value == isGrounded) return;
    isGrounded = value;
    SetAnimatorBool(GroundedHash, value);
}

void VmDragonController::idle(bool value) { SetAnimatorBool(StandHash, value); }

// ----------------------------------------------------------------- creation

void VmDragonController::Start() { Create(); }

// Called from Start, both update steps and MountUp, so whichever comes first finds the dragon
// ready; created_ makes later calls do nothing.
void VmDragonController::Create() {
    if (created_) return;
    created_ = true;
    controller = FindComponent<CharacterBody>();
    ponyAnim = FindComponent<Animator>();
    if (!ponyAnim) ponyAnim = FindComponentBelow<Animator>(true);
    if (!dragonRenderer) dragonRenderer = FindComponentBelow<MeshRenderer>(true);
    if (CharacterBody* cc = controller.Get())
        hitSubscription_ = cc->onBodyHit.Subscribe([this](const BodyHit& hit) { OnBodyHit(hit); });
    // The breath, the trail and the hearts show on their occasions, never at spawn.
    if (ParticleSystem* p = fire.Get()) CreatureMotion::HoldBack(*p);
    if (ParticleSystem* p = FlyingParticles.Get()) CreatureMotion::HoldBack(*p);
    // Gives the first wandering step a start point, length and heading to work from.
    StartWalk();
    currentPoopTime = Random::Range(minPoopTime, maxPoopTime);
    timeSinceLastPoop = 0.0f;
    // The switch timer starts full, so the first step that allows a decision takes one.
    timeBetweenIdleWalk = static_cast<float>(Random::RangeInclusive(30, 59));
    WatchRecord();
}

void VmDragonController::WatchRecord() {
    record_.Follow(creature, [this] { ReachedMaxHappiness(); });
}

void VmDragonController::OnDestroy() {
    if (CharacterBody* cc = controller.Get()) cc->onBodyHit.Unsubscribe(hitSubscription_);
    record_.Stop();
}

void VmDragonController::StartWalk() {
    const CreatureMotion::Walk walk = CreatureMotion::StartWalk(sceneObject()->position(), minWalk, maxWalk);
    startPos = walk.start;
    distanceToWalk = walk.length;
    targetRotation = walk.heading;
}

// ------------------------------------------------------------------ per frame

void VmDragonController::OnUpdate(float deltaTime) {
    Create();
    // Repeated each frame so that a record assigned after creation is followed too.
    WatchRecord();
    CharacterBody* cc = controller.Get();
    if (!cc) return;
    CreatureMotion::LandingStep(cc->isGrounded(), previouslyGrounded, jumping, moveDir.y);

    if (GameManager* gm = gameManager.Get(); gm && CreatureMotion::SeenByAnyCamera(dragonRenderer.Get()))
        gm->SetTargetPony(this);
    if (creature) creature->OnUpdate(deltaTime);
}

// ----------------------------------------------------------- per physics step

void VmDragonController::MakeStill() {
    moveDir = Vector3(0);
    // Marks the dragon grounded whatever the body reports, which is what StandingFall reads next.
    grounded(true);
    fall(false);
}

void VmDragonController::StandingFall(float dt) {
    if (isGrounded) moveDir.y = -stickToGroundForce;
    else moveDir += Physics::gravity() * gravityMultiplier * dt;
}

void VmDragonController::WaterTest(bool withIdle) {
    // Needs downward motion, so a jump out of the water, with moveDir.y at 7, is not cancelled.
    // Callers must therefore set the vertical speed before this test.
    if (moveDir.y < 0.0f && sceneObject()->position().y <= kWaterHeight - 0.1f) {
        moveDir.y = 0.0f;
        swim(true);
        grounded(true);
        if (withIdle) idle(false);
    } else {
        swim(false);
    }
}

void VmDragonController::OnFixedUpdate(float dt) {
    Create();
    CharacterBody* cc = controller.Get();
    if (!cc) return;
    SceneObject* self = sceneObject();

    Vector3 playerPos(std::numeric_limits<float>::infinity());
    if (PlayerController* pc = PlayerController::PlayerCont().Get())
        if (VmFirstPersonController* walker = pc->firstPersonController.Get())
            playerPos = walker->sceneObject()->position();

    // Ends the previous step's "Jump", so the flag lasts for the single step in which the dragon
    // takes off.
    jump(false);
    grounded(canMove && cc->isGrounded());
    timeSinceIdleWalkSwitch += dt;
    // No player: as far away as can be.
    const float d = std::isfinite(playerPos.x) ? Math::Distance(playerPos, self->position())
                                               : std::numeric_limits<float>::infinity();

    // isSwim is still last step's value here. A decision that falls due in water or near the
    // player is put off, not lost: the timer stays full until every condition holds.
    if (isGrounded && !isSwim && d > watchDistance && canMove && timeSinceIdleWalkSwitch >= timeBetweenIdleWalk) {
        timeSinceIdleWalkSwitch = 0.0f;
        timeBetweenIdleWalk = static_cast<float>(Random::RangeInclusive(30, 59));
        // Even odds between idling and wandering.
        if (Random::RangeInclusive(0, 1) == 0) {
            isIdle = true;
            MakeStill();
            idle(true);
        } else {
            isIdle = false;
            idle(false);
        }
    }

    // With no support below, the dragon is held without calling Move, so it does not fall.
    // Otherwise, at a distance of exactly 10 it already watches the player, and while Chatting
    // beyond that no branch moves it.
    if (NothingBelow()) {
        if (canMove) MakeStill();
    } else if (canMove && d > watchDistance && !Chatting) {
        if (isIdle) {
            // The order matters: MakeStill zeroes the velocity and marks it grounded, StandingFall
            // then sets moveDir.y to -10, and WaterTest needs that negative value to recognise
            // swimming.
            MakeStill();
            StandingFall(dt);
            WaterTest(true);
            collisionFlags = cc->Move(moveDir * dt);
        } else {
            Wander(dt);
        }
    } else if (d <= watchDistance && canMove) {
        WatchPlayer(playerPos, dt);
    }

    // Ridden: the breath follows "Fire".
    if (!canMove) {
        if (ParticleSystem* breath = fire.Get()) {
            const bool held = Input::ButtonIsHeld("Fire");
            // Acts on changes alone, so holding "Fire" does not call Play again in each step.
            if (held && !breath->IsPlaying()) breath->Play();
            if (!held && breath->IsPlaying()) breath->Stop();
        }
    }
    LinkingAnimator(ponyAnim.Get());
}

void VmDragonController::Wander(float dt) {
    SceneObject* self = sceneObject();
    CharacterBody* cc = controller.Get();
    Vector3 wish(0);
    const float yaw = self->eulerAngles().y;
    // A walk has two phases: turning on the spot, with wish at zero, then going straight ahead
    // until distanceToWalk is covered. The turn limit comes to 3 * 60 = 180 per second, or 3.6 in
    // a step of 0.02 s.
    if (!CreatureMotion::YawReached(yaw, targetRotation.y)) {
        self->SetRotation(
            CreatureMotion::TurnTowards(self->rotation(), Math::Euler(targetRotation), rotationSpeed * dt * 60.0f));
        // The counters of the walk are cleared during the turn, not in StartWalk.
        jumps = 0;
        updates = 0;
        didMove = true;
    } else if (Math::Distance(startPos, self->position()) <= distanceToWalk) {
        ++updates;
        wish = Vector3(0, 1, 0);
        // Too little progress in the last step is taken as an obstacle to jump over.
        if (!didMove) jumpRequest = true;
    } else {
        StartWalk();
    }
    // Gives up on a blocked walk after 3 jumps or more than 1000 walking steps, which is about 20
    // seconds at 0.02 s each.
    if (jumps >= maxJumps || updates > 1000) StartWalk();

    if (glm::dot(wish, wish) > 1.0f) wish = glm::normalize(wish);
    // In wish, y means forward and x sideways; this turns them into world directions.
    wish = self->forward() * wish.y + self->right() * wish.x;

    // Only x and z are replaced; y carries over from the last step so that a fall keeps gaining
    // speed.
    moveDir.x = wish.x * walkSpeed;
    moveDir.z = wish.z * walkSpeed;
    if (cc->isGrounded()) {
        // The constant downward push holds the body to the ground, and also drops any speed gained
        // in a fall.
        moveDir.y = -stickToGroundForce;
        // A request made in the air waits here until the body is grounded.
        if (jumpRequest) {
            jump(true);
            moveDir.y = jumpSpeed;
            jumpRequest = false;
            jumping = true;
            ++jumps;
        }
    } else {
        moveDir += Physics::gravity() * gravityMultiplier * dt;
    }
    WaterTest(false);
    collisionFlags = cc->Move(moveDir * dt);

    const Vector3 now = self->position();
    // Height counts too, so rising in a jump is progress. Walking freely at 8 covers 0.16 in a
    // step of 0.02 s, far above the 0.01 limit.
    didMove = Math::Distance(now, prevPos) >= 0.01f;
    prevPos = now;
    // The timer advances nowhere else, so it measures time spent wandering.
    Poop(dt);
    fall(!isGrounded && !isSwim);
}

void VmDragonController::WatchPlayer(const Vector3& playerPos, float dt) {
    SceneObject* self = sceneObject();
    MakeStill();
    StandingFall(dt);
    WaterTest(true);
    collisionFlags = controller->Move(moveDir * dt);
    // Once the player leaves, the dragon goes on idling until the next decision. A swimming dragon
    // keeps its earlier choice.
    if (!isSwim) {
        isIdle = true;
        idle(true);
    }
    // Turn to face the player, level: the player's position at the dragon's own height.
    const Vector3 at = self->position();
    const Vector3 toPlayer(playerPos.x - at.x, 0.0f, playerPos.z - at.z);
    // A player straight above or below gives no direction to turn to, so the heading stays.
    if (glm::dot(toPlayer, toPlayer) > 0.0f) {
        // Each step turns a share of the angle still left, 3 * 0.02 = 0.06 at 0.02 s, so the turn
        // slows as it nears the player. The clamp keeps a long step from overshooting.
        const float t = Math::ClampUnit(rotationSpeed * dt);
        self->SetRotation(glm::normalize(glm::slerp(self->rotation(), Math::LookRotation(toPlayer), t)));
    }
    // Drops a waiting jump, so the dragon does not leap when it wanders again.
    jumpRequest = false;
}

void VmDragonController::LinkingAnimator(Animator* anim) {
    if (!anim) return;
    const float walking = isIdle ? 0.0f : 1.0f;
    const float swimming = isSwim ? swimAnimationFactor : 1.0f;
    // Gives 8 when walking, 8 * 0.7 = 5.6 when swimming and 0 when idle.
    anim->SetFloat(VerticalHash, std::fabs(walkSpeed * walking * swimming));
    if (isFly) anim->SetFloat(DragoFloatHash, dragoFloat);
}

// --------------------------------------------------------- support and poop

bool VmDragonController::NothingBelow() { return CreatureMotion::NothingBelow(sceneObject()->position(), voxelLayers); }

void VmDragonController::Poop(float dt) {
    if (timeSinceLastPoop <= currentPoopTime) {
        timeSinceLastPoop += dt;
        return;
    }
    // The timer restarts with a new random length even when there is no body to drop from.
    if (CharacterBody* cc = controller.Get()) CreatureMotion::DropPoop(*sceneObject(), *cc);
    timeSinceLastPoop = 0.0f;
    currentPoopTime = Random::Range(minPoopTime, maxPoopTime);
}

void VmDragonController::OnBodyHit(const BodyHit& hit) {
    if (const CharacterBody* cc = controller.Get()) CreatureMotion::PushLooseBody(hit, *cc);
}

// ------------------------------------------------------------------- riding

void VmDragonController::MountUp(SceneObject* playerTran) {
    Create();
    // The walking controller carries the dragon now, so its own body is switched off, and canMove
    // keeps the physics step from moving it.
    if (CharacterBody* cc = controller.Get()) cc->SetEnabled(false);
    canMove = false;
    SceneObject* self = sceneObject();
    // Parented first, since the offset and the level rotation below are relative to the camera.
    self->SetParent(playerTran, false);
    self->SetLocalPosition(mountedOffset);
    self->SetLocalRotation(Quaternion(1, 0, 0, 0));
    if (Flying) {
        // Clears the ground and water states before flight; isIdle goes false too, so
        // LinkingAnimator no longer writes a speed of 0.
        idle(false);
        isIdle = false;
        swim(false);
        grounded(false);
        fly(true);
        jump(false);
        if (ParticleSystem* p = FlyingParticles.Get()) p->Play();
    }
}

void VmDragonController::Dismount() {
    // Stopped here because the physics step controls the breath just while canMove is false.
    if (ParticleSystem* breath = fire.Get()) breath->Stop();
    SceneObject* self = sceneObject();
    self->SetParent(nullptr, true);
    // It hung at the camera's pitch: stand it upright again, keeping its heading.
    self->SetRotation(Math::Euler(0.0f, self->eulerAngles().y, 0.0f));
    // The body comes back after the dragon is detached and upright, and canMove then lets the next
    // physics step move it again.
    if (CharacterBody* cc = controller.Get()) cc->SetEnabled(true);
    canMove = true;
    if (Flying) {
        fly(false);
        if (ParticleSystem* p = FlyingParticles.Get()) p->Stop();
    }
}

}  // namespace emberloft
