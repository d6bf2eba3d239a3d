#include "platform/physics/GridTriangleShape.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Needed only while a shape is built, so one set per thread rather than per shape.
struct BuildScratch {
    std::vector<Vector2> triLow;  // the low x and z of each kept triangle
    std::vector<int> triCell;     // the cell of each kept triangle
};
BuildScratch& Scratch() {
    thread_local BuildScratch scratch;
    return scratch;
}

// Room for `size` entries, so a list that grows by a few entries is not doubled (and
// then trimmed back) by the vector's own growth: exactly the size at the first build
// (most chunks are built once), a little to spare when a rebuilt list grows. What it
// holds is dropped first unless it must be kept.
template <class T>
void GrowFor(std::vector<T>& list, std::size_t size, bool dropContents) {
    if (list.capacity() >= size) return;
    const bool first = list.capacity() == 0;
    if (dropContents) list.clear();
    list.reserve(first ? size : size + size / 16);
}

// Whether the list is separate quads only: four vertices each, triangles (0, 1, 2), (0, 2, 3).
bool SeparateQuads(const std::vector<Vector3>& v, const std::vector<int>& t) {
    const std::size_t quads = v.size() / 4;
    if (v.size() != quads * 4 || t.size() != quads * 6 || quads > std::size_t(std::numeric_limits<int>::max() / 4))
        return false;
    const int* p = t.data();
    unsigned differ = 0;
    for (int n = 0; n < int(quads) * 4; n += 4, p += 6)
        differ |= unsigned(p[0] ^ n) | unsigned(p[1] ^ (n + 1)) | unsigned(p[2] ^ (n + 2)) | unsigned(p[3] ^ n) |
                  unsigned(p[4] ^ (n + 2)) | unsigned(p[5] ^ (n + 3));
    return differ == 0;
}

// The bounds of the triangles, their largest extent and each one's low corner, by
// the same comparisons as glm::min and glm::max, in the same order (min_ps(x, y) is
// x < y ? x : y, so std::min(a, b) is min_ps(b, a)).
struct Extent {
#if defined(__SSE2__)
    __m128 mn = _mm_set1_ps(std::numeric_limits<float>::max());
    __m128 mx = _mm_set1_ps(-std::numeric_limits<float>::max());
    __m128 span = _mm_setzero_ps();

    // x - x is zero for a finite x and NaN otherwise (the fourth lanes are zero).
    static __m128 FiniteTest(__m128 q) { return _mm_sub_ps(q, q); }
    static bool AllZero(__m128 sum) { return _mm_movemask_ps(_mm_cmpeq_ps(sum, _mm_setzero_ps())) == 0xF; }

