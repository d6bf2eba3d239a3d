#pragma once
// Small pieces the two creature controllers share: following the creature's record,
// starting a walk, the landing step, turning by a bounded angle, the support test,
// dropping poop under the body, pushing loose bodies, and whether a renderer is in
// some camera's view.
#include <functional>
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Layers.h"

namespace emberloft {

class CharacterBody;
class Creature;
class MeshRenderer;
class ParticleSystem;
class SceneObject;
struct BodyHit;

namespace CreatureMotion {

/// Keeps a controller subscribed to the MaxHappiness of the record it holds now: the
/// manager hands the record over after the object is made, and may replace it.
class RecordWatch {
public:
    /// Moves the subscription to `record` when it is not the one followed; else nothing.
    void Follow(const std::shared_ptr<Creature>& record, const std::function<void()>& onMaxHappiness);
    /// Drops the subscription (the controller goes away).
    void Stop();

private:
    std::weak_ptr<Creature> watched_;
    Event<>::Id subscription_ = 0;
};

/// A new walk from where the body stands: a random length within [minWalk, maxWalk]
/// and one of the four axis headings (Euler degrees).
struct Walk {
    Vector3 start{0};
    float length = 0.0f;
    Vector3 heading{0};
};
Walk StartWalk(const Vector3& from, float minWalk, float maxWalk);

/// The per-frame landing step. Touching down ends a jump and stops the fall; walking off
/// an edge (not jumping) starts the fall from rest. `previouslyGrounded` becomes `grounded`.
void LandingStep(bool grounded, bool& previouslyGrounded, bool& jumping, float& verticalSpeed);

/// Turns `from` towards `to` by at most maxDegrees; reaches `to` exactly when it is closer.
Quaternion TurnTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
/// Whether a yaw (degrees) already matches the wanted one. A turn that arrives sets the
/// rotation from the wanted angles, which reads back a hair off (89.99998, or 359.99998
/// for 0), so the test allows a thousandth of a degree.
bool YawReached(float yaw, float wanted);
/// No collider of `layers` anywhere straight below the point raised by 0.5 (the chunk
/// there has no collider yet).
bool NothingBelow(const Vector3& position, LayerMask layers);
/// Puts a poop block in place of the block the body stands on, when a ray straight down
/// from the body's position, half the body's height long, meets one. The body's own
/// parts are not counted. True when a block was written.
bool DropPoop(SceneObject& self, const CharacterBody& body);
/// A body that moved into a loose rigid body gives it a tenth of its velocity as an
/// impulse at the contact point; a body merely standing on it (touching only below) does not.
void PushLooseBody(const BodyHit& hit, const CharacterBody& body);
/// An effect that shows on an occasion (breath, trail, hearts): not playing, nor on start.
void HoldBack(ParticleSystem& effect);
/// Shown and inside the view of some switched-on camera that draws its layer.
bool SeenByAnyCamera(const MeshRenderer* renderer);

}  // namespace CreatureMotion

}  // namespace emberloft
