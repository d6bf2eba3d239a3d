#include "platform/core/Noise.h"

#include <stb/stb_perlin.h>

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace emberloft::Noise {
namespace {
// Our 2-D noise reads stb's volume noise at z = 0.5: the z cell is always 0 and 1, the
// z offsets are +0.5 and -0.5 and the z blend weight is exactly 0.5. Per corner hash
// this table holds what those fixed parts give: the x and y gradient factors and the
// gradient's z term for both z cells, so each corner costs two products and sums
// in the same order as the general code (and so the same rounding).
constexpr float kZ = 0.5f;

// x and y factors and the z term, padded to four so a corner loads in one go.
struct alignas(16) CornerGradients {
    float z0[4];  // z cell 0 (offset +0.5): x, y, z term, 0
    float z1[4];  // z cell 1 (offset -0.5)
};

// stb's hash tables (public domain / MIT, Sean Barrett): its permutation (it repeats
// after 256 entries, so sums of two entries wrap) and the gradient index per hash as
// far as a corner reads it.
constexpr unsigned char kRandTab[256] = {
    23, 125, 161, 52, 103, 117, 70, 37, 247, 101, 203, 169, 124, 126, 44, 123,
    152, 238, 145, 45, 171, 114, 253, 10, 192, 136, 4, 157, 249, 30, 35, 72,
    175, 63, 77, 90, 181, 16, 96, 111, 133, 104, 75, 162, 93, 56, 66, 240,
    8, 50, 84, 229, 49, 210, 173, 239, 141, 1, 87, 18, 2, 198, 143, 57,
    225, 160, 58, 217, 168, 206, 245, 204, 199, 6, 73, 60, 20, 230, 211, 233,
    94, 200, 88, 9, 74, 155, 33, 15, 219, 130, 226, 202, 83, 236, 42, 172,
    165, 218, 55, 222, 46, 107, 98, 154, 109, 67, 196, 178, 127, 158, 13, 243,
    65, 79, 166, 248, 25, 224, 115, 80, 68, 51, 184, 128, 232, 208, 151, 122,
    26, 212, 105, 43, 179, 213, 235, 148, 146, 89, 14, 195, 28, 78, 112, 76,
    250, 47, 24, 251, 140, 108, 186, 190, 228, 170, 183, 139, 39, 188, 244, 246,
    132, 48, 119, 144, 180, 138, 134, 193, 82, 182, 120, 121, 86, 220, 209, 3,
    91, 241, 149, 85, 205, 150, 113, 216, 31, 100, 41, 164, 177, 214, 153, 231,
    38, 71, 185, 174, 97, 201, 29, 95, 7, 92, 54, 254, 191, 118, 34, 221,
    131, 11, 163, 99, 234, 81, 227, 147, 156, 176, 17, 142, 69, 12, 110, 62,
    27, 255, 0, 194, 59, 116, 242, 252, 19, 21, 187, 53, 207, 129, 64, 135,
    61, 40, 167, 237, 102, 223, 106, 159, 197, 189, 215, 137, 36, 32, 22, 5,
};
constexpr unsigned char kGradIndex[257] = {
    7, 9, 5, 0, 11, 1, 6, 9, 3, 9, 11, 1, 8, 10, 4, 7,
    8, 6, 1, 5, 3, 10, 9, 10, 0, 8, 4, 1, 5, 2, 7, 8,
    7, 11, 9, 10, 1, 0, 4, 7, 5, 0, 11, 6, 1, 4, 2, 8,
    8, 10, 4, 9, 9, 2, 5, 7, 9, 1, 7, 2, 2, 6, 11, 5,
    5, 4, 6, 9, 0, 1, 1, 0, 7, 6, 9, 8, 4, 10, 3, 1,
    2, 8, 8, 9, 10, 11, 5, 11, 11, 2, 6, 10, 3, 4, 2, 4,
    9, 10, 3, 2, 6, 3, 6, 10, 5, 3, 4, 10, 11, 2, 9, 11,
    1, 11, 10, 4, 9, 4, 11, 0, 4, 11, 4, 0, 0, 0, 7, 6,
    10, 4, 1, 3, 11, 5, 3, 4, 2, 9, 1, 3, 0, 1, 8, 0,
    6, 7, 8, 7, 0, 4, 6, 10, 8, 2, 3, 11, 11, 8, 0, 2,
    4, 8, 3, 0, 0, 10, 6, 1, 2, 2, 4, 5, 6, 0, 1, 3,
    11, 9, 5, 5, 9, 6, 9, 8, 3, 8, 1, 8, 9, 6, 9, 11,
    10, 7, 5, 6, 5, 9, 1, 3, 7, 0, 2, 10, 11, 2, 6, 1,
    3, 11, 7, 7, 2, 1, 7, 3, 0, 8, 1, 1, 5, 0, 6, 10,
    11, 11, 0, 2, 7, 0, 10, 8, 3, 5, 7, 1, 11, 1, 0, 7,
    9, 0, 11, 5, 10, 3, 2, 3, 5, 9, 7, 9, 8, 4, 6, 5,
    7,
};

// The twelve edge directions of stb's gradient set, in its index order.
constexpr float kBasis[12][3] = {
    {1, 1, 0},  {-1, 1, 0},  {1, -1, 0},  {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
    {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},   {0, -1, 1},  {0, 1, -1}, {0, -1, -1},
};

constexpr std::array<CornerGradients, 256> BuildCorners() {
    std::array<CornerGradients, 256> t{};
    for (int r = 0; r < 256; ++r) {
        const float* a = kBasis[kGradIndex[r]];
        const float* b = kBasis[kGradIndex[r + 1]];
        t[static_cast<std::size_t>(r)] = {{a[0], a[1], a[2] * kZ, 0}, {b[0], b[1], b[2] * (kZ - 1), 0}};
    }
    return t;
}

constexpr std::array<CornerGradients, 256> kCorners = BuildCorners();

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

inline float Ease(float a) { return ((a * 6 - 15) * a + 10) * a * a * a; }

inline int Floor(float a) {
    int ai = static_cast<int>(a);
    return (a < static_cast<float>(ai)) ? ai - 1 : ai;
}

float SliceNoise(float x, float y) {
    const int px = Floor(x), py = Floor(y);
    const unsigned x0 = static_cast<unsigned>(px) & 255u, x1 = static_cast<unsigned>(px + 1) & 255u;
    const unsigned y0 = static_cast<unsigned>(py) & 255u, y1 = static_cast<unsigned>(py + 1) & 255u;
    x -= static_cast<float>(px);
    y -= static_cast<float>(py);
    const float u = Ease(x), v = Ease(y);
    const unsigned r0 = kRandTab[x0], r1 = kRandTab[x1];
    const unsigned r00 = kRandTab[(r0 + y0) & 255u], r01 = kRandTab[(r0 + y1) & 255u];
    const unsigned r10 = kRandTab[(r1 + y0) & 255u], r11 = kRandTab[(r1 + y1) & 255u];
#if defined(__SSE2__)
    // The four corners side by side (00, 01, 10, 11): each lane does the scalar
    // sums in the same order, so the values are the same.
    __m128 a0 = _mm_load_ps(kCorners[r00].z0), a1 = _mm_load_ps(kCorners[r01].z0);
    __m128 a2 = _mm_load_ps(kCorners[r10].z0), a3 = _mm_load_ps(kCorners[r11].z0);
    __m128 b0 = _mm_load_ps(kCorners[r00].z1), b1 = _mm_load_ps(kCorners[r01].z1);
    __m128 b2 = _mm_load_ps(kCorners[r10].z1), b3 = _mm_load_ps(kCorners[r11].z1);
    _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
    _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
    const __m128 cx = _mm_sub_ps(_mm_set1_ps(x), _mm_setr_ps(0, 0, 1, 1));
    const __m128 cy = _mm_sub_ps(_mm_set1_ps(y), _mm_setr_ps(0, 1, 0, 1));
    const __m128 n0 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, cx), _mm_mul_ps(a1, cy)), a2);
    const __m128 n1 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b0, cx), _mm_mul_ps(b1, cy)), b2);
    const __m128 n = _mm_add_ps(n0, _mm_mul_ps(_mm_sub_ps(n1, n0), _mm_set1_ps(0.5f)));
    // Along y: (00, 10) toward (01, 11).
    const __m128 lo = _mm_shuffle_ps(n, n, _MM_SHUFFLE(2, 0, 2, 0)), hi = _mm_shuffle_ps(n, n, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 m = _mm_add_ps(lo, _mm_mul_ps(_mm_sub_ps(hi, lo), _mm_set1_ps(v)));
    return Lerp(_mm_cvtss_f32(m), _mm_cvtss_f32(_mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 1, 1, 1))), u);
#else
    auto corner = [](unsigned r, float cx, float cy) {
        const CornerGradients& g = kCorners[r];
        const float n0 = g.z0[0] * cx + g.z0[1] * cy + g.z0[2];
        const float n1 = g.z1[0] * cx + g.z1[1] * cy + g.z1[2];
        return Lerp(n0, n1, 0.5f);  // the z blend weight is exactly 0.5
    };
    const float n00 = corner(r00, x, y), n01 = corner(r01, x, y - 1);
    const float n10 = corner(r10, x - 1, y), n11 = corner(r11, x - 1, y - 1);
    return Lerp(Lerp(n00, n01, v), Lerp(n10, n11, v), u);
#endif
}

// stb's noise is roughly in [-1, 1] (in practice about +-0.7 in 2-D slices);
// map to about [0, 1] and clamp the rare overshoot.
inline float ToUnit(float n) { return std::clamp(n * 0.7f + 0.5f, 0.0f, 1.0f); }
}  // namespace

float Perlin(float x, float y) { return ToUnit(SliceNoise(x, y)); }

float PerlinFromVolume(float x, float y) { return ToUnit(stb_perlin_noise3(x, y, kZ, 0, 0, 0)); }
}  // namespace emberloft::Noise
