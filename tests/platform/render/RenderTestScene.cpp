/*
 * Builds the test world from a fixed height formula, so every run gives the same terrain. Each
 * chunk gathers ground, water and plant geometry in separate buffers, because each kind needs its
 * own material, and hands them to the meshes once all its cells are done. AddFace supplies the
 * cube faces and the water surface, while the plant cards are written out by hand. Fog and ambient
 * light go into RenderSettings rather than into the scene or the returned struct.
 */
#include "platform/render/RenderTestScene.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/store/PngCodec.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace emberloft::test {

std::shared_ptr<Texture> LoadAssetTexture(const std::string& file, int mipLevels) {
    auto px = PngCodec::Load(std::string(EMBERLOFT_BINARY_DIR) + "/assets/" + file);
    if (px.empty()) return nullptr;
    auto t = std::make_shared<Texture>(px.width, px.height);
    t->name = file;
    t->pixels() = px.rgba;
    t->mipLevels = mipLevels;
    // Comes last, once the pixels written through the reference and the mip count are both in
    // place.
    t->MarkChanged();
    return t;
}

// Adds four vertices, four uvs and six indices per call, so v and uv stay the same length. Faces
// share no vertices, which keeps normals flat and gives each face its own tile. The position c is
// the centre of the cell, not its corner.
void AddFace(Mesh&, std::vector<Vector3>& v, std::vector<int>& t, std::vector<Vector2>& uv, int face,
             const Vector3& c, int col, int row) {
    const float h = 0.5f;
    // Each row is wound so that the cross product of its first two edges points out of the cube.
    // Swapping corners would turn the face round and also break the match with the uv order below.
    static const float corners[6][4][3] = {
        {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},      // up
        {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},  // down
        {{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}},      // north
        {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},      // east
        {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},  // south
        {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}},  // west
    };
    // Taken before the corners are pushed, so the indices point at this face's own vertices: the
    // second face gets 4, 5, 6, 4, 6, 7.
    int n = static_cast<int>(v.size());
    for (auto& k : corners[face]) v.push_back(c + Vector3(k[0], k[1], k[2]) * h);
    for (int i : {0, 1, 2, 0, 2, 3}) t.push_back(n + i);
    // The atlas is 60 by 60 tiles with rows counted from the top, while v grows upward, hence 59 -
    // row. Tile (0, 2) covers u 0 to 1/60 and v 57/60 to 58/60.
    const float ts = 1.0f / 60.0f, L = static_cast<float>(col) * ts, B = static_cast<float>(59 - row) * ts;
    uv.insert(uv.end(), {{L + ts, B}, {L + ts, B + ts}, {L, B + ts}, {L, B}});
}

namespace {
// A pure function of world cell coordinates, so neighbouring chunks agree on their shared border.
// Heights stay about 7 to 15; cell (0, 0) gives 11 + round(1.08) = 12.
int HeightAt(int x, int z) {
    return 11 + static_cast<int>(std::lround(2.5 * std::sin(x * 0.35) + 2.0 * std::cos(z * 0.3 + 1.0)));
}
}  // namespace

