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
void Bounds(const Vector3* vertices, std::size_t n, Vector3& boundsMin, Vector3& boundsMax);
}  // namespace

void Mesh::Set(std::vector<Vector3> v, std::vector<int> t, std::vector<Vector2> uv) {
    Unpack();
    lists_.vertices = std::move(v);
    lists_.triangles = std::move(t);
    lists_.uv = std::move(uv);
    VerticesChanged();
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    Unpack();
    lists_.vertices = std::move(v);
    VerticesChanged();
}

void Mesh::SetTriangles(std::vector<int> t) {
    Unpack();
    lists_.triangles = std::move(t);
    indexCount_ = lists_.triangles.size();
    Touch();
}

void Mesh::SetTexCoords(std::vector<Vector2> uv) {
    Unpack();
    lists_.uv = std::move(uv);
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    Unpack();
    lists_.normals = std::move(n);
    Touch();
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

void Mesh::ComputeNormals(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                          std::vector<Vector3>& normals) {
    const std::size_t n = vertices.size();
    if (SeparateQuads(vertices, triangles)) {
        normals.resize(n);
        QuadNormals(vertices.data(), normals.data(), n);
        return;
    }
    normals.assign(n, Vector3(0));
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n ||
            static_cast<std::size_t>(c) >= n)
            continue;
        const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b), uc = static_cast<std::size_t>(c);
        // Clockwise front faces in a left-handed space: (b - a) x (c - a) points outwards.
        Vector3 fn = glm::cross(vertices[ub] - vertices[ua], vertices[uc] - vertices[ua]);
        normals[ua] += fn;
        normals[ub] += fn;
        normals[uc] += fn;
    }
    for (auto& nn : normals) nn = Math::Normalized(nn);
}

void Mesh::RecomputeNormals() {
    Unpack();
    ComputeNormals(lists_.vertices, lists_.triangles, lists_.normals);
    Touch();
}

void Mesh::Clear() {
    Unpack();
    lists_ = Stored{};
    colors_.clear();
    released_ = false;
    VerticesChanged();
}

void Mesh::Touch() { version_ = NextVersion(); }

void Mesh::VerticesChanged() {
    Touch();
    vertexCount_ = lists_.vertices.size();
    indexCount_ = lists_.triangles.size();
    Bounds(lists_.vertices.data(), vertexCount_, boundsMin_, boundsMax_);
}

namespace {
void Bounds(const Vector3* vertices, std::size_t n, Vector3& boundsMin, Vector3& boundsMax) {
    if (n == 0) {
        boundsMin = boundsMax = Vector3(0);
        return;
    }
    // Twelve running values (four vertices' worth of coordinates) that vector
    // registers hold, then one per axis. Minima of the same values in another order
    // are the same value, except that a zero may come out with the other sign: such an
    // axis is gone over again in the plain order.
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    const float* f = &vertices[0].x;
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
    boundsMin = Vector3(mn[0], mn[1], mn[2]);
    boundsMax = Vector3(mx[0], mx[1], mx[2]);
}
}  // namespace

// --- the packed form