    static __m128 Low(__m128 qa, __m128 qb, __m128 qc) { return _mm_min_ps(_mm_min_ps(qc, qb), qa); }
    static void StoreLow(__m128 lo, Vector2& low) {
        _mm_storel_pi(reinterpret_cast<__m64*>(&low.x), _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    /// Takes in one triangle; returns its low corner.
    __m128 Add(__m128 qa, __m128 qb, __m128 qc) {
        const __m128 lo = Low(qa, qb, qc);
        const __m128 hi = _mm_max_ps(_mm_max_ps(qc, qb), qa);
        mn = _mm_min_ps(lo, mn);
        mx = _mm_max_ps(hi, mx);
        span = _mm_max_ps(_mm_sub_ps(hi, lo), span);
        return lo;
    }
    void Add(__m128 qa, __m128 qb, __m128 qc, Vector2& low) { StoreLow(Add(qa, qb, qc), low); }
    void Store(Vector3& min, Vector3& max, float& spanX, float& spanZ) const {
        float m[4];
        _mm_storeu_ps(m, mn);
        min = Vector3(m[0], m[1], m[2]);
        _mm_storeu_ps(m, mx);
        max = Vector3(m[0], m[1], m[2]);
        _mm_storeu_ps(m, span);
        spanX = m[0];
        spanZ = m[2];
    }
#else
    float mnx = std::numeric_limits<float>::max(), mny = mnx, mnz = mnx;
    float mxx = -std::numeric_limits<float>::max(), mxy = mxx, mxz = mxx;
    float spanX_ = 0, spanZ_ = 0;

    static Vector2 Low(const Vector3& pa, const Vector3& pb, const Vector3& pc) {
        return Vector2(std::min(pa.x, std::min(pb.x, pc.x)), std::min(pa.z, std::min(pb.z, pc.z)));
    }
    void Add(const Vector3& pa, const Vector3& pb, const Vector3& pc, Vector2& low) {
        const float lx = std::min(pa.x, std::min(pb.x, pc.x)), hx = std::max(pa.x, std::max(pb.x, pc.x));
        const float ly = std::min(pa.y, std::min(pb.y, pc.y)), hy = std::max(pa.y, std::max(pb.y, pc.y));
        const float lz = std::min(pa.z, std::min(pb.z, pc.z)), hz = std::max(pa.z, std::max(pb.z, pc.z));
        mnx = std::min(mnx, lx), mny = std::min(mny, ly), mnz = std::min(mnz, lz);
        mxx = std::max(mxx, hx), mxy = std::max(mxy, hy), mxz = std::max(mxz, hz);
        spanX_ = std::max(spanX_, hx - lx);
        spanZ_ = std::max(spanZ_, hz - lz);
        low = Vector2(lx, lz);
    }
    void Store(Vector3& min, Vector3& max, float& spanX, float& spanZ) const {
        min = Vector3(mnx, mny, mnz);
        max = Vector3(mxx, mxy, mxz);
        spanX = spanX_;
        spanZ = spanZ_;
    }
#endif
};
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
    triCount_ = 0;
    quads_ = quadCells_ = false;
    nx_ = nz_ = 0;
    min_ = max_ = Vector3(0);
}

std::size_t GridTriangleShape::HeapBytes() const {
    return vertices_.capacity() * sizeof(Vector3) + indices_.capacity() * sizeof(int) +
           cellStart_.capacity() * sizeof(int) + cellTris_.capacity() * sizeof(int);
}

std::size_t GridTriangleShape::Build(const std::vector<Vector3>& va, const std::vector<int>& ta,
                                     const std::vector<Vector3>* vb, const std::vector<int>* tb) {
    if (SeparateQuads(va, ta) && (!vb || (tb && SeparateQuads(*vb, *tb)))) {
        if (FinishQuads(va.data(), va.size(), vb ? vb->data() : nullptr, vb ? vb->size() : 0, true)) return 0;
        return FinishBadQuads();
    }
    const std::size_t whole = ta.size() / 3 * 3;
    vertices_.assign(va.begin(), va.end());
    indices_.assign(ta.begin(), ta.begin() + static_cast<std::ptrdiff_t>(whole));
    return Finish(whole != ta.size() ? 1 : 0, vb, tb);
}

std::size_t GridTriangleShape::BuildQuads(const std::vector<Vector3>& va, const std::vector<Vector3>* vb) {
    // Vertices past the last whole four make no quad: dropped like a partial triangle.
    const std::size_t na = va.size() / 4 * 4, nb = vb ? vb->size() / 4 * 4 : 0;
    const std::size_t partial = (na != va.size() ? 1u : 0u) + (vb && nb != vb->size() ? 1u : 0u);
    if (FinishQuads(va.data(), na, vb ? vb->data() : nullptr, nb, true)) return partial;
    return partial + FinishBadQuads();
}

std::size_t GridTriangleShape::Build(std::vector<Vector3>&& va, std::vector<int>&& ta,
                                     const std::vector<Vector3>* vb, const std::vector<int>* tb) {
    const bool quads = SeparateQuads(va, ta) && (!vb || (tb && SeparateQuads(*vb, *tb)));
    const std::size_t whole = ta.size() / 3 * 3;
    const std::size_t dropped = whole != ta.size() ? 1 : 0;
    // Swapped rather than moved so our old buffers go back to the caller, who clears them.
    vertices_.swap(va);
    indices_.swap(ta);
    va.clear();
    ta.clear();
    if (quads) {
        const std::size_t na = vertices_.size();
        if (FinishQuads(vertices_.data(), na, vb ? vb->data() : nullptr, vb ? vb->size() : 0, false)) return 0;
        return FinishBadQuads();
    }
    indices_.resize(whole);
    return Finish(dropped, vb, tb);
}

bool GridTriangleShape::FinishQuads(const Vector3* a, std::size_t na, const Vector3* b, std::size_t nb, bool copyA) {
    // When A is not copied it is already vertices_; B goes after it.
    GrowFor(vertices_, na + nb, copyA);
    vertices_.resize(na + nb);
    Vector3* const out = vertices_.data();
    if (!copyA) a = out;  // the resize may have moved it
    const std::size_t triCount = (na + nb) / 2;
    BuildScratch& scratch = Scratch();
    // One low corner per quad: its two triangles' agree but for odd shapes, which
    // are worked out again one by one below.
    scratch.triLow.resize(triCount / 2);
    Vector2* low = scratch.triLow.data();
    Extent extent;
#if defined(__SSE2__)
    // Sums of x - x over every coordinate: zero while all are finite, NaN after any is not.
    __m128 finiteSum = _mm_setzero_ps();
    __m128 lowsDiffer = _mm_setzero_ps();
#else
    bool finite = true;
    bool lowsDiffer = false;
#endif
    struct Part {
        const Vector3* from;
        std::size_t count;
        Vector3* to;
        bool copy;
    };
    const Part parts[2] = {{a, na, out, copyA}, {b, nb, out + na, true}};
    for (const Part& part : parts) {
        const Vector3* v = part.from;
        Vector3* to = part.to;
        for (std::size_t q = 0; q < part.count; q += 4, v += 4, to += 4, ++low) {
            if (part.copy) std::memcpy(static_cast<void*>(to), v, 4 * sizeof(Vector3));
#if defined(__SSE2__)
            const __m128 q0 = LoadVector3(v[0]), q1 = LoadVector3(v[1]), q2 = LoadVector3(v[2]), q3 = LoadVector3(v[3]);
            // One test of the quad's sum: a NaN or an infinity anywhere makes it NaN. A
            // sum that overflows though all are finite only sends the quads the slow way.
            finiteSum = _mm_add_ps(finiteSum, Extent::FiniteTest(_mm_add_ps(_mm_add_ps(q0, q1), _mm_add_ps(q2, q3))));
            const __m128 lo0 = extent.Add(q0, q1, q2);
            const __m128 lo1 = extent.Add(q0, q2, q3);
            Extent::StoreLow(lo0, low[0]);
            lowsDiffer = _mm_or_ps(lowsDiffer, _mm_cmpneq_ps(lo0, lo1));
#else
            finite = finite && Finite(v[0]) && Finite(v[1]) && Finite(v[2]) && Finite(v[3]);
            Vector2 low1;
            extent.Add(v[0], v[1], v[2], low[0]);
            extent.Add(v[0], v[2], v[3], low1);
            lowsDiffer = lowsDiffer || low[0] != low1;
#endif
        }
    }
#if defined(__SSE2__)
    const bool finite = Extent::AllZero(finiteSum);
    // Only x and z place a triangle in the grid.
    const bool sameLows = (_mm_movemask_ps(lowsDiffer) & 0x5) == 0;
#else
    const bool sameLows = !lowsDiffer;
#endif
    if (!finite) return false;
    extent.Store(min_, max_, spanX_, spanZ_);
    indices_.clear();
    quads_ = true;
    triCount_ = triCount;
    if (triCount == 0) {
        Clear();
        return true;
    }
    // Both triangles of each quad in the cell of the quad's low corner, side by side
    // as triangle numbers would put them: one grid entry per quad. (The two share the
    // diagonal from corner 0 to 2, so for rectangles and flat cards their low corners agree.)
    if (sameLows) {
        Bucket(scratch.triLow.data(), triCount / 2);
    } else {
        // Each triangle in the cell of its own low corner, as Extent::Add found it.
        scratch.triLow.resize(triCount);
        Vector2* tl = scratch.triLow.data();
        for (std::size_t q = 0; q < triCount / 2; ++q, tl += 2) {
            const Vector3* v = out + q * 4;
#if defined(__SSE2__)
            const __m128 q0 = LoadVector3(v[0]), q2 = LoadVector3(v[2]);
            Extent::StoreLow(Extent::Low(q0, LoadVector3(v[1]), q2), tl[0]);
            Extent::StoreLow(Extent::Low(q0, q2, LoadVector3(v[3])), tl[1]);
#else
            tl[0] = Extent::Low(v[0], v[1], v[2]);
            tl[1] = Extent::Low(v[0], v[2], v[3]);
#endif
        }
        Bucket(scratch.triLow.data(), triCount);
    }
    quadCells_ = sameLows;
    TrimStorage();
    return true;
}

std::size_t GridTriangleShape::FinishBadQuads() {
    // A vertex is not finite: the general path drops what it touches, as for any list.
    // vertices_ holds A and B; their triangles are the quads' in one numbering.
    indices_.clear();
    indices_.reserve(vertices_.size() / 4 * 6);
    for (int n = 0; n < int(vertices_.size()); n += 4) indices_.insert(indices_.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
    return Finish(0, nullptr, nullptr);
}

std::size_t GridTriangleShape::Finish(std::size_t dropped, const std::vector<Vector3>* vb,
                                      const std::vector<int>* tb) {
    // indices_ holds A's whole triangles; B follows with its indices still its own.
    quads_ = false;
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
    BuildScratch& scratch = Scratch();
    scratch.triLow.resize(indices_.size() / 3);
    int* idx = indices_.data();
    const Vector3* vert = vertices_.data();
    Vector2* low = scratch.triLow.data();
    std::size_t kept = 0;
    Extent extent;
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
            if (!Extent::AllZero(
                    _mm_add_ps(_mm_add_ps(Extent::FiniteTest(qa), Extent::FiniteTest(qb)), Extent::FiniteTest(qc)))) {
                ++dropped;
                continue;
            }
            extent.Add(qa, qb, qc, low[kept]);
#else
            if (!Finite(pa) || !Finite(pb) || !Finite(pc)) {
                ++dropped;
                continue;
            }
            extent.Add(pa, pb, pc, low[kept]);
#endif
            idx[3 * kept] = ia;
            idx[3 * kept + 1] = ib;
            idx[3 * kept + 2] = ic;
            ++kept;
        }
    }
    extent.Store(min_, max_, spanX_, spanZ_);
    indices_.resize(kept * 3);
    triCount_ = kept;
    quadCells_ = false;
    if (kept == 0) {
        Clear();
        return dropped;
    }
    Bucket(scratch.triLow.data(), kept);
    TrimStorage();
    return dropped;
}

