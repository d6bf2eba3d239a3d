#include "platform/render/gl/Frustum.h"

namespace emberloft {

Frustum Frustum::FromMatrix(const Matrix4& m) {
    // Rows of the matrix (glm is column-major: m[col][row]).
    auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    f.planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& p : f.planes_) {
        float len = glm::length(Vector3(p));
        if (len > 1e-12f) p /= len;
    }
    return f;
}

bool Frustum::Intersects(const Vector3& bmin, const Vector3& bmax) const {
    for (const auto& p : planes_) {
        // The box corner farthest along the plane normal.
        Vector3 v{p.x >= 0 ? bmax.x : bmin.x, p.y >= 0 ? bmax.y : bmin.y, p.z >= 0 ? bmax.z : bmin.z};
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
    }
    return true;
}

void Frustum::TransformBounds(const Matrix4& m, const Vector3& lmin, const Vector3& lmax, Vector3& wmin, Vector3& wmax) {
    // Arvo's method: the transformed box from the matrix's absolute terms.
    Vector3 t(m[3]);
    wmin = wmax = t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float a = m[j][i] * lmin[j], b = m[j][i] * lmax[j];
            wmin[i] += std::min(a, b);
            wmax[i] += std::max(a, b);
        }
}

}  // namespace emberloft
