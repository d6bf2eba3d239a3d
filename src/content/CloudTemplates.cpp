/*
 * Generates blocky cloud meshes in code and registers them as templates, then sets up the cloud
 * field around a player. Shape decides which grid cells are filled, PuffMesh turns the exposed
 * cell faces into a shaded mesh, and Register wraps each shape in an ordinary and a darker rain
 * template. Register must run before BuildCloudField, which loads those templates by path and
 * hands them to the World and a new CloudController.
 */
#include "content/CloudTemplates.h"

#include <array>
#include <memory>
#include <string>

#include "platform/core/HostContext.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "world/CloudController.h"
#include "world/Cloud.h"
#include "world/World.h"
#include "worldgen/CloudGen.h"

namespace emberloft {

namespace {

// A puff is a grid of cubes, 2.5 units each: a flat base with a rounder middle.
constexpr int kW = 12, kH = 4, kD = 8;
// A full grid therefore measures 30 by 10 by 20 units.
constexpr float kCube = 2.5f;
using Grid = std::array<std::array<std::array<bool, kD>, kH>, kW>;

// Filled cells of shape `shape`: an ellipse per layer, narrower higher up, with lumps
// that differ by shape (a fixed pattern, so every run draws the same sky).
Grid Shape(int shape) {
    Grid g{};
    const float cx = (kW - 1) * 0.5f, cz = (kD - 1) * 0.5f;
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y)
            for (int z = 0; z < kD; ++z) {
                // The radii shrink from 6 by 4 cells at the base to 2.7 by 1.6 in layer 3. They
                // must stay above zero: with kH at 6 the z radius would reach 0 in layer 5 and be
                // divided by.
                const float rx = (6.0f - 1.1f * float(y)) * (shape == 1 ? 0.8f : 1.0f);
                const float rz = 4.0f - 0.8f * float(y);
                // The remainder less 2 runs from -2 to 2, so lump runs from -0.35 to 0.35. For x
                // 1, z 1, y 0 and shape 0, 20 % 5 is 0, lump is -0.35 and the cell is filled only
                // up to 0.65.
                const float lump = 0.35f * float(((x * 7 + z * 13 + y * 5 + shape * 11) % 5) - 2) / 2.0f;
                const float ox = shape == 2 ? 1.5f * float(y) : 0.0f;  // leaning
                const float dx = (float(x) - cx - ox) / rx, dz = (float(z) - cz) / rz;
                g[std::size_t(x)][std::size_t(y)][std::size_t(z)] = dx * dx + dz * dz <= 1.0f + lump;
            }
    return g;
}

// Cells outside the grid count as empty, so cubes on the border get their outer faces and callers
// needn't check the range.
bool Filled(const Grid& g, int x, int y, int z) {
    if (x < 0 || y < 0 || z < 0 || x >= kW || y >= kH || z >= kD) return false;
    return g[std::size_t(x)][std::size_t(y)][std::size_t(z)];
}

// The outer faces of the grid, shaded by facing (light on top, grey below), centred.
std::shared_ptr<Mesh> PuffMesh(int shape, float brightness) {
    const Grid g = Shape(shape);
    std::vector<Vector3> v;
    std::vector<int> t;
    std::vector<Color> c;
    std::vector<Vector2> uv;
    struct Face {
        int dx, dy, dz;
        float shade;
        Vector3 corners[4];
    };
    // Corners of the unit cube's faces, clockwise seen from outside.
    const Face faces[] = {
        {0, 1, 0, 1.0f, {{0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}}},
        {0, -1, 0, 0.85f, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
        {0, 0, 1, 0.88f, {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}},
        {1, 0, 0, 0.92f, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
        {0, 0, -1, 0.86f, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
        {-1, 0, 0, 0.9f, {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}},
    };
    const Vector3 centre(kW * kCube * 0.5f, 0.0f, kD * kCube * 0.5f);
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y)
            for (int z = 0; z < kD; ++z) {
                if (!Filled(g, x, y, z)) continue;
                for (const Face& f : faces) {
                    // A face shared by two filled cubes can't be seen and is left out of both.
                    if (Filled(g, x + f.dx, y + f.dy, z + f.dz)) continue;
                    // Each face gets four vertices of its own, since cubes sharing corners would
                    // have to share shade and normal too. n is the index of the first.
                    const int n = int(v.size());
                    for (const Vector3& k : f.corners) {
                        // Only x and z are centred; y starts at 0. The first corner of cell (0, 0,
                        // 0) lies at (-15, 0, -10), so a cloud's position is the middle of its
                        // underside.
                        v.push_back((Vector3(float(x), float(y), float(z)) + k) * kCube - centre);
                        uv.emplace_back(0.5f, 0.5f);
                        const float s = f.shade * brightness;
                        // Blue is lifted by 2 percent and capped at 1: a shade of 0.85 gives
                        // 0.867, while the full white of the top stays 1.
                        c.push_back(Color{s, s, s * 1.02f > 1.0f ? 1.0f : s * 1.02f, 1.0f});
                    }
                    // Two triangles over the corners 0, 1, 2 and 0, 2, 3 keep the winding of the
                    // face table.
                    t.insert(t.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
                }
            }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Cloud";
    mesh->Set(std::move(v), std::move(t), std::move(uv));
    mesh->SetColors(std::move(c));
    mesh->RecomputeNormals();
    return mesh;
}

std::shared_ptr<Material> CloudMaterial(const char* name, float alpha) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->shader = ShaderKind::Transparent;
    m->color = Color{1, 1, 1, alpha};
    // Clouds sit far off: fog would grey them into the sky's colour.
    m->fog = false;
    // Above the 3000 of the water material in ChunkTemplates.cpp, so clouds sort after water.
    m->renderQueue = 3050;
    return m;
}

std::string OrdinaryPath(int i) { return "Objects/Cloud" + std::to_string(i); }
std::string RainPath(int i) { return "Objects/RainCloud" + std::to_string(i); }

}  // namespace

void CloudTemplates::Register() {
    const auto white = CloudMaterial("Cloud", 0.92f);
    const auto grey = CloudMaterial("Rain Cloud", 0.95f);
    for (int i = 0; i < shapes; ++i) {
        // Meshes and materials are built once per registration and shared by every cloud made from
        // the template; changing one through a single cloud would change them all.
        const auto puff = PuffMesh(i, 1.0f);
        const auto dark = PuffMesh(i, 0.65f);
        Resources::RegisterTemplate(OrdinaryPath(i), [puff, white](SceneObject& root) {
            auto* r = root.CreateComponent<MeshRenderer>();
            r->mesh = puff;
            r->material = white;
        });
        Resources::RegisterTemplate(RainPath(i), [dark, grey](SceneObject& root) {
            auto* r = root.CreateComponent<MeshRenderer>();
            r->mesh = dark;
            r->material = grey;
            // The rain falls from the cloud's underside.
            if (SceneObject* rain = Instantiate("Particles/Rain", &root)) rain->SetLocalPosition(Vector3(0, -0.5f, 0));
        });
    }
    const auto voxel = CloudMaterial("Voxel Cloud", 0.9f);
    Resources::RegisterTemplate(voxelCloudPath, [voxel](SceneObject& root) {
        auto* r = root.CreateComponent<MeshRenderer>();
        r->material = voxel;
        // No mesh is assigned here, unlike the puffs: the renderer's own mesh is only named, so
        // voxel clouds don't share one.
        r->mesh->name = "Voxel Cloud";
        root.CreateComponent<VmVoxel::Cloud>();
    });
}

std::vector<Template> CloudTemplates::Ordinary() {
    std::vector<Template> out;
    for (int i = 0; i < shapes; ++i) out.push_back(Resources::LoadTemplate(OrdinaryPath(i)));
    return out;
}

std::vector<Template> CloudTemplates::Rain() {
    std::vector<Template> out;
    for (int i = 0; i < shapes; ++i) out.push_back(Resources::LoadTemplate(RainPath(i)));
    return out;
}

CloudController* CloudTemplates::BuildCloudField(SceneObject& player, World& world) {
    world.cloudTemplate = Resources::LoadTemplate(voxelCloudPath);
    // The World keeps only the address of the context's generator, so that context must outlive
    // its use.
    world.cloudGenerator = &HostContext::Current().Part<CloudGen>();
    SceneObject* o = player.scene()->CreateObject("Clouds");
    auto* clouds = o->CreateComponent<CloudController>();
    clouds->cloudTemplates = Ordinary();
    clouds->rainCloudTemplates = Rain();
    clouds->playerTran = &player;
    return clouds;
}

}  // namespace emberloft
