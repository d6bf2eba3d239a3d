#pragma once
// A character body: an upright capsule moved by a requested displacement. It
// slides along what it meets, climbs ledges no higher than `stepHeight` while on
// the ground, and reports where it touched. The capsule is also an ordinary
// collider on the object's layer, so rays and other bodies see it; disabled, it
// neither moves nor is seen.
//
// Defaults fit a body about two units tall: radius 0.5, height 2, stepHeight 0.3,
// maxSlope 45 degrees, contactGap 0.08. The capsule keeps a small gap to what it
// touches (contactGap, at most 1 cm) so the next move does not start in contact.
#include <cstdint>
#include <memory>

#include "platform/core/Event.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionFlags.h"
#include "platform/physics/BodyHit.h"
#include "platform/scene/Layers.h"

class btCapsuleShape;

namespace emberloft {

class CharacterBody : public Collider {
public:
    CharacterBody();
    ~CharacterBody() override;

    Vector3 center{0};
    float radius = 0.5f;
    float height = 2.0f;
    float stepHeight = 0.3f;
    /// Steepest walkable ground, degrees; steeper surfaces act as walls.
    float maxSlope = 45.0f;
    float contactGap = 0.08f;
    /// Layers the body collides with while moving.
    LayerMask collisionMask = Layers::AllLayers;

    /// Moves by `motion` (world units) and returns where it touched.
    CollisionFlags Move(const Vector3& motion);
    bool isGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    /// Distance actually moved by the last Move divided by the frame (or step) time.
    Vector3 velocity() const { return velocity_; }

    /// Raised after a move, once per collider touched during it.
    Event<const BodyHit&> onBodyHit;

protected:
    btCollisionShape* BuildShape(const Vector3& scale) override;
    bool ShapeParamsChanged() const override {
        return radius != builtRadius_ || height != builtHeight_ || center != builtCenter_;
    }
    Vector3 ShapeCenter() const override { return center; }
    bool FollowsRotation() const override { return false; }
    bool HasExactRay() const override { return true; }
    bool ExactRay(const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
                  Vector3& normal) const override;

private:
    struct Sweep;
    struct MoveState;
    bool Cast(const Vector3& from, const Vector3& delta, Sweep& out) const;
    void Depenetrate(Vector3& pos) const;
    void Slide(MoveState& s, const Vector3& delta, bool horizontal) const;
    float Vertical(MoveState& s, float delta) const;
    void Record(MoveState& s, const Sweep& hit, const Vector3& capsuleAtHit, float travelled) const;
    float Gap() const;

    std::unique_ptr<btCapsuleShape> shape_, retired_;
    Vector3 builtCenter_{0};
    float builtRadius_ = -1.0f, builtHeight_ = -1.0f;
    float scaledRadius_ = 0.0f, scaledHalfSegment_ = 0.0f;
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_{0};
    // The world and our pose as the last move left them: unchanged, there is
    // nothing we can have been pushed into.
    std::uint64_t settledEpoch_ = ~std::uint64_t{0};
    Vector3 settledAt_{0};
};

}  // namespace emberloft
