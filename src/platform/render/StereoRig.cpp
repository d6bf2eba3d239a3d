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
    const float h = w * (eye.x / std::max(1.0f, eye.y)) * (screen.y / std::max(1.0f, screen.x));
    return {0.5f - w / 2, 0.5f - h / 2, 0.5f + w / 2, 0.5f + h / 2};
}

Vector2 StereoLens::SourcePoint(const Vector2& uv, float aspect) const {
    // In half eye heights about the centre, so the lens is round on a tall or wide eye.
    const Vector2 p((uv.x * 2.0f - 1.0f) * aspect, uv.y * 2.0f - 1.0f);
    const Vector2 q = p * (Stretch(glm::dot(p, p)) / Fit(aspect));
    return {q.x / aspect * 0.5f + 0.5f, q.y * 0.5f + 0.5f};
}

}  // namespace emberloft
