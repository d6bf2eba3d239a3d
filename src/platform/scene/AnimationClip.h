#pragma once
// A named clip of part keyframes: each track moves one part (found by its path of
// names below the animated object) in translation, rotation or scale. Keys are
// interpolated linearly (rotations spherically) or held (step), as a model file
// stores them. No skinning: parts are whole objects.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace emberloft {

enum class TrackProperty { Translation, Rotation, Scale };
enum class KeyInterpolation { Linear, Step };

struct AnimationTrack {
    std::string partPath;  ///< "" is the animated object itself; else names joined by '/'
    TrackProperty property = TrackProperty::Translation;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    std::vector<float> times;     ///< seconds, ascending
    std::vector<Vector4> values;  ///< xyz for translation/scale, xyzw quaternion for rotation

    /// The value at time t (clamped to the first and last key). Empty tracks give zero.
    Vector4 Sample(float t) const;
};

struct AnimationClip {
    std::string name;
    std::vector<AnimationTrack> tracks;

    /// The time of the last key of any track.
    float Length() const;
};

}  // namespace emberloft
