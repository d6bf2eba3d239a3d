#pragma once
// The walking controller: moves the player's character body through the block
// world (walking, jumps on request and in front of low steps, ladders, swimming
// below the water line, flying), hovers over columns whose chunk has no collider
// yet, owns the first-person camera rig and the underwater screen filters.
// PlayerController drives it: OnUpdate once per frame, OnFixedUpdate once per
// physics step.
//
// Index: tuning; state; references; per frame (land, look, jump, automatic jump,
// water); per physics step (input, ground projection, velocities, support, move).
#include <vector>

#include "game/MouseLook.h"
#include "platform/core/HostContext.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/physics/CharacterBody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Layers.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Camera;
class MeshRenderer;
class SceneObject;
class TintFilter;
class UnderwaterLightFilter;
class LensDropsFilter;

class VmFirstPersonController : public Component {
public:
    // --- tuning
    float walkSpeed = 5.0f;
    float runSpeed = 15.0f;  // while mounted
    float jumpSpeed = 7.0f;
    float gravityMultiplier = 2.0f;
    float stickToGroundForce = 10.0f;
    float cameraOffset = 0.8f;
    /// The first-person arm; attached to the camera when created (its local pose kept).
    ObjectRef<SceneObject> arm;
    MouseLook mouseLook;
    LayerMask voxelLayers = Layers::RayLayersByDefault;
    LayerMask jumpLayers = Layers::RayLayersByDefault;
    LayerMask ladderLayers = 0;
    std::vector<ObjectRef<MeshRenderer>> hideForLocalPlayer;
    int blockPlaceDistance = 8;
    int blockDigDistance = 8;

    // --- state
    bool mounted = false;
    bool fly = false;
    bool swim = false;
    CollisionFlags collisionFlags = CollisionFlags::None;
    bool jumping = false;
    bool previouslyGrounded = false;
    Vector3 moveDir{0};
    bool jumpRequest = false;
    Vector3 moveRequest{0};
    float moveRequestSpeed = 0.0f;

    /// The one walking controller; reads null once it is destroyed.
    static ObjectRef<VmFirstPersonController>& Instance() { return Kept().instance; }

    // --- references
    ObjectRef<CharacterBody> controller;
    ObjectRef<Camera> cam;
    ObjectRef<TintFilter> colorCorrection;
    ObjectRef<UnderwaterLightFilter> waterEffect;
    ObjectRef<LensDropsFilter> waterDrop;
    ObjectRef<SceneObject> camHolder;
    bool controlsEnabled = true;
    bool wasInWater = false;

    int BlockPlaceDistance() const { return blockPlaceDistance; }
    int BlockDigDistance() const { return blockDigDistance; }

    void OnUpdate(float deltaTime);
    void OnFixedUpdate(float fixedDelta);

    /// No block-world collider straight below the body (the chunk there is not built yet).
    bool NothingBelow();
    /// A ladder right in front of the body.
    bool OnLadder();
    /// Pushes non-kinematic rigid bodies the moving body touches.
    void OnBodyHit(const BodyHit& hit);

    /// Whether the application has input focus (the host's window focus).
    static bool Focused();
    /// Whether the phone-in-headset mode is on.
    static bool HeadsetOn();

protected:
    void OnAdded() override;
    void Start() override;
    void OnDestroy() override;

private:
    void AutomaticJumpCheck();
    void WaterCheck();
    Routine DropFade();
    bool Grounded() const;

    RoutineId dropFade_ = 0;
    int hitSubscription_ = 0;

private:
    // Kept per host, so a new host starts without it.
    struct PerHost {
        ObjectRef<VmFirstPersonController> instance;
    };
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
};

}  // namespace emberloft
