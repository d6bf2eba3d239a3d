#include "platform/physics/GridTriangleShape.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/SseVector.h"

namespace emberloft {

namespace {
// About this many triangles per cell; the grid never grows past kMaxCells per axis.
constexpr float kTrianglesPerCell = 6.0f;
constexpr int kMaxCells = 64;

#if !defined(__SSE2__)
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
#endif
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
    const std::size_t whole = ta.size() / 3 * 3;
    vertices_.assign(va.begin(), va.end());
    indices_.assign(ta.begin(), ta.begin() + static_cast<std::ptrdiff_t>(whole));
    return Finish(whole != ta.size() ? 1 : 0, vb, tb);
}

std::size_t GridTriangleShape::Build(std::vector<Vector3>&& va, std::vector<int>&& ta,
                                     const std::vector<Vector3>* vb, const std::vector<int>* tb) {
    const std::size_t whole = ta.size() / 3 * 3;
    const std::size_t dropped = whole != ta.size() ? 1 : 0;
    // Swapped rather than moved so our old buffers go back to the caller, who clears them.
    vertices_.swap(va);
    indices_.swap(ta);
    va.clear();
    ta.clear();
    indices_.resize(whole);
    return Finish(dropped, vb, tb);
}

std::size_t GridTriangleShape::Finish(std::size_t dropped, const std::vector<Vector3>* vb,
                                      const std::vector<int>* tb) {
    // indices_ holds A's whole triangles; B follows with its indices still its own.
    const std::size_t nva = vertices_.size();
    const std::size_t endA = indices_.size();
    if (vb) vertices_.insert(vertices_.end(), vb->begin(), vb->end());
    if (vb && tb) {
        const std::size_t whole = tb->size() / 3 * 3;
        dropped += whole != tb->size() ? 1u : 0u;
        indices_.insert(indices_.end(), tb->begin(), tb->begin() + static_cast<std::ptrdiff_t>(whole));
    }
    const std::size_t nvb = vertices_.size() - nva;

    // One pass per list keeps the triangles whose corners exist and are finite
    // (compacting in place), and finds the bounds, the largest extent and each
    // triangle's low corner.
    // Bounds by the same comparisons as glm::min and glm::max, in the same order
    // (min_ps(x, y) is x < y ? x : y, so std::min(a, b) is min_ps(b, a)).
    triLow_.resize(indices_.size() / 3);
    int* idx = indices_.data();
    const Vector3* vert = vertices_.data();
    Vector2* low = triLow_.data();
    std::size_t kept = 0;
#if defined(__SSE2__)
    __m128 mn = _mm_set1_ps(std::numeric_limits<float>::max());
    __m128 mx = _mm_set1_ps(-std::numeric_limits<float>::max());
    __m128 span = _mm_setzero_ps();
#else
    float mnx = std::numeric_limits<float>::max(), mny = mnx, mnz = mnx;
    float mxx = -std::numeric_limits<float>::max(), mxy = mxx, mxz = mxx;
    float spanX = 0, spanZ = 0;
#endif
    // The two lists as ranges of indices_, each checked against its own vertex count.
    // A plain loop rather than a lambda called twice: the running bounds stay in registers.
    struct Part {
        std::size_t begin, end, count;
        int base;
    };
    const Part parts[2] = {{0, endA, nva, 0}, {endA, indices_.size(), nvb, static_cast<int>(nva)}};
    for (const Part& part : parts) {
        const std::size_t count = part.count;
        const int base = part.base;
        for (std::size_t i = part.begin; i < part.end; i += 3) {
            const int a = idx[i], b = idx[i + 1], c = idx[i + 2];
            // Negative indices turn into huge unsigned ones.
            if ((std::size_t(unsigned(a)) >= count) | (std::size_t(unsigned(b)) >= count) |
                (std::size_t(unsigned(c)) >= count)) {
                ++dropped;
                continue;
            }
            const int ia = base + a, ib = base + b, ic = base + c;
            const Vector3& pa = vert[ia];
            const Vector3& pb = vert[ib];
            const Vector3& pc = vert[ic];
#if defined(__SSE2__)
            const __m128 qa = LoadVector3(pa), qb = LoadVector3(pb), qc = LoadVector3(pc);
            // x - x is zero for a finite x and NaN otherwise, so one compare covers all
            // nine coordinates (the fourth lanes are zero).
            const __m128 diff = _mm_add_ps(_mm_add_ps(_mm_sub_ps(qa, qa), _mm_sub_ps(qb, qb)), _mm_sub_ps(qc, qc));
            if (_mm_movemask_ps(_mm_cmpeq_ps(diff, _mm_setzero_ps())) != 0xF) {
                ++dropped;
                continue;
            }
            const __m128 lo = _mm_min_ps(_mm_min_ps(qc, qb), qa);
            const __m128 hi = _mm_max_ps(_mm_max_ps(qc, qb), qa);
            mn = _mm_min_ps(lo, mn);
            mx = _mm_max_ps(hi, mx);
            span = _mm_max_ps(_mm_sub_ps(hi, lo), span);
            _mm_storel_pi(reinterpret_cast<__m64*>(&low[kept].x), _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(3, 1, 2, 0)));
#else
            if (!Finite(pa) || !Finite(pb) || !Finite(pc)) {
                ++dropped;
                continue;
            }
            const float lx = std::min(pa.x, std::min(pb.x, pc.x)), hx = std::max(pa.x, std::max(pb.x, pc.x));
            const float ly = std::min(pa.y, std::min(pb.y, pc.y)), hy = std::max(pa.y, std::max(pb.y, pc.y));
            const float lz = std::min(pa.z, std::min(pb.z, pc.z)), hz = std::max(pa.z, std::max(pb.z, pc.z));
            mnx = std::min(mnx, lx), mny = std::min(mny, ly), mnz = std::min(mnz, lz);
            mxx = std::max(mxx, hx), mxy = std::max(mxy, hy), mxz = std::max(mxz, hz);
            spanX = std::max(spanX, hx - lx);
            spanZ = std::max(spanZ, hz - lz);
            low[kept] = Vector2(lx, lz);
#endif
            idx[3 * kept] = ia;
            idx[3 * kept + 1] = ib;
            idx[3 * kept + 2] = ic;
            ++kept;
        }
    }
#if defined(__SSE2__)
    float m[4];
    _mm_storeu_ps(m, mn);
    min_ = Vector3(m[0], m[1], m[2]);
    _mm_storeu_ps(m, mx);
    max_ = Vector3(m[0], m[1], m[2]);
    _mm_storeu_ps(m, span);
    spanX_ = m[0];
    spanZ_ = m[2];
#else
    min_ = Vector3(mnx, mny, mnz);
    max_ = Vector3(mxx, mxy, mxz);
    spanX_ = spanX;
    spanZ_ = spanZ;
#endif
    indices_.resize(kept * 3);

