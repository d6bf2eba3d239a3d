#pragma once
// The six planes of a camera's view volume, for culling meshes by their bounds.
#include <array>

#include "platform/core/Math.h"

namespace emberloft {

class Frustum {
public:
    /// Planes from a projection × view matrix (any depth range, either handedness).
    static Frustum FromMatrix(const Matrix4& viewProjection);
    /// True unless the world-space box lies wholly outside one plane.
    bool Intersects(const Vector3& boxMin, const Vector3& boxMax) const;
    /// The world-space box around a local box moved by a transform.
    static void TransformBounds(const Matrix4& m, const Vector3& lmin, const Vector3& lmax, Vector3& wmin, Vector3& wmax);

private:
    // Each plane is (normal, d) with the inside where dot(normal, p) + d >= 0.
    std::array<Vector4, 6> planes_{};
};

}  // namespace emberloft
