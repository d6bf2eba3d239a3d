/*
 * Works out the geometry of the two-eye view. PlaceEye sets up an eye camera from the head camera
 * through EyePosition, and UiArea says where the flat UI sits in an eye's image. FlatPoint follows
 * the picture back for the pointer: window pixel to eye, through SourcePoint to the undistorted
 * image, then through UiArea to screen pixels.
 */
#include "platform/render/StereoRig.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

Vector3 StereoRig::EyePosition(const Vector3& head, const Quaternion& headRotation, EyeSide side) {
    const float half = (side == EyeSide::Left ? -0.5f : 0.5f) * eyeDistance;
    return head + headRotation * Vec3::right * half;
}

// Settings are copied, not linked, so a change to the head reaches the eye on the next call. Both
// cameras must already sit on objects.
void StereoRig::PlaceEye(const Camera& head, Camera& eye, EyeSide side, std::shared_ptr<Texture> target) {
    const SceneObject* h = head.sceneObject();
    SceneObject* e = eye.sceneObject();
    const Quaternion r = h->rotation();
    e->SetLocalPosition(EyePosition(h->position(), r, side));
    e->SetLocalRotation(r);
    eye.fieldOfView = head.fieldOfView;
    eye.nearClipPlane = head.nearClipPlane;
    eye.farClipPlane = head.farClipPlane;
    eye.orthographic = head.orthographic;
    eye.orthoHalfHeight = head.orthoHalfHeight;
    eye.backgroundColor = head.backgroundColor;
    eye.clearWith = head.clearWith;
    eye.drawnLayers = head.drawnLayers;
    eye.depth = head.depth;
    eye.renderTarget = std::move(target);
}

Vector2 StereoRig::EyePixelSize(Vector2 screen) {
    return {std::max(1.0f, std::floor(screen.x / 2.0f)), std::max(1.0f, screen.y)};
}

Vector4 StereoRig::UiArea(Vector2 eye, Vector2 screen) {
    // The UI keeps its own proportions, centred, uiWidthShare of the eye wide.
    const float w = uiWidthShare;
    // For a 2000 x 1000 screen an eye is 1000 x 1000, so h = 0.8 * 1 * 0.5 = 0.4 and the area runs
    // from (0.1, 0.3) to (0.9, 0.7).
    const float h = w * (eye.x / std::max(1.0f, eye.y)) * (screen.y / std::max(1.0f, screen.x));
    return {0.5f - w / 2, 0.5f - h / 2, 0.5f + w / 2, 0.5f + h / 2};
}

Vector2 StereoLens::SourcePoint(const Vector2& uv, float aspect) const {
    // In half eye heights about the centre, so the lens is round on a tall or wide eye.
    const Vector2 p((uv.x * 2.0f - 1.0f) * aspect, uv.y * 2.0f - 1.0f);
    // At aspect 1 the right end of the middle row has a stretch of 1.46 / 1.46 and stays on the
    // edge; a corner has 2.4 / 1.46, about 1.64, and falls outside.
    const Vector2 q = p * (Stretch(glm::dot(p, p)) / Fit(aspect));
    return {q.x / aspect * 0.5f + 0.5f, q.y * 0.5f + 0.5f};
}

Vector2 StereoLens::FlatPoint(const Vector2& windowPixel, Vector2 screen) const {
    const Vector2 eye = StereoRig::EyePixelSize(screen);
    const Vector2 nowhere(-1.0f, -1.0f);
    float x0 = 0;
    if (windowPixel.x >= screen.x - eye.x) x0 = screen.x - eye.x;
    else if (windowPixel.x >= eye.x) return nowhere;
    // The eye's view has its origin at the bottom; the window's pixels count from the top.
    const Vector2 uv((windowPixel.x - x0) / eye.x, 1.0f - windowPixel.y / eye.y);
    const Vector2 source = SourcePoint(uv, eye.x / eye.y);
    if (!Inside(source)) return nowhere;
    const Vector4 area = StereoRig::UiArea(eye, screen);
    const Vector2 u((source.x - area.x) / (area.z - area.x), (source.y - area.y) / (area.w - area.y));
    if (u.x < 0 || u.x > 1 || u.y < 0 || u.y > 1) return nowhere;
    // On a 2000 x 1000 screen, window pixels (500, 500) and (1500, 500) both give (1000, 500).
    return {u.x * screen.x, (1.0f - u.y) * screen.y};
}

}  // namespace emberloft