namespace {
constexpr float kLowestCode = -32768.0f, kHighestCode = 32767.0f;

// The finest power-of-two step (2^-shift) that still codes every value of [lo, hi] in
// a signed 16-bit number.
int ShiftFor(float lo, float hi) {
    int shift = 0;
    while (shift < 24 && std::ldexp(hi, shift + 1) <= kHighestCode && std::ldexp(lo, shift + 1) >= kLowestCode) ++shift;
    return shift;
}

// Codes positions as value * 2^shift per axis, the shifts chosen from the bounds lo
// and hi; false (and `out` empty) when a value is not a whole code in range (a
// fraction finer than the step, a negative zero, NaN). Multiplying by a power of two
// is exact, so a whole result decodes exactly.
bool FixedPointCodes(const std::vector<Vector3>& v, const Vector3& lo, const Vector3& hi, std::vector<std::int16_t>& out,
                   int (&shift)[3]) {
    out.clear();
    const std::size_t n = v.size() * 3;
    if (n == 0) return false;
    float scale[3];
    for (int a = 0; a < 3; ++a) {
        shift[a] = ShiftFor(lo[a], hi[a]);
        scale[a] = std::ldexp(1.0f, shift[a]);
        if (!(lo[a] * scale[a] >= kLowestCode && hi[a] * scale[a] <= kHighestCode)) return false;
    }
    out.resize(n);
    const float* f = &v[0].x;
    std::int16_t* o = out.data();
    std::size_t i = 0;
    bool exact = true;
#if defined(__SSE2__)
    // Four vertices (twelve values, three registers) at a time. The bounds keep every
    // number in range; NaN converts to a code that does not convert back to it.
    const __m128 s0 = _mm_setr_ps(scale[0], scale[1], scale[2], scale[0]);
    const __m128 s1 = _mm_setr_ps(scale[1], scale[2], scale[0], scale[1]);
    const __m128 s2 = _mm_setr_ps(scale[2], scale[0], scale[1], scale[2]);
    const __m128i negativeZero = _mm_set1_epi32(static_cast<int>(0x80000000u));
    __m128i bad = _mm_setzero_si128();
    for (; i + 12 <= n; i += 12) {
        const __m128 v0 = _mm_loadu_ps(f + i), v1 = _mm_loadu_ps(f + i + 4), v2 = _mm_loadu_ps(f + i + 8);
        const __m128 q0 = _mm_mul_ps(v0, s0), q1 = _mm_mul_ps(v1, s1), q2 = _mm_mul_ps(v2, s2);
        const __m128i c0 = _mm_cvttps_epi32(q0), c1 = _mm_cvttps_epi32(q1), c2 = _mm_cvttps_epi32(q2);
        bad = _mm_or_si128(bad, _mm_castps_si128(_mm_cmpneq_ps(_mm_cvtepi32_ps(c0), q0)));
        bad = _mm_or_si128(bad, _mm_castps_si128(_mm_cmpneq_ps(_mm_cvtepi32_ps(c1), q1)));
        bad = _mm_or_si128(bad, _mm_castps_si128(_mm_cmpneq_ps(_mm_cvtepi32_ps(c2), q2)));
        bad = _mm_or_si128(bad, _mm_cmpeq_epi32(_mm_castps_si128(v0), negativeZero));
        bad = _mm_or_si128(bad, _mm_cmpeq_epi32(_mm_castps_si128(v1), negativeZero));
        bad = _mm_or_si128(bad, _mm_cmpeq_epi32(_mm_castps_si128(v2), negativeZero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_packs_epi32(c0, c1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + i + 8), _mm_packs_epi32(c2, c2));
    }
    exact = _mm_movemask_epi8(bad) == 0;
#endif
    for (; exact && i < n; ++i) {
        const float value = f[i];
        const float q = value * scale[i % 3];
        if (!(q >= kLowestCode && q <= kHighestCode) || (value == 0.0f && std::signbit(value))) exact = false;
        else if (const auto code = static_cast<std::int16_t>(q); static_cast<float>(code) != q) exact = false;
        else o[i] = code;
    }
    if (!exact) {
        out.clear();
        out.shrink_to_fit();
    }
    return exact;
}

// 16-bit indices; false (and `out` empty) when one is negative or past 65535.
bool PackIndices(const std::vector<int>& t, std::vector<std::uint16_t>& out) {
    const std::size_t n = t.size();
    if (n == 0) return false;
    out.resize(n);
    std::size_t i = 0;
    bool fits = true;
#if defined(__SSE2__)
    // Eight at a time: any high bit set marks one out of range; the signed saturating
    // pack holds the values moved down by 32768, moved back by flipping the top bit.
    const __m128i half = _mm_set1_epi32(0x8000), top = _mm_set1_epi16(static_cast<short>(0x8000));
    __m128i high = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + i + 4));
        high = _mm_or_si128(high, _mm_or_si128(a, b));
        const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(a, half), _mm_sub_epi32(b, half));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data() + i), _mm_xor_si128(packed, top));
    }
    fits = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(high, 16), _mm_setzero_si128())) == 0xFFFF;
