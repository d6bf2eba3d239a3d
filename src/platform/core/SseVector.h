#pragma once
// A Vector3 into an SSE register (x, y, z, 0), for the few loops over vertex lists
// that are worth writing with intrinsics.
#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

#include "platform/core/Math.h"

namespace emberloft {

// x and y as one 8-byte load; a Vector3 is only 4-byte aligned, so through memcpy.
inline __m128 LoadVector3(const Vector3& v) {
    double xy;
    std::memcpy(&xy, &v.x, sizeof xy);
    return _mm_movelh_ps(_mm_castpd_ps(_mm_set_sd(xy)), _mm_load_ss(&v.z));
}

}  // namespace emberloft
#endif
