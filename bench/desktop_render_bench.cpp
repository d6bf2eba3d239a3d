// The desktop renderer: working out what a camera draws, whole frames of a field of
// chunk-sized meshes in a 1280 x 720 window (SDL's offscreen driver when there is no
// X display; Mesa's software GL either way), one chunk re-upload, and start-up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/core/Log.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/RenderList.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneObject.h"

using namespace emberloft;

namespace {

/// A chunk's worth of surface: 10 x 10 columns of rolling ground, the up face of each
/// column and the side faces down to the neighbours (about 250 quads, like a meshed chunk).
void FillChunkMesh(Mesh& mesh, int cx, int cz) {
    // Takes world columns, not chunk-local ones, so two chunks compute the same height for a
    // shared border. The waves add at most 5 either way, which keeps the ground between 15 and 25.
    auto height = [](int x, int z) { return 20 + static_cast<int>(std::lround(3 * std::sin(x * 0.3) + 2 * std::cos(z * 0.25))); };
    std::vector<Vector3> v;
    std::vector<int> t;
    std::vector<Vector2> uv;
    // Corners go in winding order and are split into triangles a-b-c and a-c-d. n is read before
    // the insert, so the indices point at the four new vertices. The tile row counts down from the
    // top of the texture: row 13 spans v from 46/60 to 47/60.
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d, int col, int row) {
        int n = static_cast<int>(v.size());
        v.insert(v.end(), {a, b, c, d});
        t.insert(t.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
        const float ts = 1.0f / 60.0f, L = col * ts, B = (59 - row) * ts;
        uv.insert(uv.end(), {{L + ts, B}, {L + ts, B + ts}, {L, B + ts}, {L, B}});
    };
    for (int lz = 0; lz < 10; ++lz)
        for (int lx = 0; lx < 10; ++lx) {
            int h = height(cx + lx, cz + lz);
            float x = static_cast<float>(lx), z = static_cast<float>(lz), y = static_cast<float>(h);
            quad({x - .5f, y + .5f, z + .5f}, {x + .5f, y + .5f, z + .5f}, {x + .5f, y + .5f, z - .5f}, {x - .5f, y + .5f, z - .5f}, 0, 13);
            // One face for each level by which this column stands above its +x neighbour: with h =
            // 22 and a neighbour at 20, yy takes 21 and 22. A neighbour of equal or greater height
            // gives none.
            for (int yy = height(cx + lx + 1, cz + lz) + 1; yy <= h; ++yy) {
                float fy = static_cast<float>(yy);
                quad({x + .5f, fy - .5f, z - .5f}, {x + .5f, fy + .5f, z - .5f}, {x + .5f, fy + .5f, z + .5f}, {x + .5f, fy - .5f, z + .5f}, 3, 13);
            }
            for (int yy = height(cx + lx, cz + lz - 1) + 1; yy <= h; ++yy) {
                float fy = static_cast<float>(yy);
                quad({x - .5f, fy - .5f, z - .5f}, {x - .5f, fy + .5f, z - .5f}, {x + .5f, fy + .5f, z - .5f}, {x + .5f, fy - .5f, z - .5f}, 4, 13);
            }
        }
    // The lists are moved away here, and the normals are derived from what the mesh now holds, so
    // this order matters.
    mesh.Set(std::move(v), std::move(t), std::move(uv));
    mesh.RecomputeNormals();
}

// Returns null when the atlas can't be loaded or decoded; BuildField then leaves the material
// without a texture and carries on.
std::shared_ptr<Texture> Atlas() {
    auto bytes = Resources::LoadBytes("atlas.png");
    auto t = bytes ? Texture::Decode(*bytes, "atlas.png") : nullptr;
    if (t) t->mipLevels = 4;
    return t;
}

/// side x side chunks around the origin, a sun, torches every few chunks, and the camera
/// at the player's height looking across them.
std::vector<MeshRenderer*> BuildField(Scene& scene, int side) {
    auto material = std::make_shared<Material>();
    material->texture = Atlas();
    std::vector<MeshRenderer*> out;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            // Integer halving centres an odd side on the origin: side 15 gives -70 to 70, side 1
            // gives just 0.
            int cx = (i - side / 2) * 10, cz = (j - side / 2) * 10;
            SceneObject* o = scene.CreateObject("Chunk");
            o->SetPosition({static_cast<float>(cx), 0, static_cast<float>(cz)});
            auto* r = o->CreateComponent<MeshRenderer>();
            r->material = material;
            // The vertices stay chunk-local, since the object's position already places them; cx
            // and cz only choose the heights.
            FillChunkMesh(*r->mesh, cx, cz);
            out.push_back(r);
            // Picks every third diagonal, which is 75 of the 225 chunks at side 15.
            if ((i + j) % 3 == 0) {
                SceneObject* torch = scene.CreateObject("Torch", o);
                torch->SetLocalPosition({5, 24, 5});
                auto* l = torch->CreateComponent<Light>();
                l->type = LightType::Point;
                l->intensity = 2;
                l->range = 9;
            }
        }
    SceneObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({0, 25, 0});
    cam->SetEulerAngles({15, 30, 0});
    // At side 15 the farthest corner is about 112 units away, inside the far plane, so chunks are
    // not lost to distance.
    cam->CreateComponent<Camera>()->farClipPlane = 150;
    scene.CreateObject("Sun")->CreateComponent<Light>();
    RenderSettings::fogStart() = 60;
    return out;
}