#endif
    for (; fits && i < n; ++i) {
        if (t[i] < 0 || t[i] > 0xFFFF) fits = false;
        else out[i] = static_cast<std::uint16_t>(t[i]);
    }
    if (!fits) {
        out.clear();
        out.shrink_to_fit();
    }
    return fits;
}


// A normal's bits, compared as two words.
struct NormalBits {
    std::uint64_t xy;
    std::uint32_t z;
    explicit NormalBits(const Vector3& n) {
        std::memcpy(&xy, &n.x, sizeof xy);
        std::memcpy(&z, &n.z, sizeof z);
    }
    bool operator==(const NormalBits& o) const { return ((xy ^ o.xy) | (z ^ o.z)) == 0; }
};

// A byte per normal into a table of the distinct ones (by bits); false when there are
// more than 256.
bool PackNormals(const std::vector<Vector3>& normals, std::vector<std::uint8_t>& index, std::vector<Vector3>& table) {
    static_assert(sizeof(Vector3) == 12);
    index.resize(normals.size());
    table.clear();
    std::vector<NormalBits> seen;
    std::size_t last = 0;
    for (std::size_t i = 0; i < normals.size(); ++i) {
        const NormalBits n(normals[i]);
        // Neighbouring vertices mostly share a face, and so a normal.
        if (seen.empty() || !(seen[last] == n)) {
            std::size_t k = 0;
            while (k < seen.size() && !(seen[k] == n)) ++k;
            if (k == seen.size()) {
                if (k == 256) {
                    index.clear();
                    index.shrink_to_fit();
                    table.clear();
                    return false;
                }
                seen.push_back(n);
                table.push_back(normals[i]);
            }
            last = k;
        }
        // A flat quad's four corners share one normal: when the three after this one
        // are the same, they take its index with it.
        std::size_t same = 1;
        if ((i & 3) == 0 && i + 4 <= normals.size() && std::memcmp(&normals[i], &normals[i + 1], sizeof(Vector3)) == 0 &&
            std::memcmp(&normals[i], &normals[i + 2], 2 * sizeof(Vector3)) == 0)
            same = 4;
        if (same == 4) {
            const std::uint32_t four = 0x01010101u * static_cast<std::uint32_t>(last);
            std::memcpy(&index[i], &four, sizeof four);
            i += 3;
        } else {
            index[i] = static_cast<std::uint8_t>(last);
        }
    }
    table.shrink_to_fit();
    return true;
}

// Empties a list and gives its memory back (assigning {} would keep the capacity).
template <class T>
void FreeList(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

// Distinct values by their bits: an open-addressed table kept from call to call, whose
// slots count as empty unless stamped with the current call.
template <class Key, std::size_t Slots, std::size_t Most>
class ValueIndex {
public:
    void Begin() {
        if (++stamp_ == 0) {
            for (Slot& s : slots_) s.stamp = 0;
            stamp_ = 1;
        }
    }
    /// The value's index, a new one (== `next`) when not seen; -1 when Most are taken.
    int Find(Key key, std::size_t next) {
        std::size_t i = static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 40) & (Slots - 1);
        while (slots_[i].stamp == stamp_) {
            if (slots_[i].key == key) return slots_[i].index;
            i = (i + 1) & (Slots - 1);
        }
        if (next >= Most) return -1;
        slots_[i] = {key, stamp_, static_cast<std::uint16_t>(next)};
        return static_cast<int>(next);
    }

private:
    static_assert((Slots & (Slots - 1)) == 0 && Most <= Slots / 2);
    struct Slot {
        Key key = 0;
        std::uint32_t stamp = 0;
        std::uint16_t index = 0;
    };
    Slot slots_[Slots];
    std::uint32_t stamp_ = 0;
};

