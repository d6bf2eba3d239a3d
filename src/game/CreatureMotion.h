#pragma once
// Small pieces the two creature controllers share: turning by a bounded angle, the
// support test, dropping poop under the body, pushing loose bodies, and whether a
// renderer is in some camera's view.
#include "platform/core/Math.h"
#include "platform/scene/Layers.h"

namespace emberloft {

class CharacterBody;
class MeshRenderer;
class ParticleSystem;
class SceneObject;
struct BodyHit;

namespace CreatureMotion {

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
