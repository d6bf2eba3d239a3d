#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/SseVector.h"

namespace emberloft {
namespace {
std::uint64_t NextVersion() {
    static std::uint64_t v = 0;
    return ++v;
}
}  // namespace

void Mesh::Set(std::vector<Vector3> v, std::vector<int> t, std::vector<Vector2> uv) {
    vertices_ = std::move(v);
    triangles_ = std::move(t);
    uv_ = std::move(uv);
    VerticesChanged();
}

namespace {
// Whether the triangles are exactly (4q, 4q+1, 4q+2), (4q, 4q+2, 4q+3) for every
// quad q of the vertex list: then no vertex is shared between quads.
bool SeparateQuads(const std::vector<Vector3>& vertices, const std::vector<int>& tris) {
    const std::size_t quads = vertices.size() / 4;
    if (vertices.size() != quads * 4 || tris.size() != quads * 6) return false;
    // A quad's six indices as three 64-bit words, against expected words that grow by
    // four in both halves from one quad to the next (indices stay far below 2^31).
    const int first[6] = {0, 1, 2, 0, 2, 3}, four[2] = {4, 4};
    std::uint64_t e[3], step;
    std::memcpy(e, first, sizeof e);
    std::memcpy(&step, four, sizeof step);
    const int* t = tris.data();
    for (std::size_t q = 0; q < quads; ++q, t += 6) {
        std::uint64_t w[3];
        std::memcpy(w, t, sizeof w);
        if ((w[0] ^ e[0]) | (w[1] ^ e[1]) | (w[2] ^ e[2])) return false;
        e[0] += step, e[1] += step, e[2] += step;
    }
    return true;
}
}  // namespace

namespace {
// Normals of separate quads: for each quad the general sums below, corners 0 and 2
// getting both face normals, 1 only the first, 3 only the second, each sum starting
// from zero as there (so even the signs of zeros agree). The same operations term for
// term as glm::cross, glm::length (the square root of (x*x + y*y) + z*z) and
// Math::Normalized, so the results agree to the bit.
#if defined(__SSE2__)
inline void Store3(Vector3& v, __m128 a) {
    _mm_storel_pi(reinterpret_cast<__m64*>(&v.x), a);
    _mm_store_ss(&v.z, _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 2, 2)));
}
// (a.y*b.z - b.y*a.z, a.z*b.x - b.z*a.x, a.x*b.y - b.x*a.y)
inline __m128 Cross(__m128 a, __m128 b) {
    const __m128 aYzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 bZxy = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 bYzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 aZxy = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(aYzx, bZxy), _mm_mul_ps(bYzx, aZxy));
}

void QuadNormals(const Vector3* v, Vector3* out, std::size_t n) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 tiny = _mm_set1_ps(1e-6f);
    for (std::size_t i = 0; i < n; i += 4) {
        const __m128 v0 = LoadVector3(v[i]);
        const __m128 e1 = _mm_sub_ps(LoadVector3(v[i + 1]), v0);
        const __m128 e2 = _mm_sub_ps(LoadVector3(v[i + 2]), v0);
        const __m128 e3 = _mm_sub_ps(LoadVector3(v[i + 3]), v0);
        const __m128 c2 = Cross(e2, e3);
        const __m128 f1 = _mm_add_ps(zero, Cross(e1, e2));
        // The three normalisations side by side: turn (both, f1, f2, 0) into rows of
        // x, y and z, one lane per vector.
        __m128 x = _mm_add_ps(f1, c2), y = f1, z = _mm_add_ps(zero, c2), w = zero;
        _MM_TRANSPOSE4_PS(x, y, z, w);
        const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
        const __m128 keep = _mm_cmpgt_ps(len, tiny);
        __m128 both = _mm_and_ps(keep, _mm_div_ps(x, len));
        __m128 first = _mm_and_ps(keep, _mm_div_ps(y, len));
        __m128 second = _mm_and_ps(keep, _mm_div_ps(z, len));
        w = zero;
        _MM_TRANSPOSE4_PS(both, first, second, w);
        Store3(out[i], both);
        Store3(out[i + 1], first);
        Store3(out[i + 2], both);
        Store3(out[i + 3], second);
    }
}
#else
struct V3 {
    float x, y, z;
};
inline V3 Sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 Cross(const V3& a, const V3& b) {
    return {a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y};
}
inline Vector3 Normalized(const V3& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 1e-6f ? Vector3(v.x / l, v.y / l, v.z / l) : Vector3(0);
}