using PairIndex = ValueIndex<std::uint64_t, 2048, 1024>;
using AxisIndex = ValueIndex<std::uint32_t, 1024, 256>;

// A byte per coordinate into a table of the distinct values of its axis; false (and
// everything empty) when an axis has more than 256.
bool PackPositions(const std::vector<Vector3>& v, std::vector<std::uint8_t>& index, std::vector<float> (&tables)[3]) {
    thread_local AxisIndex axes[3];
    const std::size_t n = v.size() * 3;
    if (n == 0) return false;
    for (int a = 0; a < 3; ++a) {
        axes[a].Begin();
        tables[a].clear();
    }
    index.resize(n);
    const float* f = &v[0].x;
    std::uint8_t* out = index.data();
    // Most coordinates of blocks are whole or half cells: those find their index in a
    // plain array by twice their value (a half step from -4 up), per axis; the others,
    // and values seen for the first time, by their bits.
    constexpr int kHalfSteps = 256, kLowest = -8;
    std::int16_t halves[3 * kHalfSteps];
    std::memset(halves, 0xFF, sizeof halves);
    // The index of coordinate i (of axis a); false when an axis has too many values.
    // Runs of one value off the half steps (a water surface) reuse the axis's last.
    std::uint32_t lastKey[3] = {};
    int lastIndex[3] = {-1, -1, -1};
    auto slow = [&](std::size_t i, std::size_t a) {
        const float value = f[i];
        std::uint32_t key;
        std::memcpy(&key, &value, sizeof key);
        if (lastIndex[a] >= 0 && key == lastKey[a]) {
            out[i] = static_cast<std::uint8_t>(lastIndex[a]);
            return true;
        }
        const float twice = value * 2.0f;
        std::int16_t* half = nullptr;
        if (twice >= static_cast<float>(kLowest) && twice < static_cast<float>(kLowest + kHalfSteps) && key != 0x80000000u) {
            const int q = static_cast<int>(twice);
            if (static_cast<float>(q) == twice) half = &halves[a * kHalfSteps + static_cast<std::size_t>(q - kLowest)];
        }
        const int k = half && *half >= 0 ? *half : axes[a].Find(key, tables[a].size());
        if (k < 0) return false;
        if (static_cast<std::size_t>(k) == tables[a].size()) tables[a].push_back(value);
        if (half) *half = static_cast<std::int16_t>(k);
        out[i] = static_cast<std::uint8_t>(k);
        lastKey[a] = key;
        lastIndex[a] = k;
        return true;
    };
    std::size_t i = 0;
    bool ok = true;
#if defined(__SSE2__)
    // Four vertices (twelve coordinates, axes x y z x | y z x y | z x y z) at a time:
    // where all twelve are half steps in range, each reads its slot in `halves`
    // directly, and only a slot not yet filled takes the slow path (in order, so the
    // tables come out as the plain loop would make them).
    const __m128i offset[3] = {_mm_setr_epi32(-kLowest, kHalfSteps - kLowest, 2 * kHalfSteps - kLowest, -kLowest),
                               _mm_setr_epi32(kHalfSteps - kLowest, 2 * kHalfSteps - kLowest, -kLowest, kHalfSteps - kLowest),
                               _mm_setr_epi32(2 * kHalfSteps - kLowest, -kLowest, kHalfSteps - kLowest, 2 * kHalfSteps - kLowest)};
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128i negativeZero = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i outOfRange = _mm_set1_epi32(~(kHalfSteps - 1));
    alignas(16) std::int32_t slot[12];
    for (; ok && i + 12 <= n; i += 12) {
        int good = 0xFFFF;
        for (int j = 0; j < 3; ++j) {
            const __m128 value = _mm_loadu_ps(f + i + 4 * static_cast<std::size_t>(j));
            const __m128 twice = _mm_mul_ps(value, two);
            const __m128i q = _mm_cvttps_epi32(twice);
            const __m128i at = _mm_add_epi32(q, offset[j]);
            // Whole, not -0, and from kLowest up to kLowest + kHalfSteps (exclusive).
            const __m128i whole = _mm_castps_si128(_mm_cmpeq_ps(_mm_cvtepi32_ps(q), twice));
            const __m128i notNegativeZero = _mm_xor_si128(_mm_cmpeq_epi32(_mm_castps_si128(value), negativeZero),
                                                          _mm_set1_epi32(-1));
            const __m128i inRange =
                _mm_cmpeq_epi32(_mm_and_si128(_mm_sub_epi32(q, _mm_set1_epi32(kLowest)), outOfRange), _mm_setzero_si128());
            good &= _mm_movemask_epi8(_mm_and_si128(whole, _mm_and_si128(notNegativeZero, inRange)));
            _mm_store_si128(reinterpret_cast<__m128i*>(slot + 4 * j), at);
        }
        if (good != 0xFFFF) {
            for (std::size_t k = 0; ok && k < 12; ++k) ok = slow(i + k, (i + k) % 3);
            continue;
        }
        // Every slot filled (the usual case): the twelve indices go out in one store.
        const __m128i known0 = _mm_setr_epi16(halves[slot[0]], halves[slot[1]], halves[slot[2]], halves[slot[3]],
                                              halves[slot[4]], halves[slot[5]], halves[slot[6]], halves[slot[7]]);
        const __m128i known1 =
            _mm_setr_epi16(halves[slot[8]], halves[slot[9]], halves[slot[10]], halves[slot[11]], 0, 0, 0, 0);
        if ((_mm_movemask_epi8(_mm_or_si128(known0, known1)) & 0xAAAA) == 0) {
            // Indices are 0 to 255, so the unsigned narrowing keeps them.
            const __m128i bytes = _mm_packus_epi16(known0, known1);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), bytes);
            const std::uint32_t last4 = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
            std::memcpy(out + i + 8, &last4, sizeof last4);
            continue;
        }
        for (std::size_t k = 0; k < 12; ++k) {
            const std::int16_t known = halves[slot[k]];
            if (known >= 0)
                out[i + k] = static_cast<std::uint8_t>(known);
            else if (!(ok = slow(i + k, k % 3)))
                break;
        }
    }
