#pragma once
// The geometry of the headset view: where the two eyes sit for a head camera, what each
// eye's camera copies of it, and the lens pre-warp that makes a phone's flat halves look
// right through a headset's magnifying lenses. Pure math, so the GL stereo pass and the
// tests share it.
#include <memory>

#include "platform/core/Math.h"

namespace emberloft {

class Camera;
class Texture;

enum class EyeSide { Left, Right };

struct StereoRig {
    /// Between the pupils of an adult, in world units (one block is a metre).
    static constexpr float eyeDistance = 0.064f;

    /// Where an eye sits: half the eye distance along the head's right, left eye to the left.
    static Vector3 EyePosition(const Vector3& head, const Quaternion& headRotation, EyeSide side);
    /// Makes `eye` look like `head` from one eye: the eye's position, the head's rotation and
    /// lens settings (field of view, clip planes, clearing, layers), drawing into `target`.
    /// The eye's object must be a root (its local transform is its world one).
    static void PlaceEye(const Camera& head, Camera& eye, EyeSide side, std::shared_ptr<Texture> target);
    /// Pixel size of one eye's image on a screen of the given size: half the width, all the height.
    static Vector2 EyePixelSize(Vector2 screen);

    /// How much of an eye's width the UI takes: all of it would put its corners
    /// where the lens leaves the picture dark.
    static constexpr float uiWidthShare = 0.8f;
    /// Where the screen's UI (laid out for the whole screen) shows in each eye's image,
    /// as (x0, y0, x1, y1) in the eye's (0,0) bottom-left to (1,1) top-right.
    static Vector4 UiArea(Vector2 eye, Vector2 screen);
};

/// Barrel pre-warp: a point at radius r from an eye's centre shows what the undistorted
/// eye image has at r × (1 + k1 r² + k2 r⁴) / fit, with r measured in half eye heights.
/// Points that land outside the eye image stay dark: the rounded, dark-edged view a
/// headset shows. `fit` keeps the middle row's left and right ends at the image's edges.
struct StereoLens {
    float k1 = 0.22f;
    float k2 = 0.24f;

    /// The stretch at radius squared r2 (before the fit).
    float Stretch(float r2) const { return 1.0f + k1 * r2 + k2 * r2 * r2; }
    /// The fit for an eye of this aspect (width / height).
    float Fit(float aspect) const { return Stretch(aspect * aspect); }
    /// Where a point of the eye's view ((0,0) bottom-left, (1,1) top-right) samples the
    /// undistorted eye image; outside [0,1]² it is dark.
    Vector2 SourcePoint(const Vector2& uv, float aspect) const;
    static bool Inside(const Vector2& source) {
        return source.x >= 0 && source.x <= 1 && source.y >= 0 && source.y <= 1;
    }

    /// The point of the flat screen's UI layout (pixels, origin top-left) shown at a window
    /// pixel of the headset view, so the pointer reaches the widget it is on. Where that
    /// pixel shows no UI (the dark edge, the world around the UI, the gap between the eyes)
    /// the point lies outside the screen.
    Vector2 FlatPoint(const Vector2& windowPixel, Vector2 screen) const;
};

}  // namespace emberloft