void QuadNormals(const Vector3* v, Vector3* out, std::size_t n) {
    for (std::size_t i = 0; i < n; i += 4) {
        const V3 e1 = Sub(v[i + 1], v[i]), e2 = Sub(v[i + 2], v[i]), e3 = Sub(v[i + 3], v[i]);
        const V3 c1 = Cross(e1, e2), c2 = Cross(e2, e3);
        const V3 f1{0.0f + c1.x, 0.0f + c1.y, 0.0f + c1.z};
        const V3 f2{0.0f + c2.x, 0.0f + c2.y, 0.0f + c2.z};
        const Vector3 both = Normalized(V3{f1.x + c2.x, f1.y + c2.y, f1.z + c2.z});
        out[i] = both;
        out[i + 1] = Normalized(f1);
        out[i + 2] = both;
        out[i + 3] = Normalized(f2);
    }
}
#endif
}  // namespace

void Mesh::SeparateQuadNormals(const Vector3* vertices, Vector3* normals, std::size_t count) {
    QuadNormals(vertices, normals, count - count % 4);
}

void Mesh::RecomputeNormals() {
    const std::size_t n = vertices_.size();
    if (SeparateQuads(vertices_, triangles_)) {
        normals_.resize(n);
        QuadNormals(vertices_.data(), normals_.data(), n);
        Touch();
        return;
    }
    normals_.assign(n, Vector3(0));
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n ||
            static_cast<std::size_t>(c) >= n)
            continue;
        const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b), uc = static_cast<std::size_t>(c);
        // Clockwise front faces in a left-handed space: (b - a) x (c - a) points outwards.
        Vector3 fn = glm::cross(vertices_[ub] - vertices_[ua], vertices_[uc] - vertices_[ua]);
        normals_[ua] += fn;
        normals_[ub] += fn;
        normals_[uc] += fn;
    }
    for (auto& nn : normals_) nn = Math::Normalized(nn);
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    triangles_.clear();
    uv_.clear();
    normals_.clear();
    colors_.clear();
    VerticesChanged();
}

void Mesh::Touch() { version_ = NextVersion(); }

void Mesh::VerticesChanged() {
    Touch();
    const std::size_t n = vertices_.size();
    if (n == 0) {
        boundsMin_ = boundsMax_ = Vector3(0);
        return;
    }
    // Twelve running values (four vertices' worth of coordinates) that vector
    // registers hold, then one per axis. Minima of the same values in another order
    // are the same value, except that a zero may come out with the other sign: such an
    // axis is gone over again in the plain order.
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    const float* f = &vertices_[0].x;
    float lo[12], hi[12];
    for (int k = 0; k < 12; ++k) lo[k] = hi[k] = f[k % 3];
    const std::size_t blocks = n / 4;
#if defined(__SSE2__)
    // min_ps(p, lo) is std::min(lo, p) lane by lane, NaN and ties included.
    __m128 l0 = _mm_loadu_ps(lo), l1 = _mm_loadu_ps(lo + 4), l2 = _mm_loadu_ps(lo + 8);
    __m128 h0 = l0, h1 = l1, h2 = l2;
    for (std::size_t b = 0; b < blocks; ++b) {
        const float* p = f + b * 12;
        const __m128 p0 = _mm_loadu_ps(p), p1 = _mm_loadu_ps(p + 4), p2 = _mm_loadu_ps(p + 8);
        l0 = _mm_min_ps(p0, l0), l1 = _mm_min_ps(p1, l1), l2 = _mm_min_ps(p2, l2);
        h0 = _mm_max_ps(p0, h0), h1 = _mm_max_ps(p1, h1), h2 = _mm_max_ps(p2, h2);
    }
    _mm_storeu_ps(lo, l0), _mm_storeu_ps(lo + 4, l1), _mm_storeu_ps(lo + 8, l2);
    _mm_storeu_ps(hi, h0), _mm_storeu_ps(hi + 4, h1), _mm_storeu_ps(hi + 8, h2);
#else
    for (std::size_t b = 0; b < blocks; ++b) {
        const float* p = f + b * 12;
        for (int k = 0; k < 12; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
#endif
    float mn[3], mx[3];
    for (int a = 0; a < 3; ++a) {
        mn[a] = std::min({lo[a], lo[a + 3], lo[a + 6], lo[a + 9]});
        mx[a] = std::max({hi[a], hi[a + 3], hi[a + 6], hi[a + 9]});
    }
    for (std::size_t i = blocks * 4; i < n; ++i)
        for (std::size_t a = 0; a < 3; ++a) {
            mn[a] = std::min(mn[a], f[i * 3 + a]);
            mx[a] = std::max(mx[a], f[i * 3 + a]);
        }
    for (std::size_t a = 0; a < 3; ++a) {
        if (mn[a] == 0.0f) {
            mn[a] = f[a];
            for (std::size_t i = 0; i < n; ++i) mn[a] = std::min(mn[a], f[i * 3 + a]);
        }
        if (mx[a] == 0.0f) {
            mx[a] = f[a];
            for (std::size_t i = 0; i < n; ++i) mx[a] = std::max(mx[a], f[i * 3 + a]);
        }
    }
    boundsMin_ = Vector3(mn[0], mn[1], mn[2]);
    boundsMax_ = Vector3(mx[0], mx[1], mx[2]);
}

}  // namespace emberloft
