/*
 * Describes a box whose centre and size can be changed freely; BuildShape notes the values it
 * used, and ShapeParamsChanged compares the current ones with them.
 */
#pragma once
// A box collider: `size` along the object's axes around `center` (object space).
#include <memory>

#include "platform/physics/Collider.h"

class btBoxShape;

namespace emberloft {

class BoxCollider : public Collider {
public:
    BoxCollider();
    ~BoxCollider() override;

    Vector3 center{0};
    Vector3 size{1};

protected:
    btCollisionShape* BuildShape(const Vector3& scale) override;
    bool ShapeParamsChanged() const override { return size != builtSize_ || center != builtCenter_; }
    Vector3 ShapeCenter() const override { return center; }
    bool HasExactRay() const override { return true; }
    bool ExactRay(const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
                  Vector3& normal) const override;

private:
    std::unique_ptr<btBoxShape> shape_, retired_;
    // These start equal to the public defaults, so an untouched box reports no parameter change
    // even before its first build.
    Vector3 builtCenter_{0};
    Vector3 builtSize_{1};
};

}  // namespace emberloft
