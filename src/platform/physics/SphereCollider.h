#pragma once
// A sphere collider of `radius` around `center` (object space); the radius grows
// with the object's largest scale axis.
#include <memory>

#include "platform/physics/Collider.h"

class btSphereShape;

namespace emberloft {

class SphereCollider : public Collider {
public:
    SphereCollider();
    ~SphereCollider() override;

    Vector3 center{0};
    float radius = 0.5f;

protected:
    btCollisionShape* BuildShape(const Vector3& scale) override;
    bool ShapeParamsChanged() const override { return radius != builtRadius_ || center != builtCenter_; }
    Vector3 ShapeCenter() const override { return center; }
    bool HasExactRay() const override { return true; }
    bool ExactRay(const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
                  Vector3& normal) const override;

private:
    std::unique_ptr<btSphereShape> shape_, retired_;
    Vector3 builtCenter_{0};
    float builtRadius_ = -1.0f;
    float scaledRadius_ = 0.0f;
};

}  // namespace emberloft