void GridTriangleShape::Bucket(const Vector2* low, std::size_t entries) {
    const int triCount = int(entries);
    // Square cells sized for a few triangles each (triangles, not entries: the grid
    // is the same whether the entries are triangles or quads).
    const float ex = std::max(max_.x - min_.x, 1e-3f);
    const float ez = std::max(max_.z - min_.z, 1e-3f);
    cell_ = std::sqrt(ex * ez * kTrianglesPerCell / float(triCount_));
    cell_ = std::max({cell_, ex / kMaxCells, ez / kMaxCells});
    invCell_ = 1.0f / cell_;
    originX_ = min_.x;
    originZ_ = min_.z;
    nx_ = std::clamp(int(ex * invCell_) + 1, 1, kMaxCells + 1);
    nz_ = std::clamp(int(ez * invCell_) + 1, 1, kMaxCells + 1);

    // Counting sort of the triangles by the cell of their low corner. Cell c counts
    // in slot c + 2, so after the running sum slot c + 1 is the fill cursor of cell c,
    // and once filled every slot c holds the first entry of cell c: no shift back.
    const std::size_t cells = std::size_t(nx_) * std::size_t(nz_);
    cellStart_.assign(cells + 2, 0);
    std::vector<int>& triCellList = Scratch().triCell;
    triCellList.resize(std::size_t(triCount));
    // Locals, so the stores into the int lists do not make the compiler re-read them.
    const float ox = originX_, oz = originZ_, inv = invCell_;
    const int nx = nx_, nz = nz_;
    int* const counts = cellStart_.data();
    int* const triCell = triCellList.data();
    for (int t = 0; t < triCount; ++t) {
        // No low corner is below the origin (the bounds are the least of them), so
        // only the far side needs clamping.
        const Vector2& l = low[t];
        const int ix = std::min(int((l.x - ox) * inv), nx - 1);
        const int iz = std::min(int((l.y - oz) * inv), nz - 1);
        const int cell = iz * nx + ix;
        triCell[t] = cell;
        ++counts[cell + 2];
    }
    for (std::size_t i = 2; i < cells + 2; ++i) counts[i] += counts[i - 1];
    GrowFor(cellTris_, std::size_t(triCount), true);
    cellTris_.resize(std::size_t(triCount));
    int* const tris = cellTris_.data();
    int* const cursor = counts + 1;
    for (int t = 0; t < triCount; ++t) tris[cursor[triCell[t]]++] = t;
    cellStart_.resize(cells + 1);
}

