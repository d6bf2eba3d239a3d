/*
 * Runs a pony that either wanders by itself or hangs from its rider. Each physics step turns it,
 * walks it or picks a new walk, then moves the body and measures how far it got, which decides
 * whether the next step hops. canMove switches between the two modes: mounting clears it and
 * dismounting restores it. Setup lives in Create, which the updates and MountUp also call, so it
 * does not matter which of them comes first.
 */
#include "game/VmPonyController.h"

#include "game/CreatureMotion.h"
#include "game/GameManager.h"
#include "platform/core/Random.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Animator.h"
#include "platform/scene/SceneObject.h"
#include "world/Creature.h"

namespace emberloft {

namespace {
const int kFlying = Animator::ParamId("Flying");
}  // namespace

// ----------------------------------------------------------------- creation

void VmPonyController::Start() { Create(); }

void VmPonyController::Create() {
    // Only the first call does the work; repeating it would subscribe to body hits twice and
    // restart the walk.
    if (created_) return;
    created_ = true;
    controller = FindComponent<CharacterBody>();
    ponyAnim = FindComponent<Animator>();
    if (!ponyAnim) ponyAnim = FindComponentBelow<Animator>(true);
    if (!ponyRenderer) ponyRenderer = FindComponentBelow<MeshRenderer>(true);
    if (CharacterBody* cc = controller.Get())
        hitSubscription_ = cc->onBodyHit.Subscribe([this](const BodyHit& hit) { OnBodyHit(hit); });
    // The breath, the trail and the hearts show on their occasions, never at spawn.
    if (ParticleSystem* p = FlyingParticles.Get()) CreatureMotion::HoldBack(*p);
    if (ParticleSystem* p = heartParticles.Get()) CreatureMotion::HoldBack(*p);
    StartWalk();
    currentPoopTime = Random::Range(minPoopTime, maxPoopTime);
    timeSinceLastPoop = 0.0f;
    WatchRecord();
}

// Called again every frame, so a creature record assigned or exchanged after setup is picked up
// too.
void VmPonyController::WatchRecord() {
    record_.Follow(creature, [this] { ReachedMaxHappiness(); });
}

void VmPonyController::OnDestroy() {
    if (CharacterBody* cc = controller.Get()) cc->onBodyHit.Unsubscribe(hitSubscription_);
    // The watch's callback captures this, as the hit subscription does, so both have to end here.
    record_.Stop();
}

// Leaves jumps and updates alone; they are cleared while turning. If the heading drawn is the one
// already faced after the third hop, the limit still holds, and each following step draws again
// until a turn is needed.
void VmPonyController::StartWalk() {
    const CreatureMotion::Walk walk = CreatureMotion::StartWalk(sceneObject()->position(), minWalk, maxWalk);
    startPos = walk.start;
    distanceToWalk = walk.length;
    targetRotation = walk.heading;
}

// ------------------------------------------------------------------- frames

void VmPonyController::OnUpdate(float deltaTime) {
    Create();
    WatchRecord();
    CharacterBody* cc = controller.Get();
    if (!cc) return;
    CreatureMotion::LandingStep(cc->isGrounded(), previouslyGrounded, jumping, moveDir.y);

    if (GameManager* gm = gameManager.Get(); gm && CreatureMotion::SeenByAnyCamera(ponyRenderer.Get()))
        gm->SetTargetPony(this);
    if (creature) creature->OnUpdate(deltaTime);
}

void VmPonyController::OnFixedUpdate(float dt) {
    Create();
    CharacterBody* cc = controller.Get();
    // Leaves before anything is touched, so turning, falling and the poop timer all pause while
    // ridden or over a column without a collider.
    if (NothingBelow() || !canMove || Chatting) return;
    SceneObject* self = sceneObject();

    Vector3 wish(0);
    const float yaw = self->eulerAngles().y;
    if (!CreatureMotion::YawReached(yaw, targetRotation.y)) {
        // The factor 60 makes rotationSpeed an amount per sixtieth of a second: 3 comes to 180 per
        // second at any step length.
        self->SetRotation(
            CreatureMotion::TurnTowards(self->rotation(), Math::Euler(targetRotation), rotationSpeed * dt * 60.0f));
        jumps = 0;
        updates = 0;
        didMove = true;
    } else if (Math::Distance(startPos, self->position()) <= distanceToWalk) {
        ++updates;
        // Until it is turned into a world direction below, wish holds sideways input in x and
        // forward input in y, so this means straight ahead, not up.
        wish = Vector3(0, 1, 0);
        // A step that went nowhere is blocked: hop.
        if (!didMove) jumpRequest = true;
    } else {
        StartWalk();
    }
    if (jumps >= maxJumps || updates > 1000) StartWalk();

    if (glm::dot(wish, wish) > 1.0f) wish = glm::normalize(wish);
    wish = self->forward() * wish.y + self->right() * wish.x;

    moveDir.x = wish.x * walkSpeed;
    moveDir.z = wish.z * walkSpeed;
    if (cc && cc->isGrounded()) {
        moveDir.y = -stickToGroundForce;
        // A request made in the air waits for the ground, and only hops that really start count
        // towards maxJumps.
        if (jumpRequest) {
            moveDir.y = jumpSpeed;
            jumpRequest = false;
            jumping = true;
            ++jumps;
        }
    } else {
        moveDir += Physics::gravity() * gravityMultiplier * dt;
    }
    // At the lowest height any downward speed is removed each step, so gravity cannot build up
    // there and the pony can still walk on.
    if (moveDir.y < 0.0f && self->position().y <= lowestHeight) moveDir.y = 0.0f;

    if (canMove && cc) collisionFlags = cc->Move(moveDir * dt);

    const Vector3 now = self->position();
    // Measured after the move and used by the next step. At a speed of 8 a step of 0.02 seconds
    // covers 0.16, well above the limit, so a smaller value means something is in the way. Height
    // counts as well, so a rising hop is movement.
    didMove = Math::Distance(now, prevPos) >= 0.01f;
    prevPos = now;
    Poop(dt);
}

// ------------------------------------------------------ support and poop

bool VmPonyController::NothingBelow() { return CreatureMotion::NothingBelow(sceneObject()->position(), voxelLayers); }

// Time is added only by steps that reach the end of OnFixedUpdate, so a ride puts off the next
// drop by its own length.
void VmPonyController::Poop(float dt) {
    if (timeSinceLastPoop <= currentPoopTime) {
        timeSinceLastPoop += dt;
        return;
    }
    // Due: dropped where it stands; in the air it is skipped, and the timer restarts either way.
    if (CharacterBody* cc = controller.Get()) CreatureMotion::DropPoop(*sceneObject(), *cc);
    timeSinceLastPoop = 0.0f;
    currentPoopTime = Random::Range(minPoopTime, maxPoopTime);
}

void VmPonyController::ReachedMaxHappiness() {
    if (ParticleSystem* hearts = heartParticles.Get()) {
        // Removes hearts left from an earlier burst so that the new one starts from nothing.
        hearts->Clear();
        hearts->Play();
    }
}

void VmPonyController::OnBodyHit(const BodyHit& hit) {
    if (const CharacterBody* cc = controller.Get()) CreatureMotion::PushLooseBody(hit, *cc);
}

// ------------------------------------------------------------------- riding

void VmPonyController::MountUp(SceneObject* playerTran) {
    Create();
    // The body and canMove are switched off before the pony is attached, so its own movement no
    // longer competes with the rider's. The local pose is then set outright, wherever the pony
    // stood.
    if (CharacterBody* cc = controller.Get()) cc->SetEnabled(false);
    canMove = false;
    SceneObject* self = sceneObject();
    self->SetParent(playerTran, false);
    self->SetLocalPosition(mountedOffset);
    self->SetLocalRotation(Quaternion(1, 0, 0, 0));
    if (Flying) {
        if (Animator* a = ponyAnim.Get()) a->SetBool(kFlying, true);
        if (ParticleSystem* p = FlyingParticles.Get()) p->Play();
    }
}

void VmPonyController::Dismount() {
    SceneObject* self = sceneObject();
    // Detaches with the world pose kept, so the pony stays where the ride ended; its body is
    // switched on only once it is upright.
    self->SetParent(nullptr, true);
    // It hung at the camera's pitch: stand it upright again, keeping its heading.
    self->SetRotation(Math::Euler(0.0f, self->eulerAngles().y, 0.0f));
    if (CharacterBody* cc = controller.Get()) cc->SetEnabled(true);
    // The walk from before the ride is still stored. If the ride ended farther from startPos than
    // distanceToWalk, the pony finishes turning to the old heading and then draws a new walk from
    // where it stands.
    canMove = true;
    if (Flying) {
        if (Animator* a = ponyAnim.Get()) a->SetBool(kFlying, false);
        if (ParticleSystem* p = FlyingParticles.Get()) p->Stop();
    }
}

}  // namespace emberloft
