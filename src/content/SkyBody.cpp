/*
 * Builds a pivot object with two opposite disc children and returns pointers to all three.
 * BuildSkyBody picks one direction, places the sun along it and the moon along its negative; Disc
 * sets up each object and DiscMesh fills its mesh. The discs are placed only in the pivot's local
 * space, so moving or turning the pivot carries both and keeps them opposite.
 */
#include "content/SkyBody.h"

#include <cmath>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

namespace {

// A flat disc in the local xy plane; vertex colours fade the rim so it looks round, not cut.
void DiscMesh(Mesh& mesh, float radius, const Color& core, const Color& rim) {
    constexpr int kSegments = 32;
    std::vector<Vector3> v{{0, 0, 0}};
    std::vector<Color> c{core};
    std::vector<Vector2> uv{{0.5f, 0.5f}};
    std::vector<int> tris;
    for (int i = 0; i < kSegments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSegments;
        v.push_back({std::cos(a) * radius, std::sin(a) * radius, 0});
        c.push_back(rim);
        uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    // The modulo closes the fan: at i = 31 the triangle uses vertices 0, 1 and 32, so the index
    // never runs past the 33 vertices.
    for (int i = 0; i < kSegments; ++i) {
        tris.push_back(0);
        tris.push_back(1 + (i + 1) % kSegments);
        tris.push_back(1 + i);
    }
    mesh.Set(v, tris, uv);
    mesh.SetColors(c);
    mesh.RecomputeNormals();
}

SceneObject* Disc(Scene& scene, SceneObject* pivot, const char* name, const Vector3& direction, float distance,
                  float size, const Color& core, const Color& rim) {
    SceneObject* o = scene.CreateObject(name, pivot);
    // Unit length makes `distance` exact and gives the y test below a true cosine. The sun's
    // direction has y of about 0.95, so world up serves; a nearly vertical one would be parallel
    // to it and takes z instead.
    const Vector3 d = Math::Normalized(direction);
    o->SetLocalPosition(d * distance);
    // The disc's face looks back at the pivot, where the camera is.
    o->SetLocalRotation(Math::LookRotation(d, std::abs(d.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0)));
    auto* r = o->CreateComponent<MeshRenderer>();
    r->mesh->name = name;
    DiscMesh(*r->mesh, size, core, rim);
    r->material->name = name;
    r->material->shader = ShaderKind::Unlit;
    r->material->fog = false;
    r->material->doubleSided = true;
    // Before the world, so terrain and water draw over it.
    r->material->renderQueue = 1000;
    return o;
}

}  // namespace

SkyBody BuildSkyBody(Scene& scene, const SkyBodyOptions& options) {
    SkyBody b;
    b.pivot = scene.CreateObject("Celestial Body");
    const Vector3 up(0, 0.95f, -0.3f);
    // The disc grows with its distance (70 * 0.065 = 4.55), so changing `radius` keeps its
    // apparent size.
    b.sun = Disc(scene, b.pivot, "Sun Disc", up, options.radius, options.radius * options.sunSize,
                 {1.0f, 0.98f, 0.85f, 1}, {1.0f, 0.82f, 0.45f, 1});
    b.moon = Disc(scene, b.pivot, "Moon Disc", -up, options.radius, options.radius * options.moonSize,
                  {0.92f, 0.94f, 0.98f, 1}, {0.72f, 0.76f, 0.84f, 1});
    return b;
}

}  // namespace emberloft
