/*
 * Lists a scene's cameras, picks the main one and converts between world, viewport and screen
 * positions. Cameras enter a list kept per host when they are added, and InScene filters that list
 * for main. The conversions all go through ViewMatrix and ProjectionMatrix, which need a scene
 * object, and through pixelSize, which follows the render target if there is one.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/HostContext.h"
#include "platform/core/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

namespace {
// Every camera made under this host, in creation order; dead ones drop out when listed.
struct CameraList {
    std::vector<ObjectRef<Camera>> cameras;
};
}  // namespace

void Camera::OnAdded() { HostContext::Current().Part<CameraList>().cameras.emplace_back(this); }

std::vector<Camera*> Camera::InScene(const Scene& scene) {
    auto& list = HostContext::Current().Part<CameraList>().cameras;
    std::vector<Camera*> out;
    std::size_t kept = 0;
    // Compacts the list in place while reading it, keeping creation order. A camera that is being
    // destroyed or sits in another scene keeps its entry and is merely not returned.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Camera* c = list[i].Get();
        if (!c) continue;
        if (kept != i) list[kept] = list[i];
        ++kept;
        if (!c->IsDestroying() && c->sceneObject() && c->sceneObject()->scene() == &scene) out.push_back(c);
    }
    list.resize(kept);
    return out;
}

Camera* Camera::main() {
    Scene* s = Scene::Current();
    if (!s) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : InScene(*s)) {
        if (!c->isSwitchedOn() || c->renderTarget) continue;
        // A tagged camera wins at once, even over untagged ones created earlier.
        if (c->sceneObject()->HasTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

Vector2 Camera::pixelSize() const {
    if (renderTarget) return {static_cast<float>(renderTarget->width()), static_cast<float>(renderTarget->height())};
    return Screen::size();
}

float Camera::aspect() const {
    Vector2 s = pixelSize();
    // A target of zero height would divide by zero.
    return s.y > 0 ? s.x / s.y : 1.0f;
}

Matrix4 Camera::ViewMatrix() const {
    // Left-handed: the camera's +z is forward.
    const SceneObject* o = sceneObject();
    Vector3 eye = o->position();
    Quaternion r = o->rotation();
    return glm::lookAtLH(eye, eye + r * Vec3::forward, r * Vec3::up);
}

Matrix4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        float h = orthoHalfHeight, w = h * aspect();
        // The NO variants map depth to -1..1; RayThroughViewportPoint relies on this for its near
        // and far points.
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * Math::DegToRad, aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::RayThroughViewportPoint(const Vector2& vp) const {
    Matrix4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    Vector2 ndc{vp.x * 2.0f - 1.0f, vp.y * 2.0f - 1.0f};
    Vector4 nearP = inv * Vector4(ndc, -1.0f, 1.0f);
    Vector4 farP = inv * Vector4(ndc, 1.0f, 1.0f);
    Vector3 a = Vector3(nearP) / nearP.w;
    Vector3 b = Vector3(farP) / farP.w;
    Ray r;
    // Orthographic rays are parallel and start on the near plane; perspective rays all start at
    // the eye, so distances count from the camera.
    r.origin = orthographic ? a : sceneObject()->position();
    r.direction = Math::Normalized(b - a);
    return r;
}

Ray Camera::RayThroughScreenPoint(const Vector2& sp) const {
    Vector2 s = pixelSize();
    // Screen y runs down and viewport y up: (200,150) on 800x600 becomes (0.25,0.75).
    return RayThroughViewportPoint({sp.x / s.x, 1.0f - sp.y / s.y});
}

Vector3 Camera::ScreenPointOf(const Vector3& world) const {
    Vector4 clip = ProjectionMatrix() * ViewMatrix() * Vector4(world, 1.0f);
    Vector2 s = pixelSize();
    // In perspective, w is the view depth, so a point level with the eye has no projection.
    if (std::fabs(clip.w) < 1e-6f) return {0, 0, 0};
    Vector3 ndc = Vector3(clip) / clip.w;
    Vector3 view = Vector3(ViewMatrix() * Vector4(world, 1.0f));
    // A point behind a perspective camera still gets x and y, mirrored by its negative w; check
    // for z > 0 before using them.
    return {(ndc.x * 0.5f + 0.5f) * s.x, (1.0f - (ndc.y * 0.5f + 0.5f)) * s.y, view.z};
}

}  // namespace emberloft