#endif
    for (; ok && i < n; ++i) ok = slow(i, i % 3);
    if (!ok) {
        FreeList(index);
        for (auto& t : tables) FreeList(t);
        return false;
    }
    for (auto& t : tables) t.shrink_to_fit();
    return true;
}

bool PackUvs(const std::vector<Vector2>& uv, std::vector<std::uint16_t>& index, std::vector<Vector2>& table) {
    thread_local PairIndex pairs;
    pairs.Begin();
    index.resize(uv.size());
    table.clear();
    for (std::size_t i = 0; i < uv.size(); ++i) {
        // Quads of one tile follow each other (a block's sides, a row of tops): four
        // values the same as the four before have their indices.
        if ((i & 3) == 0 && i >= 4 && i + 4 <= uv.size() &&
            std::memcmp(&uv[i], &uv[i - 4], 4 * sizeof(Vector2)) == 0) {
            std::memcpy(&index[i], &index[i - 4], 4 * sizeof(std::uint16_t));
            i += 3;
            continue;
        }
        std::uint64_t key;
        static_assert(sizeof key == sizeof(Vector2));
        std::memcpy(&key, &uv[i], sizeof key);
        const int k = pairs.Find(key, table.size());
        if (k < 0) {
            index.clear();
            index.shrink_to_fit();
            table.clear();
            table.shrink_to_fit();
            return false;
        }
        if (static_cast<std::size_t>(k) == table.size()) table.push_back(uv[i]);
        index[i] = static_cast<std::uint16_t>(k);
    }
    table.shrink_to_fit();
    return true;
}

template <class T>
std::size_t HeapBytes(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}
}  // namespace

