#pragma once
// Full-screen image filters a camera can carry. Each is a data component on the
// camera's object: switching the component on or off (SetEnabled) switches the
// filter; headless they are only these flags and values. The desktop GL back end
// draws the enabled ones after the scene, in this order: tint, underwater light,
// lens drops. What each must look like:
//
// TintFilter — the colour grade of being under water. Every pixel of the finished
//   image becomes mix(luma, colour, saturation) * tint, luma being the Rec. 709
//   weighted grey of the pixel. With the defaults the world turns a dim, slightly
//   desaturated blue-green; white stays readable as a pale cyan.
//
// UnderwaterLightFilter — light playing through the water surface. On top of the
//   tinted image add a soft, moving caustic pattern (two or three layers of
//   scrolling noise, sharpened into thin bright veins) of `lightColor` at
//   `intensity`, brightest toward the top of the screen and fading to nothing at
//   the bottom; and wobble the image gently: offset each pixel's lookup by a sine
//   wave of `waveAmplitude` (a fraction of the screen height) and `waveFrequency`
//   (waves across the screen), animated by `speed` (cycles per second of game time).
//
// LensDropsFilter — water running off the lens just after the head leaves the
//   water. A field of round drops of several sizes, seeded once per switch-on,
//   slowly sliding down; each drop refracts the image behind it (a lens-like
//   offset of up to `refraction` of the screen height at its rim) and has a faint
//   bright rim. `Distortion` is the drying state: at 4 (the value the walking
//   controller starts it with) the lens is fully wet; as it rises the drops shrink
//   and fade linearly, and at `dryDistortion` (60) nothing is left — the walking
//   controller switches the filter off there.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace emberloft {

class TintFilter : public Component {
public:
    Color tint{0.55f, 0.78f, 0.86f, 1.0f};
    float saturation = 0.8f;
};

class UnderwaterLightFilter : public Component {
public:
    Color lightColor{0.75f, 0.95f, 1.0f, 1.0f};
    float intensity = 0.25f;
    float waveAmplitude = 0.004f;
    float waveFrequency = 6.0f;
    float speed = 0.35f;
};

class LensDropsFilter : public Component {
public:
    /// Drying state: 4 is fully wet, dryDistortion is dry.
    float Distortion = 4.0f;
    float dryDistortion = 60.0f;
    float refraction = 0.03f;
    /// How wet the lens looks: 1 at Distortion 4, 0 at dryDistortion.
    float Wetness() const {
        return Math::ClampUnit((dryDistortion - Distortion) / (dryDistortion - 4.0f));
    }
};

}  // namespace emberloft
