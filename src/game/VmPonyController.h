#pragma once
// The controller of a walking creature. Left alone it wanders: it turns in place to
// one of the four axis headings, walks a random length forward, hops whenever a step
// did not move it, and picks a new walk after the length, three hops or 1000 steps.
// It never sinks below 7.3, stays put over a column with no collider yet, drops poop
// from time to time and shows hearts on becoming fully happy. Ridden, it hangs below
// the player's camera and the walking controller carries both.
// CreatureManager calls OnUpdate and OnFixedUpdate; PlayerController MountUp/Dismount.
#include <memory>

#include "game/CreatureMotion.h"
#include "game/VmAIController.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/physics/CollisionFlags.h"
#include "platform/scene/Layers.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Animator;
class CharacterBody;
class MeshRenderer;
class ParticleSystem;
struct BodyHit;

class VmPonyController : public VmAIController {
public:
    float walkSpeed = 8.0f;
    float jumpSpeed = 7.0f;
    float gravityMultiplier = 2.0f;
    float stickToGroundForce = 10.0f;
    /// Played while a flying pony is ridden.
    ObjectRef<ParticleSystem> FlyingParticles;
    /// The block world's layers (the support test).
    LayerMask voxelLayers = Layers::RayLayersByDefault;
    /// Its visibility makes the pony a target candidate (the first renderer below when unset).
    ObjectRef<MeshRenderer> ponyRenderer;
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
    float minWalk = 2.0f;
    float maxWalk = 20.0f;
    ObjectRef<CharacterBody> controller;
    /// False while ridden.
    bool canMove = true;
    float minPoopTime = 100.0f;
    float maxPoopTime = 300.0f;
    float currentPoopTime = 0.0f;
    float timeSinceLastPoop = 0.0f;
    ObjectRef<Animator> ponyAnim;
    ObjectRef<ParticleSystem> heartParticles;
    /// The body moved at least 0.01 during the last step.
    bool didMove = true;
    Vector3 prevPos{0};
    int jumps = 0;
    int maxJumps = 3;
    int updates = 0;

    /// The lowest height it walks down to.
    static constexpr float lowestHeight = 7.3f;
    /// Where it hangs below the player's camera while ridden.
    static constexpr Vector3 mountedOffset{0.0f, -1.95f, 0.62f};

    void MountUp(SceneObject* playerTran) override;
    void Dismount() override;
    void OnFixedUpdate(float fixedDeltaTime) override;
    void OnUpdate(float deltaTime) override;

    void StartWalk();
    bool NothingBelow();
    void Poop(float fixedDeltaTime);
    void ReachedMaxHappiness();
    /// The character body touched a collider while moving.
    void OnBodyHit(const BodyHit& hit);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    /// Takes the body and the animator, starts the first walk and the poop timer.
    void Create();
    /// Follows the record: subscribes to the one it holds now.
    void WatchRecord();

    bool created_ = false;
    int hitSubscription_ = 0;
    CreatureMotion::RecordWatch record_;
};

}  // namespace emberloft
