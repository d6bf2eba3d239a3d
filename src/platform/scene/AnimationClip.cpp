/*
 * Evaluates keyframe tracks at a given time and finds how long a clip lasts, taking each track's
 * times as ascending.
 */
#include "platform/scene/AnimationClip.h"

#include <algorithm>
#include <iterator>

namespace emberloft {

Vector4 AnimationTrack::Sample(float t) const {
    const std::size_t n = std::min(times.size(), values.size());
    if (n == 0) return Vector4(0);
    if (n == 1 || t <= times[0]) return values[0];
    if (t >= times[n - 1]) return values[n - 1];
    // First key after t; keys before it bracket t.
    auto end = times.begin() + static_cast<std::ptrdiff_t>(n);
    // The clamps above keep hi between 1 and n - 1. With keys at 0, 1 and 2, t = 1 gives hi = 2
    // and lo = 1, so a time exactly on a key yields that key.
    const auto hi = static_cast<std::size_t>(std::distance(times.begin(), std::upper_bound(times.begin(), end, t)));
    const std::size_t lo = hi - 1;
    if (interpolation == KeyInterpolation::Step) return values[lo];
    const float span = times[hi] - times[lo];
    const float f = span > 0.0f ? (t - times[lo]) / span : 0.0f;
    if (property == TrackProperty::Rotation) {
        // The constructor takes w first, while keys store it last.
        const Quaternion a(values[lo].w, values[lo].x, values[lo].y, values[lo].z);
        const Quaternion b(values[hi].w, values[hi].x, values[hi].y, values[hi].z);
        const Quaternion q = glm::slerp(a, b, f);
        return {q.x, q.y, q.z, q.w};
    }
    return values[lo] + (values[hi] - values[lo]) * f;
}

float AnimationClip::Length() const {
    float len = 0.0f;
    for (const auto& tr : tracks)
        if (!tr.times.empty()) len = std::max(len, tr.times.back());
    return len;
}

}  // namespace emberloft
