#include "platform/core/Noise.h"

#include <stb/stb_perlin.h>

#include <algorithm>

namespace emberloft::Noise {
float Perlin(float x, float y) {
    // stb's noise is roughly in [-1, 1] (in practice about +-0.7 in 2-D slices);
    // map to about [0, 1] and clamp the rare overshoot.
    float n = stb_perlin_noise3(x, y, 0.5f, 0, 0, 0);
    return std::clamp(n * 0.7f + 0.5f, 0.0f, 1.0f);
}
}  // namespace emberloft::Noise