    const int triCount = int(kept);
    if (triCount == 0) {
        Clear();
        return dropped;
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
    cellStart_.assign(std::size_t(nx_) * std::size_t(nz_) + 1, 0);
    triCell_.resize(std::size_t(triCount));
    // Locals, so the stores into the int lists do not make the compiler re-read them.
    const float ox = originX_, oz = originZ_, inv = invCell_;
    const int nx = nx_, nz = nz_;
    int* const counts = cellStart_.data();
    int* const triCell = triCell_.data();
    for (int t = 0; t < triCount; ++t) {
        const int ix = std::clamp(int((low[t].x - ox) * inv), 0, nx - 1);
        const int iz = std::clamp(int((low[t].y - oz) * inv), 0, nz - 1);
        const int cell = iz * nx + ix;
        triCell[t] = cell;
        ++counts[cell + 1];
    }
    for (std::size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
    cellTris_.resize(std::size_t(triCount));
    // cellStart_[cell] is used as the fill cursor, then restored by shifting.
    for (int t = 0; t < triCount; ++t) {
        int& cursor = cellStart_[std::size_t(triCell_[std::size_t(t)])];
        cellTris_[std::size_t(cursor++)] = t;
    }
    for (std::size_t i = cellStart_.size() - 1; i > 0; --i) cellStart_[i] = cellStart_[i - 1];
    cellStart_[0] = 0;
    return dropped;
}

void GridTriangleShape::GetTriangle(int index, btVector3 out[3]) const {
    for (int k = 0; k < 3; ++k) {
        const Vector3& v = vertices_[std::size_t(indices_[std::size_t(3 * index + k)])];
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
            // Cells, entries and triangle numbers are never negative.
            const auto cell = std::size_t(iz) * std::size_t(nx_) + std::size_t(ix);
            for (auto e = std::size_t(cellStart_[cell]); e < std::size_t(cellStart_[cell + 1]); ++e) {
                const int t = cellTris_[e];
                const std::size_t first = 3 * std::size_t(t);
                const Vector3& a = vertices_[std::size_t(indices_[first])];
                const Vector3& b = vertices_[std::size_t(indices_[first + 1])];
                const Vector3& c = vertices_[std::size_t(indices_[first + 2])];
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
