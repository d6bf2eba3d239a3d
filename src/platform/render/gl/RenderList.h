#pragma once
// What one camera draws this frame, worked out on the CPU so the GL back end only
// issues calls: the visible mesh renderers (active, shown, on a layer the camera sees,
// inside its view volume), opaque kinds first (grouped by queue, shader and texture),
// then the blended kinds (water, transparent) back to front; the sun; and for each
// draw the nearest point lights that reach its bounds.
#include <array>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace emberloft {

class Scene;
class Camera;
class Component;
class Light;
class Mesh;
class MeshRenderer;
class ParticleSystem;

/// The components of a scene the renderer draws or lights with, in creation order,
/// found in one pass per frame for every camera: a cast of every component of the
/// scene per kind and camera was a visible share of the frame.
class SceneDrawables {
public:
    void Gather(const Scene& scene);
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }

private:
    enum class Kind : std::uint8_t { Other, Renderer, Light, Particles };
    /// What each concrete type of component is (a cast once per type, not per component).
    Kind KindOf(Component* c);
    std::unordered_map<const std::type_info*, Kind> kinds_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
};

struct PointLightData {
    Vector3 position{0};
    Vector3 color{0};  // colour × intensity
    float range = 0;
};

struct DrawItem {
    MeshRenderer* renderer = nullptr;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    Matrix4 model{1.0f};
    Vector3 boundsMin{0}, boundsMax{0};  // world space
    float distance = 0;                  // camera to the bounds' centre
    bool blended = false;
    int lightCount = 0;
    std::array<int, 8> lights{};  // indices into RenderList::pointLights(), nearest first
};

class RenderList {
public:
    static constexpr int kMaxLightsPerDraw = 8;

    /// Collects the draws of camera in scene.
    void Build(const Scene& scene, const Camera& camera);
    /// The same from the scene's drawables gathered this frame.
    void Build(const SceneDrawables& drawables, const Camera& camera);

    const std::vector<DrawItem>& items() const { return items_; }
    const std::vector<PointLightData>& pointLights() const { return points_; }
    bool hasSun() const { return hasSun_; }
    /// The direction sunlight travels (the light's +z), unit length.
    Vector3 sunDirection() const { return sunDir_; }
    Vector3 sunColor() const { return sunColor_; }
    /// Renderers skipped because their bounds were outside the view.
    int culled() const { return culled_; }
    /// True for the kinds drawn blended after the opaque pass.
    static bool IsBlended(const Material& m);

private:
    std::vector<DrawItem> items_;
    std::vector<PointLightData> points_;
    bool hasSun_ = false;
    Vector3 sunDir_{0, -1, 0};
    Vector3 sunColor_{0};
    int culled_ = 0;
};

}  // namespace emberloft