TestWorld BuildTestWorld(Scene& scene) {
    TestWorld w;
    auto atlas = LoadAssetTexture("atlas.png", 4);
    auto waterTex = LoadAssetTexture("water.png", 4);
    // Fog and the camera background use the same colour, so ground that fades out blends into the
    // sky.
    RenderSettings::fogTint() = w.sky;
    RenderSettings::fogStart() = 40;
    RenderSettings::ambientTint() = {0.85f, 0.85f, 0.85f, 1};
    RenderSettings::ambientStrength() = 0.55f;

    auto ground = std::make_shared<Material>();
    ground->name = "ground";
    ground->texture = atlas;
    auto plants = std::make_shared<Material>();
    plants->name = "plants";
    plants->shader = ShaderKind::Cutout;
    plants->texture = atlas;
    auto water = std::make_shared<Material>();
    water->name = "water";
    water->shader = ShaderKind::Water;
    water->texture = waterTex;
    water->renderQueue = 3000;

    const int waterLevel = 10;
    // Three steps each way give nine chunks, with cells running from -15 to 14 on both axes.
    for (int cz = -15; cz < 15; cz += 10)
        for (int cx = -15; cx < 15; cx += 10) {
            SceneObject* o = scene.CreateObject("Chunk " + std::to_string(cx) + "," + std::to_string(cz));
            o->SetPosition({static_cast<float>(cx), 0, static_cast<float>(cz)});
            auto* r = o->CreateComponent<MeshRenderer>();
            r->material = ground;
            std::vector<Vector3> v;
            std::vector<int> t;
            std::vector<Vector2> uv;
            std::vector<Vector3> wv, pv;
            std::vector<int> wt, pt;
            std::vector<Vector2> wuv, puv;
            for (int lz = 0; lz < 10; ++lz)
                for (int lx = 0; lx < 10; ++lx) {
                    // Heights are looked up by world cell, but vertices use the local lx and lz,
                    // since the chunk object carries the offset.
                    int x = cx + lx, z = cz + lz, h = HeightAt(x, z);
                    for (int y = std::max(0, h - 3); y <= h; ++y) {
                        Vector3 cell(static_cast<float>(lx), static_cast<float>(y), static_cast<float>(lz));
                        bool top = y == h;
                        // Grass strip (0, 2): up, down, then the four sides.
                        if (top) AddFace(*r->mesh, v, t, uv, 0, cell, 0, 2);
                        // The order north, east, south, west matches faces 2 to 5 of AddFace, so 2
                        // + s picks the right one. A side is added only where the neighbouring
                        // column is lower: with h 12 beside 11, the cell at y 12 gets that side
                        // and the one at y 11 does not.
                        const int nx[4] = {0, 1, 0, -1}, nz[4] = {1, 0, -1, 0};
                        for (int s = 0; s < 4; ++s)
                            if (HeightAt(x + nx[s], z + nz[s]) < y) AddFace(*r->mesh, v, t, uv, 2 + s, cell, top ? 2 + s : 1, 2);
                    }
                    if (h < waterLevel) {
                        // The face sits half a cell above this centre, at 10.3, just under the
                        // 10.5 top of a shore cell of height 10.
                        Vector3 cell(static_cast<float>(lx), static_cast<float>(waterLevel) - 0.2f, static_cast<float>(lz));
                        AddFace(*r->mesh, wv, wt, wuv, 0, cell, 0, 11);
                    } else if ((x * 7 + z * 13) % 9 == 0) {
                        // A plant card pair on some grass.
                        Vector3 cell(static_cast<float>(lx), static_cast<float>(h + 1), static_cast<float>(lz));
                        int n = static_cast<int>(pv.size());
                        // Two cards lie in the same plane with opposite winding, so one faces each
                        // way. They keep separate vertices because shared ones would average two
                        // opposite normals.
                        for (auto& p : {Vector3(0.5f, -0.5f, 0), Vector3(0.5f, 0.5f, 0), Vector3(-0.5f, 0.5f, 0), Vector3(-0.5f, -0.5f, 0),
                                        Vector3(-0.5f, -0.5f, 0), Vector3(-0.5f, 0.5f, 0), Vector3(0.5f, 0.5f, 0), Vector3(0.5f, -0.5f, 0)})
                            pv.push_back(cell + p);
                        for (int i : {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}) pt.push_back(n + i);
                        const float ts = 1.0f / 60.0f, L = 1 * ts, B = (59 - 14) * ts;
                        // Run twice to give all eight vertices a uv. The second card's corners are
                        // mirrored in x, so the tile reads the same way round from both sides.
                        for (int k = 0; k < 2; ++k) puv.insert(puv.end(), {{L + ts, B}, {L + ts, B + ts}, {L, B + ts}, {L, B}});
                    }
                }
            r->mesh->name = o->name();
            r->mesh->Set(std::move(v), std::move(t), std::move(uv));
            // Must follow Set, since the normals are worked out from the vertices and triangles
            // just stored.
            r->mesh->RecomputeNormals();
            w.chunks.push_back(o);
            if (!wv.empty()) {
                SceneObject* wo = scene.CreateObject("Water", o);
                auto* wr = wo->CreateComponent<MeshRenderer>();
                wr->material = water;
                wr->mesh->Set(std::move(wv), std::move(wt), std::move(wuv));
                wr->mesh->RecomputeNormals();
                // Overwritten by each chunk that has water, so it ends up as the last one built
                // and stays null if no column is below the water level.
                w.water = wo;
            }
            if (!pv.empty()) {
                SceneObject* po = scene.CreateObject("Plants", o);
                auto* pr = po->CreateComponent<MeshRenderer>();
                pr->material = plants;
                pr->mesh->Set(std::move(pv), std::move(pt), std::move(puv));
                pr->mesh->RecomputeNormals();
            }
        }

    w.camera = scene.CreateObject("Main Camera");
    w.camera->SetTag("MainCamera");
    // South of the terrain, which starts at z -15.5, and pitched down 22 degrees: the view centre
    // meets ground of height 11 about 27 units ahead, near z 3.
    w.camera->SetPosition({0, 22, -24});
    w.camera->SetEulerAngles({22, 0, 0});
    auto* cam = w.camera->CreateComponent<Camera>();
    cam->backgroundColor = w.sky;
    cam->farClipPlane = 90;

    w.sun = scene.CreateObject("Sun");
    w.sun->SetEulerAngles({50, -30, 0});
    w.sun->CreateComponent<Light>()->intensity = 0.8f;
    return w;
}

}  // namespace emberloft::test
