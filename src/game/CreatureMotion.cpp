/*
 * Gives creatures their motion and sensing helpers. Apart from RecordWatch and a camera list
 * refreshed per frame, nothing is kept between calls: the caller owns its walk, its grounded and
 * jumping flags and its vertical speed, and hands them in. The ground tests cast rays straight
 * down and ignore triggers. The visibility test projects points of a mesh's box through the cached
 * cameras and stops at the first one in view.
 */
#include "game/CreatureMotion.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "blocks/BlockPoop.h"
#include "platform/core/HostContext.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BodyHit.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "world/Creature.h"
#include "world/Terrain.h"

namespace emberloft::CreatureMotion {

// The record is held weakly, so watching does not keep it alive. The old subscription is dropped
// before the new one is made, which keeps one record's event from reaching the controller after a
// swap. A null record just leaves nothing followed.
void RecordWatch::Follow(const std::shared_ptr<Creature>& record, const std::function<void()>& onMaxHappiness) {
    if (!watched_.expired() && watched_.lock() == record) return;
    if (auto old = watched_.lock()) old->MaxHappiness.Unsubscribe(subscription_);
    watched_ = record;
    subscription_ = 0;
    if (record) subscription_ = record->MaxHappiness.Subscribe(onMaxHappiness);
}

void RecordWatch::Stop() {
    if (auto record = watched_.lock()) record->MaxHappiness.Unsubscribe(subscription_);
}

Walk StartWalk(const Vector3& from, float minWalk, float maxWalk) {
    Walk walk;
    walk.start = from;
    walk.length = Random::Range(minWalk, maxWalk);
    // Quarter turns about y: a draw of 3 gives a yaw of 270.
    walk.heading = Vector3(0.0f, 90.0f * static_cast<float>(Random::RangeInclusive(0, 3)), 0.0f);
    return walk;
}

// Both tests compare this frame with the last one, so previouslyGrounded may only be overwritten
// at the end. A jump also leaves the ground, but its flag keeps the upward speed from being
// zeroed.
void LandingStep(bool grounded, bool& previouslyGrounded, bool& jumping, float& verticalSpeed) {
    if (!previouslyGrounded && grounded) {
        verticalSpeed = 0.0f;
        jumping = false;
    }
    if (previouslyGrounded && !grounded && !jumping) verticalSpeed = 0.0f;
    previouslyGrounded = grounded;
}

Quaternion TurnTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
    // keeps rounding from handing acos a value outside its domain, which would give NaN.
    const float dot = std::min(1.0f, std::fabs(glm::dot(from, to)));
    const float angle = 2.0f * std::acos(dot) * Math::RadToDeg;
    // The tiny-angle test also keeps the division below away from zero. For a 90 degree gap and a
    // limit of 30, the slerp factor is 30 / 90, a third of the way.
    if (angle <= maxDegrees || angle <= 1e-4f) return to;
    return glm::normalize(glm::slerp(from, to, maxDegrees / angle));
}

bool YawReached(float yaw, float wanted) { return std::fabs(Math::AngleDiff(yaw, wanted)) < 1e-3f; }

bool NothingBelow(const Vector3& position, LayerMask layers) {
    RayHit hit;
    // Starting half a unit higher lets the ray meet ground that is level with the position itself.
    return !Physics::Raycast(position + Vector3(0, 0.5f, 0), Vec3::down, hit, Physics::Infinity, layers,
                             TriggerQuery::Ignore);
}

bool DropPoop(SceneObject& self, const CharacterBody& body) {
    const Vector3 from = self.position();
    // Half the body's height, plus the gap the capsule keeps to the ground it stands on.
    const float reach = body.height * 0.5f * std::fabs(self.worldScale().y) + body.contactGap;
    // All hits are gathered because the first one may be the creature's own collider. The loop
    // picks the smallest distance itself and so does not depend on the order of the list.
    std::vector<RayHit> hits = Physics::RaycastAll(from, Vec3::down, reach, Physics::AllLayers, TriggerQuery::Ignore);
    const RayHit* nearest = nullptr;
    for (const RayHit& h : hits) {
        SceneObject* o = h.sceneObject();
        if (o && (o == &self || o->IsChildOf(&self))) continue;  // its own legs and body
        if (!nearest || h.distance < nearest->distance) nearest = &h;
    }
    if (!nearest) return false;
    return Terrain::SetBlockFromUser(*nearest, std::make_shared<BlockPoop>(), false);
}

