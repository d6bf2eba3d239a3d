/*
 * Turns a scene into a sorted list of draws for one camera, along with its lights. Gather sorts
 * the scene's components into renderers, lights and particle systems once, and Build can then run
 * on that result for several cameras. Build picks the sun and the point lights first, because each
 * draw then stores indices into the point list, and it culls, measures and sorts the meshes after
 * that. The gathered pointers are plain ones, so the components must outlive their use.
 */
#include "platform/render/gl/RenderList.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/gl/Frustum.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

namespace {
// Clamping gives the box's nearest point, so a position inside the box has distance 0. From
// (5,0,0) to a box from -1 to 1 on each axis it is 4.
float DistanceToBox(const Vector3& p, const Vector3& bmin, const Vector3& bmax) {
    Vector3 q = glm::clamp(p, bmin, bmax);
    return glm::length(p - q);
}
int ShaderRank(ShaderKind k) { return static_cast<int>(k); }
}  // namespace

// A queue of 3000 or more makes any shader count as blended, which moves the draw to the
// back-to-front group.
bool RenderList::IsBlended(const Material& m) {
    return m.shader == ShaderKind::Water || m.shader == ShaderKind::Transparent || m.shader == ShaderKind::UI ||
           m.renderQueue >= 3000;
}

// The casts run once per concrete type and the answer is kept across Gather calls, so later
// components of that type cost one lookup. Types that match none are kept too, as Other.
SceneDrawables::Kind SceneDrawables::KindOf(Component* c) {
    const std::type_info* type = &typeid(*c);
    auto it = kinds_.find(type);
    if (it != kinds_.end()) return it->second;
    Kind k = Kind::Other;
    if (dynamic_cast<MeshRenderer*>(c)) k = Kind::Renderer;
    else if (dynamic_cast<Light*>(c)) k = Kind::Light;
    else if (dynamic_cast<ParticleSystem*>(c)) k = Kind::Particles;
    kinds_.emplace(type, k);
    return k;
}

// Switched-off components are gathered as well; Build checks the switches of lights and renderers
// for each camera.
void SceneDrawables::Gather(const Scene& scene) {
    renderers_.clear();
    lights_.clear();
    particles_.clear();
    for (Component* c : scene.FindComponentsInScene<Component>()) {
        switch (KindOf(c)) {
            // The unchecked casts are valid because KindOf found the kind with a dynamic_cast on
            // the same concrete type.
            case Kind::Renderer: renderers_.push_back(static_cast<MeshRenderer*>(c)); break;
            case Kind::Light: lights_.push_back(static_cast<Light*>(c)); break;
            case Kind::Particles: particles_.push_back(static_cast<ParticleSystem*>(c)); break;
            case Kind::Other: break;
        }
    }
}

void RenderList::Build(const Scene& scene, const Camera& camera) {
    SceneDrawables drawables;
    drawables.Gather(scene);
    Build(drawables, camera);
}

void RenderList::Build(const SceneDrawables& drawables, const Camera& camera) {
    items_.clear();
    points_.clear();
    hasSun_ = false;
    sunColor_ = Vector3(0);
    culled_ = 0;

    // Starting below zero lets a sun of intensity 0 still count as one. On equal intensities the
    // first one found stays.
    float sunIntensity = -1;
    for (Light* l : drawables.lights()) {
        if (!l->isSwitchedOn()) continue;
        const SceneObject* o = l->sceneObject();
        Vector3 c = Vector3(l->color.r, l->color.g, l->color.b) * l->intensity;
        if (l->type == LightType::Directional) {
            // Several suns: the brightest one lights the scene.
            if (l->intensity > sunIntensity) {
                sunIntensity = l->intensity;
                hasSun_ = true;
                sunDir_ = Math::Normalized(o->forward());
                sunColor_ = c;
            }
        } else if (l->range > 0 && l->intensity > 0) {
            // Every light that is not directional lands here and is treated as a point with a
            // range.
            points_.push_back({o->position(), c, l->range});
        }
    }

    const Matrix4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
    const Frustum frustum = Frustum::FromMatrix(viewProj);
    const Vector3 eye = camera.sceneObject()->position();

    std::vector<std::pair<float, int>> near;
    for (MeshRenderer* r : drawables.renderers()) {
        if (!r->visible || !r->isSwitchedOn() || !r->mesh || !r->material || r->mesh->Empty()) continue;
        const SceneObject* o = r->sceneObject();
        // Tested before the matrix and bounds work, and not counted in culled_, which counts only
        // misses of the view frustum.
        if (!(camera.drawnLayers & Layers::Mask(o->layer()))) continue;
        DrawItem d;
        d.renderer = r;
        d.mesh = r->mesh.get();
        d.material = r->material.get();
        d.model = o->localToWorldMatrix();
        Frustum::TransformBounds(d.model, d.mesh->boundsMin(), d.mesh->boundsMax(), d.boundsMin, d.boundsMax);
        if (!frustum.Intersects(d.boundsMin, d.boundsMax)) {
            ++culled_;
            continue;
        }
        // Measured to the middle of the box, so a large mesh may sort behind a small one even when
        // its near side is closer.
        d.distance = glm::length((d.boundsMin + d.boundsMax) * 0.5f - eye);
        d.blended = IsBlended(*d.material);

        near.clear();
        for (std::size_t i = 0; i < points_.size(); ++i) {
            float dist = DistanceToBox(points_[i].position, d.boundsMin, d.boundsMax);
            // Measured to the box rather than its middle, so a light beside one end of a long mesh
            // still reaches it. A light whose range just touches the box is left out.
            if (dist < points_[i].range) near.emplace_back(dist, static_cast<int>(i));
        }
        std::size_t keep = std::min<std::size_t>(near.size(), kMaxLightsPerDraw);
        // Only the nearest lights that fit need ordering. Pairs compare by distance and then by
        // index, so ties fall the same way each time.
        std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(keep), near.end());
        d.lightCount = static_cast<int>(keep);
        for (std::size_t i = 0; i < keep; ++i) d.lights[i] = near[i].second;
        items_.push_back(d);
    }

    // The keys go from strongest to weakest: in-front draws come last, blended after opaque, then
    // by queue. The sort is stable, so draws equal in every key keep their gathered order.
    std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.renderer->inFront != b.renderer->inFront) return !a.renderer->inFront;
        if (a.blended != b.blended) return !a.blended;
        if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
        // Blending needs what lies behind to be drawn already: distances 5, 30 and 12 come out as
        // 30, 12, 5. Shader and texture must not be compared before this.
        if (a.blended) return a.distance > b.distance;  // back to front
        if (a.material->shader != b.material->shader) return ShaderRank(a.material->shader) < ShaderRank(b.material->shader);
        // Which texture comes first means nothing; the comparison only brings draws with the same
        // one together.
        if (a.material->texture != b.material->texture) return a.material->texture < b.material->texture;
        return a.distance < b.distance;  // front to back saves fill
    });
}

}  // namespace emberloft