std::unique_ptr<Host> Window() {
    const char* display = std::getenv("DISPLAY");
    // Must come before the host is created to have an effect. The final 0 keeps a driver already
    // chosen in the environment.
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetConsoleLevel(LogLevel::Warning);
    DesktopOptions o;
    // Waiting for the display's refresh would otherwise be counted as frame time.
    o.vsync = false;
    o.frameCap = 0;
    return CreateDesktopHost(o);
}

void BM_RenderListBuild(benchmark::State& state) {
    HeadlessHost host;
    host.KeepFrameTimes(false);
    BuildField(host.scene(), static_cast<int>(state.range(0)));
    RenderList list;
    // BuildField has just made the main camera; the result is dereferenced without a check.
    Camera* cam = Camera::main();
    for (auto _ : state) {
        list.Build(host.scene(), *cam);
        benchmark::DoNotOptimize(list.items().data());
    }
    state.counters["drawn"] = static_cast<double>(list.items().size());
    state.counters["culled"] = list.culled();
}
BENCHMARK(BM_RenderListBuild)->Arg(5)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_DesktopFrame(benchmark::State& state) {
    auto host = Window();
    if (!host) {
        state.SkipWithError("no display");
        // SkipWithError only marks the run as failed; the return is what keeps the null host from
        // being used.
        return;
    }
    host->KeepFrameTimes(false);
    BuildField(host->scene(), static_cast<int>(state.range(0)));
    host->RunFrame();  // uploads everything once
    for (auto _ : state) host->RunFrame();
    // The counters describe the last frame, not a sum; nothing here moves the camera or the field
    // between frames.
    const RenderStats& s = static_cast<DesktopHost*>(host.get())->gl().stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
}
BENCHMARK(BM_DesktopFrame)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_ChunkReupload(benchmark::State& state) {
    auto host = Window();
    if (!host) {
        state.SkipWithError("no display");
        return;
    }
    host->KeepFrameTimes(false);
    auto chunks = BuildField(host->scene(), 1);
    auto* desk = static_cast<DesktopHost*>(host.get());
    host->RunFrame();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        chunks[0]->mesh->RecomputeNormals();  // a rebuild: new version, same size
        int w = 0, h = 0;
        // The time covers the normals and the whole capture, not the upload alone; the byte
        // counter is what isolates the upload.
        benchmark::DoNotOptimize(desk->CaptureFrame(w, h).data());
        bytes = desk->gl().stats().lastMeshUploadBytes;
    }
    state.counters["bytesPerRebuild"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ChunkReupload)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        // The host lives for one iteration, so its destruction is timed too, along with decoding
        // the atlas and building 225 chunk meshes.
        auto host = Window();
        if (!host) {
            state.SkipWithError("no display");
            return;
        }
        BuildField(host->scene(), 15);
        host->RunFrame();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