void PushLooseBody(const BodyHit& hit, const CharacterBody& body) {
    Collider* other = hit.collider;
    Rigidbody* rb = other ? other->attachedBody() : nullptr;
    if (!rb || rb->isKinematic) return;
    // The comparison is with Below alone: a body touching the ground and a side at once still
    // pushes.
    if (body.collisionFlags() == CollisionFlags::Below) return;
    // At a velocity of (3, 0, 0) the impulse is (0.3, 0, 0).
    rb->ApplyForceAt(body.velocity() * 0.1f, hit.point, ForceKind::Impulse);
}

void HoldBack(ParticleSystem& effect) {
    // Clearing the flag covers an effect that has yet to start; Stop covers one already running.
    effect.effect.playOnStart = false;
    effect.Stop();
}

namespace {
// The scene's cameras, looked up once a frame: every creature asks every frame, and a
// scene holds thousands of components.
struct CameraCache {
    std::int64_t frame = -1;
    const Scene* scene = nullptr;
    std::vector<ObjectRef<Camera>> cameras;
};
const std::vector<ObjectRef<Camera>>& CamerasNow(Scene& scene) {
    CameraCache& cache = HostContext::Current().Part<CameraCache>();
    // Asking about another scene within the same frame also refills the list. A camera added after
    // the fill is picked up in the next frame; the references are checked again on use, since a
    // camera may go away in between.
    if (cache.frame != Time::frameCount() || cache.scene != &scene) {
        cache.frame = Time::frameCount();
        cache.scene = &scene;
        cache.cameras.clear();
        for (Camera* c : Camera::InScene(scene)) cache.cameras.emplace_back(c);
    }
    return cache.cameras;
}
}  // namespace

bool SeenByAnyCamera(const MeshRenderer* renderer) {
    if (!renderer || !renderer->visible || !renderer->isSwitchedOn()) return false;
    const SceneObject* o = renderer->sceneObject();
    Scene* scene = o->scene();
    if (!scene) return false;
    // The mesh's box corners and centre in world space: seen when any falls in a view.
    std::array<Vector3, 9> points;
    // Without a mesh all nine points fall together on the object's origin.
    const Vector3 lo = renderer->mesh ? renderer->mesh->boundsMin() : Vector3(0);
    const Vector3 hi = renderer->mesh ? renderer->mesh->boundsMax() : Vector3(0);
    points[0] = o->LocalToWorldPoint((lo + hi) * 0.5f);
    // The bits of i choose the low or high side of each axis: i = 5 (binary 101) takes hi.x, lo.y,
    // hi.z.
    for (int i = 0; i < 8; ++i)
        points[static_cast<std::size_t>(i) + 1] =
            o->LocalToWorldPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    for (const ObjectRef<Camera>& ref : CamerasNow(*scene)) {
        Camera* cam = ref.Get();
        if (!cam || !cam->isSwitchedOn() || (cam->drawnLayers & Layers::Mask(o->layer())) == 0) continue;
        const Vector2 size = cam->pixelSize();
        // The camera's matrices once for all nine points (Camera::ScreenPointOf builds them
        // anew for each, with the same arithmetic, so the answers are the same).
        const Matrix4 view = cam->ViewMatrix();
        const Matrix4 viewProjection = cam->ProjectionMatrix() * view;
        for (const Vector3& p : points) {
            const Vector4 clip = viewProjection * Vector4(p, 1.0f);
            Vector3 s(0);  // a point on the eye's plane
            // Dividing by a w this close to zero would blow up, so the point stays at zero depth,
            // which a positive near plane rejects.
            if (!(std::fabs(clip.w) < 1e-6f)) {
                const Vector3 ndc = Vector3(clip) / clip.w;
                // Maps -1..1 to pixels with y counted from the top: on an 800 x 600 view, (0, 1)
                // becomes (400, 0). The z kept is the view-space depth, so it can be compared with
                // the clip planes in world units.
                s = {(ndc.x * 0.5f + 0.5f) * size.x, (1.0f - (ndc.y * 0.5f + 0.5f)) * size.y,
                     Vector3(view * Vector4(p, 1.0f)).z};
            }
            if (s.z >= cam->nearClipPlane && s.z <= cam->farClipPlane && s.x >= 0 && s.y >= 0 && s.x <= size.x &&
                s.y <= size.y)
                return true;
        }
    }
    return false;
}

}  // namespace emberloft::CreatureMotion
