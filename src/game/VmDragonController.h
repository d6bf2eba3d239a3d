#pragma once
// The controller of a dragon. Left alone it idles or wanders in periods of 30 to 59
// seconds (decided only on dry ground with the player farther than 10), swims at the
// water line, stands and turns to watch the player who comes within 10, and drops
// poop while wandering. Ridden, it hangs below the player's camera (the walking
// controller carries both; a flying template makes the player fly), and "Fire" held
// plays its fire breath. Its animation set is driven through named parameters:
// "Vertical", "Stand", "Jump", "Fly", "Fall", "Grounded", "Swim", "DragoFloat".
// CreatureManager calls OnUpdate and OnFixedUpdate; PlayerController MountUp/Dismount.
//
// Index: fields; animator mirrors; operations; creation; per frame; per physics step
// (still, water test, wandering, watching); riding.
#include <memory>

#include "game/CreatureMotion.h"
#include "game/VmAIController.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/physics/CollisionFlags.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Layers.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class CharacterBody;
class MeshRenderer;
class ParticleSystem;
struct BodyHit;

class VmDragonController : public VmAIController {
public:
    float walkSpeed = 8.0f;
    float jumpSpeed = 7.0f;
    float gravityMultiplier = 2.0f;
    float stickToGroundForce = 10.0f;
    /// Played while a flying dragon is ridden.
    ObjectRef<ParticleSystem> FlyingParticles;
    /// The block world's layers (the support test).
    LayerMask voxelLayers = Layers::RayLayersByDefault;
    /// Its visibility makes the dragon a target candidate (the first renderer below when unset).
    ObjectRef<MeshRenderer> dragonRenderer;
    CollisionFlags collisionFlags = CollisionFlags::None;
    bool jumping = false;
    bool previouslyGrounded = false;
    Vector3 moveDir{0};
    bool jumpRequest = false;
    /// Heading of the current walk, Euler degrees.
    Vector3 targetRotation{0};
    float rotationSpeed = 3.0f;
    Vector3 startPos{0};
    float distanceToWalk = 0.0f;
    float minWalk = 10.0f;
    float maxWalk = 30.0f;
    ObjectRef<CharacterBody> controller;
    /// False while ridden.
    bool canMove = true;
    float minPoopTime = 100.0f;
    float maxPoopTime = 300.0f;
    float currentPoopTime = 0.0f;
    float timeSinceLastPoop = 0.0f;
    /// The fire breath.
    ObjectRef<ParticleSystem> fire;
    ObjectRef<Animator> ponyAnim;
    float timeBetweenIdleWalk = 60.0f;
    float timeSinceIdleWalkSwitch = 60.0f;
    bool didMove = true;
    Vector3 prevPos{0};
    int jumps = 0;
    int maxJumps = 3;
    int updates = 0;
    /// Idling instead of wandering.
    bool isIdle = false;
    // The values last written to the animator.
    bool isJump = false;
    bool isFly = false;
    bool isFall = false;
    bool isSwim = false;
    bool isGrounded = false;
    /// Written to "DragoFloat" while flying.
    float dragoFloat = 0.0f;

    /// Within this distance of the player it stands and watches.
    static constexpr float watchDistance = 10.0f;
    /// Swimming slows the walk animation to this share.
    static constexpr float swimAnimationFactor = 0.7f;
    /// Where it hangs below the player's camera while ridden.
    static constexpr Vector3 mountedOffset{0.0f, -1.21f, 0.2f};

    static constexpr int VerticalHash = Animator::ParamId("Vertical");
    static constexpr int StandHash = Animator::ParamId("Stand");
    static constexpr int JumpHash = Animator::ParamId("Jump");
    static constexpr int FlyHash = Animator::ParamId("Fly");
    static constexpr int FallHash = Animator::ParamId("Fall");
    static constexpr int GroundedHash = Animator::ParamId("Grounded");
    static constexpr int SwimHash = Animator::ParamId("Swim");
    static constexpr int DragoFloatHash = Animator::ParamId("DragoFloat");

    // --- animator mirrors: "Jump", "Fall", "Swim" and "Grounded" are written only when
    // they change; "Fly" and "Stand" every time.
    bool jump() const { return isJump; }
    void jump(bool value);
    bool fly() const { return isFly; }
    void fly(bool value);
    bool fall() const { return isFall; }
    void fall(bool value);
    bool swim() const { return isSwim; }
    void swim(bool value);
    bool grounded() const { return isGrounded; }
    void grounded(bool value);
    /// Writes "Stand" (isIdle is the caller's to set).
    void idle(bool value);

    void MountUp(SceneObject* playerTran) override;
    void Dismount() override;
    void OnFixedUpdate(float fixedDeltaTime) override;
    void OnUpdate(float deltaTime) override;
    virtual void LinkingAnimator(Animator* anim);

    void StartWalk();
    bool NothingBelow();
    void Poop(float fixedDeltaTime);
    /// Subscribed to the record's MaxHappiness; a dragon shows nothing for it.
    void ReachedMaxHappiness() {}
    /// The character body touched a collider while moving.
    void OnBodyHit(const BodyHit& hit);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Create();
    void WatchRecord();
    /// No motion: zero velocity, counted as grounded and not falling.
    void MakeStill();
    /// Stops sinking at the water line and counts as swimming there.
    void WaterTest(bool withIdle);
    /// The vertical speed of a dragon standing still: pressed down on the ground, else falling.
    void StandingFall(float dt);
    void Wander(float dt);
    void WatchPlayer(const Vector3& playerPos, float dt);
    void SetAnimatorBool(int hash, bool value);

    bool created_ = false;
    int hitSubscription_ = 0;
    CreatureMotion::RecordWatch record_;
};

}  // namespace emberloft