void Mesh::SetPacked(const std::vector<Vector3>& v, const std::vector<int>& t, const std::vector<Vector2>& uv,
                     const std::vector<Vector3>& n) {
    Set(v, t, uv);
    SetNormals(n);
    colors_.clear();
    Pack();
}

void Mesh::Pack() {
    Stored& s = lists_;
    if (released_) return;
    if (!s.positionsPacked && PackPositions(s.vertices, s.positionIndex, s.positionTable)) {
        s.positionsPacked = true;
        FreeList(s.vertices);
    }
    if (!s.uvPacked && s.uv.size() == vertexCount_ && vertexCount_ > 0 && PackUvs(s.uv, s.uvIndex, s.uvTable)) {
        s.uvPacked = true;
        FreeList(s.uv);
    }
    if (!s.normalsPacked && s.normals.size() == vertexCount_ && vertexCount_ > 0 &&
        PackNormals(s.normals, s.normalIndex, s.normalTable)) {
        s.normalsPacked = true;
        FreeList(s.normals);
    }
    if (!s.trianglesPacked && PackIndices(s.triangles, s.indices)) {
        s.trianglesPacked = true;
        FreeList(s.triangles);
    }
}

bool Mesh::PositionCodes(const std::vector<Vector3>& vertices, std::vector<std::int16_t>& codes, int (&shift)[3]) {
    Vector3 lo, hi;
    Bounds(vertices.data(), vertices.size(), lo, hi);
    return FixedPointCodes(vertices, lo, hi, codes, shift);
}

std::vector<Vector3> Mesh::vertices() const {
    if (!lists_.positionsPacked) return lists_.vertices;
    std::vector<Vector3> out(lists_.positionIndex.size() / 3);
    const std::uint8_t* k = lists_.positionIndex.data();
    const std::vector<float>* t = lists_.positionTable;
    for (Vector3& p : out) {
        p = Vector3(t[0][k[0]], t[1][k[1]], t[2][k[2]]);
        k += 3;
    }
    return out;
}

std::vector<Vector2> Mesh::uv() const {
    if (!lists_.uvPacked) return lists_.uv;
    std::vector<Vector2> out(lists_.uvIndex.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = lists_.uvTable[lists_.uvIndex[i]];
    return out;
}

std::vector<Vector3> Mesh::normals() const {
    if (!lists_.normalsPacked) return lists_.normals;
    std::vector<Vector3> out(lists_.normalIndex.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = lists_.normalTable[lists_.normalIndex[i]];
    return out;
}

std::vector<int> Mesh::triangles() const {
    if (!lists_.trianglesPacked) return lists_.triangles;
    return std::vector<int>(lists_.indices.begin(), lists_.indices.end());
}

void Mesh::Unpack() {
    // New lists replace released ones: from now on the mesh holds what it is given.
    released_ = false;
    if (!lists_.positionsPacked && !lists_.uvPacked && !lists_.normalsPacked && !lists_.trianglesPacked) return;
    Stored s;
    s.vertices = vertices();
    s.triangles = triangles();
    s.uv = uv();
    s.normals = normals();
    lists_ = std::move(s);
}

std::size_t Mesh::ListBytes() const {
    const Stored& s = lists_;
    return HeapBytes(s.vertices) + HeapBytes(s.triangles) + HeapBytes(s.uv) + HeapBytes(s.normals) +
           HeapBytes(s.positionIndex) + HeapBytes(s.positionTable[0]) + HeapBytes(s.positionTable[1]) +
           HeapBytes(s.positionTable[2]) + HeapBytes(s.uvIndex) + HeapBytes(s.uvTable) + HeapBytes(s.normalIndex) + HeapBytes(s.normalTable) +
           HeapBytes(s.indices) + HeapBytes(colors_);
}

void Mesh::ReleaseLists() {
    lists_ = Stored{};
    FreeList(colors_);
    released_ = true;
}

}  // namespace emberloft