void GridTriangleShape::TrimStorage() {
    // A list handed over by move keeps its builder's spare room, and a chunk that
    // lost most of its faces keeps its old size: give back what is well beyond use.
    auto trim = [](auto& list) {
        if (list.capacity() > list.size() + list.size() / 8 + 64) list.shrink_to_fit();
    };
    trim(vertices_);
    trim(indices_);
    trim(cellTris_);
    trim(cellStart_);
}

void GridTriangleShape::GetTriangle(int index, btVector3 out[3]) const {
    std::size_t corner[3];
    CornersOf(std::size_t(index), corner[0], corner[1], corner[2]);
    for (int k = 0; k < 3; ++k) {
        const Vector3& v = vertices_[corner[k]];
        out[k] = btVector3(v.x, v.y, v.z) * scaling_;
    }
}

void GridTriangleShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                            const btVector3& aabbMax) const {
    if (triCount_ == 0) return;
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
                // An entry is a triangle, or a quad whose two triangles follow each other.
                const auto first = std::size_t(cellTris_[e]) << (quadCells_ ? 1 : 0);
                const std::size_t last = first + (quadCells_ ? 1 : 0);
                for (std::size_t t = first; t <= last; ++t) {
                    std::size_t ia, ib, ic;
                    CornersOf(t, ia, ib, ic);
                    const Vector3& a = vertices_[ia];
                    const Vector3& b = vertices_[ib];
                    const Vector3& c = vertices_[ic];
                    if (std::max({a.x, b.x, c.x}) < qmin[0] || std::min({a.x, b.x, c.x}) > qmax[0]) continue;
                    if (std::max({a.z, b.z, c.z}) < qmin[2] || std::min({a.z, b.z, c.z}) > qmax[2]) continue;
                    if (std::max({a.y, b.y, c.y}) < qmin[1] || std::min({a.y, b.y, c.y}) > qmax[1]) continue;
                    tri[0] = btVector3(a.x, a.y, a.z) * scaling_;
                    tri[1] = btVector3(b.x, b.y, b.z) * scaling_;
                    tri[2] = btVector3(c.x, c.y, c.z) * scaling_;
                    callback->processTriangle(tri, 0, int(t));
                }
            }
        }
    }
}

void GridTriangleShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
    if (triCount_ == 0) {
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
