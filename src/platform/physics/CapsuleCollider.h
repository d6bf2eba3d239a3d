/*
 * Declares a capsule that keeps two sets of derived state: the raw fields of the last build, for
 * detecting changes, and the scaled dimensions, for exact rays. Both are written by BuildShape.
 */
#pragma once
// A capsule collider: total `height` (caps included) along the object's axis
// `direction` (0 = x, 1 = y, 2 = z), `radius`, around `center` (object space).
#include <memory>

#include "platform/physics/Collider.h"

class btCapsuleShape;

namespace emberloft {

class CapsuleCollider : public Collider {
public:
    CapsuleCollider();
    ~CapsuleCollider() override;

    Vector3 center{0};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

protected:
    btCollisionShape* BuildShape(const Vector3& scale) override;
    bool ShapeParamsChanged() const override {
        return radius != builtRadius_ || height != builtHeight_ || direction != builtDirection_ ||
               center != builtCenter_;
    }
    Vector3 ShapeCenter() const override { return center; }
    bool HasExactRay() const override { return true; }
    bool ExactRay(const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
                  Vector3& normal) const override;

private:
    std::unique_ptr<btCapsuleShape> shape_, retired_;
    Vector3 builtCenter_{0};
    // No default field value is -1, so a new capsule with default fields counts as changed until
    // it is first built.
    float builtRadius_ = -1.0f, builtHeight_ = -1.0f;
    // Kept as set, not clamped: a direction of 5 gives axis_ 2, and comparing with that would
    // report a change every time.
    int builtDirection_ = -1;
    float scaledRadius_ = 0.0f, scaledHalfSegment_ = 0.0f;
    int axis_ = 1;
};

}  // namespace emberloft
