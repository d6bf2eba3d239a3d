#include "platform/physics/GridTriangleShape.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace emberloft {

namespace {
// About this many triangles per cell; the grid never grows past kMaxCells per axis.
constexpr float kTrianglesPerCell = 6.0f;
constexpr int kMaxCells = 64;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

GridTriangleShape::GridTriangleShape() {
    // Not CUSTOM_CONCAVE_SHAPE_TYPE: Bullet gives that id to its signed-distance shape
    // and the convex-concave contact code would take us for one. This id is unused,
    // so every query and contact path treats us as a generic concave shape.
    m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
    // Triangles are exact: a margin would make blocks look fatter than they are.
    setMargin(0);
}

void GridTriangleShape::Clear() {
    vertices_.clear();
    indices_.clear();
    cellStart_.clear();
    cellTris_.clear();
    nx_ = nz_ = 0;
    min_ = max_ = Vector3(0);
}

std::size_t GridTriangleShape::Build(const std::vector<Vector3>& va, const std::vector<int>& ta,
                                     const std::vector<Vector3>* vb, const std::vector<int>* tb) {
    const std::size_t nva = va.size();
    const std::size_t nvb = vb ? vb->size() : 0;
    vertices_.resize(nva + nvb);
    std::copy(va.begin(), va.end(), vertices_.begin());
    if (vb) std::copy(vb->begin(), vb->end(), vertices_.begin() + static_cast<std::ptrdiff_t>(nva));

    // Keep only triangles whose corners exist and are finite.
    indices_.clear();
    std::size_t dropped = 0;
    auto take = [&](const std::vector<int>& tris, std::size_t base, std::size_t count) {
        const std::size_t whole = tris.size() / 3 * 3;
        dropped += (tris.size() - whole) ? 1 : 0;
        for (std::size_t i = 0; i < whole; i += 3) {
            const int a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (a < 0 || b < 0 || c < 0 || std::size_t(a) >= count || std::size_t(b) >= count ||
                std::size_t(c) >= count) {
                ++dropped;
                continue;
            }
            const int ia = int(base) + a, ib = int(base) + b, ic = int(base) + c;
            if (!Finite(vertices_[ia]) || !Finite(vertices_[ib]) || !Finite(vertices_[ic])) {
                ++dropped;
                continue;
            }
            indices_.push_back(ia);
            indices_.push_back(ib);
            indices_.push_back(ic);
        }
    };
    indices_.reserve((ta.size() + (tb ? tb->size() : 0)) / 3 * 3);
    take(ta, 0, nva);
    if (vb && tb) take(*tb, nva, nvb);

    const int triCount = int(indices_.size() / 3);
    if (triCount == 0) {
        Clear();
        return dropped;
    }

    // Bounds and the largest triangle extent.
    min_ = Vector3(std::numeric_limits<float>::max());
    max_ = Vector3(-std::numeric_limits<float>::max());
    spanX_ = spanZ_ = 0;
    for (int t = 0; t < triCount; ++t) {
        const Vector3& a = vertices_[indices_[3 * t]];
        const Vector3& b = vertices_[indices_[3 * t + 1]];
        const Vector3& c = vertices_[indices_[3 * t + 2]];
        const Vector3 lo = glm::min(a, glm::min(b, c));
        const Vector3 hi = glm::max(a, glm::max(b, c));
        min_ = glm::min(min_, lo);
        max_ = glm::max(max_, hi);
        spanX_ = std::max(spanX_, hi.x - lo.x);
        spanZ_ = std::max(spanZ_, hi.z - lo.z);
    }

    // Square cells sized for a few triangles each.
    const float ex = std::max(max_.x - min_.x, 1e-3f);
    const float ez = std::max(max_.z - min_.z, 1e-3f);
    cell_ = std::sqrt(ex * ez * kTrianglesPerCell / float(triCount));
    cell_ = std::max({cell_, ex / kMaxCells, ez / kMaxCells});
    invCell_ = 1.0f / cell_;
    originX_ = min_.x;
    originZ_ = min_.z;
    nx_ = std::clamp(int(ex * invCell_) + 1, 1, kMaxCells + 1);
    nz_ = std::clamp(int(ez * invCell_) + 1, 1, kMaxCells + 1);

    // Counting sort of the triangles by the cell of their low corner.
    cellStart_.assign(std::size_t(nx_) * nz_ + 1, 0);
    triCell_.resize(std::size_t(triCount));
    for (int t = 0; t < triCount; ++t) {
        const Vector3& a = vertices_[indices_[3 * t]];
        const Vector3& b = vertices_[indices_[3 * t + 1]];
        const Vector3& c = vertices_[indices_[3 * t + 2]];
        const float lx = std::min(a.x, std::min(b.x, c.x));
        const float lz = std::min(a.z, std::min(b.z, c.z));
        const int ix = std::clamp(int((lx - originX_) * invCell_), 0, nx_ - 1);
        const int iz = std::clamp(int((lz - originZ_) * invCell_), 0, nz_ - 1);
        const int cell = iz * nx_ + ix;
        triCell_[t] = cell;
        ++cellStart_[cell + 1];
    }
    for (std::size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
    cellTris_.resize(std::size_t(triCount));
    // cellStart_[cell] is used as the fill cursor, then restored by shifting.
    for (int t = 0; t < triCount; ++t) cellTris_[cellStart_[triCell_[t]]++] = t;
    for (std::size_t i = cellStart_.size() - 1; i > 0; --i) cellStart_[i] = cellStart_[i - 1];
    cellStart_[0] = 0;
    return dropped;
}

void GridTriangleShape::GetTriangle(int index, btVector3 out[3]) const {
    for (int k = 0; k < 3; ++k) {
        const Vector3& v = vertices_[indices_[3 * index + k]];
        out[k] = btVector3(v.x, v.y, v.z) * scaling_;
    }
}

void GridTriangleShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                            const btVector3& aabbMax) const {
    if (indices_.empty()) return;
    // Bring the query box into unscaled space (a zero scale axis matches everything).
    float qmin[3], qmax[3];
    for (int k = 0; k < 3; ++k) {
        const float s = scaling_[k];
        if (std::fabs(s) < 1e-12f) {
            qmin[k] = -std::numeric_limits<float>::max();
            qmax[k] = std::numeric_limits<float>::max();
        } else {
            const float a = aabbMin[k] / s, b = aabbMax[k] / s;
            qmin[k] = std::min(a, b);
            qmax[k] = std::max(a, b);
        }
    }
    if (qmax[0] < min_.x || qmin[0] > max_.x || qmax[1] < min_.y || qmin[1] > max_.y || qmax[2] < min_.z ||
        qmin[2] > max_.z)
        return;

    auto cellOf = [](float v, float origin, float inv, int n) {
        const float f = (v - origin) * inv;
        if (f <= 0) return 0;
        if (f >= float(n - 1)) return n - 1;
        return int(f);
    };
    // A triangle lives in the cell of its low corner, so look that much further down.
    const int x0 = cellOf(qmin[0] - spanX_, originX_, invCell_, nx_);
    const int x1 = cellOf(qmax[0], originX_, invCell_, nx_);
    const int z0 = cellOf(qmin[2] - spanZ_, originZ_, invCell_, nz_);
    const int z1 = cellOf(qmax[2], originZ_, invCell_, nz_);

    btVector3 tri[3];
    for (int iz = z0; iz <= z1; ++iz) {
        for (int ix = x0; ix <= x1; ++ix) {
            const int cell = iz * nx_ + ix;
            for (int e = cellStart_[cell]; e < cellStart_[cell + 1]; ++e) {
                const int t = cellTris_[e];
                const Vector3& a = vertices_[indices_[3 * t]];
                const Vector3& b = vertices_[indices_[3 * t + 1]];
                const Vector3& c = vertices_[indices_[3 * t + 2]];
                if (std::max({a.x, b.x, c.x}) < qmin[0] || std::min({a.x, b.x, c.x}) > qmax[0]) continue;
                if (std::max({a.z, b.z, c.z}) < qmin[2] || std::min({a.z, b.z, c.z}) > qmax[2]) continue;
                if (std::max({a.y, b.y, c.y}) < qmin[1] || std::min({a.y, b.y, c.y}) > qmax[1]) continue;
                tri[0] = btVector3(a.x, a.y, a.z) * scaling_;
                tri[1] = btVector3(b.x, b.y, b.z) * scaling_;
                tri[2] = btVector3(c.x, c.y, c.z) * scaling_;
                callback->processTriangle(tri, 0, t);
            }
        }
    }
}

void GridTriangleShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
    if (indices_.empty()) {
        aabbMin = aabbMax = t.getOrigin();
        return;
    }
    btVector3 lo(min_.x, min_.y, min_.z), hi(max_.x, max_.y, max_.z);
    lo *= scaling_;
    hi *= scaling_;
    btVector3 localMin = lo, localMax = lo;
    localMin.setMin(hi);
    localMax.setMax(hi);
    const btVector3 halfExtents = (localMax - localMin) * btScalar(0.5);
    const btVector3 center = t * ((localMax + localMin) * btScalar(0.5));
    const btMatrix3x3 absBasis = t.getBasis().absolute();
    const btVector3 extent(absBasis[0].dot(halfExtents), absBasis[1].dot(halfExtents), absBasis[2].dot(halfExtents));
    // A hair of slack so a ray lying in a face's plane still reaches the triangles.
    const btVector3 slack(1e-4f, 1e-4f, 1e-4f);
    aabbMin = center - extent - slack;
    aabbMax = center + extent + slack;
}

}  // namespace emberloft
