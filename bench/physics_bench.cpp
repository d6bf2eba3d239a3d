// Costs of the physics layer on chunk-like geometry: rebuilding a chunk's collision
// mesh (our grid shape, and a Bullet BVH mesh for comparison), ray casts over a
// loaded area, and a character step.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "platform/core/Noise.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"

using namespace emberloft;

namespace {

struct MeshLists {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
        const int n = int(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        triangles.insert(triangles.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
    }
};

int Height(int x, int z) { return 6 + int(Noise::Perlin(x * 0.45f + 100.0f, z * 0.45f + 100.0f) * 16.0f); }

// The collision mesh of a 10 x 10 column chunk of rolling terrain, in chunk-local
// coordinates: top faces, and the sides that face lower neighbours (also across the
// chunk border), about 1,200 triangles.
MeshLists ChunkMesh(int cx, int cz) {
    MeshLists m;
    for (int x = 0; x < 10; ++x) {
        for (int z = 0; z < 10; ++z) {
            const int h = Height(cx + x, cz + z);
            const float fx = float(x), fz = float(z), top = float(h) + 0.5f;
            m.Quad({fx - 0.5f, top, fz + 0.5f}, {fx + 0.5f, top, fz + 0.5f}, {fx + 0.5f, top, fz - 0.5f},
                   {fx - 0.5f, top, fz - 0.5f});
            struct Side {
                int dx, dz;
            };
            for (const Side s : {Side{1, 0}, Side{-1, 0}, Side{0, 1}, Side{0, -1}}) {
                const int n = Height(cx + x + s.dx, cz + z + s.dz);
                for (int y = n + 1; y <= h; ++y) {
                    const float lo = float(y) - 0.5f, hi = float(y) + 0.5f;
                    if (s.dx == 1)
                        m.Quad({fx + 0.5f, lo, fz - 0.5f}, {fx + 0.5f, hi, fz - 0.5f}, {fx + 0.5f, hi, fz + 0.5f},
                               {fx + 0.5f, lo, fz + 0.5f});
                    else if (s.dx == -1)
                        m.Quad({fx - 0.5f, lo, fz + 0.5f}, {fx - 0.5f, hi, fz + 0.5f}, {fx - 0.5f, hi, fz - 0.5f},
                               {fx - 0.5f, lo, fz - 0.5f});
                    else if (s.dz == 1)
                        m.Quad({fx + 0.5f, lo, fz + 0.5f}, {fx + 0.5f, hi, fz + 0.5f}, {fx - 0.5f, hi, fz + 0.5f},
                               {fx - 0.5f, lo, fz + 0.5f});
                    else
                        m.Quad({fx - 0.5f, lo, fz - 0.5f}, {fx - 0.5f, hi, fz - 0.5f}, {fx + 0.5f, hi, fz - 0.5f},
                               {fx + 0.5f, lo, fz - 0.5f});
                }
            }
        }
    }
    return m;
}

// 3 x 3 chunks around the origin chunk.
struct LoadedArea {
    HeadlessHost host;
    std::vector<MeshCollider*> chunks;
    LoadedArea() {
        host.KeepFrameTimes(false);
        for (int i = -1; i <= 1; ++i) {
            for (int k = -1; k <= 1; ++k) {
                SceneObject* o = host.scene().CreateObject("chunk");
                o->SetPosition({float(i * 10), 0, float(k * 10)});
                auto* c = o->CreateComponent<MeshCollider>();
                const MeshLists m = ChunkMesh(i * 10, k * 10);
                c->SetMesh(m.vertices, m.triangles);
                chunks.push_back(c);
            }
        }
        Physics::PushTransforms();
    }
};

}  // namespace

// Our path: the grid shape rebuilt in place, then the world brought up to date.
static void BM_ChunkColliderRebuild(benchmark::State& state) {
    LoadedArea area;
    const MeshLists m = ChunkMesh(0, 0);
    MeshCollider* c = area.chunks[4];
    for (auto _ : state) {
        c->SetMesh(m.vertices, m.triangles);
        Physics::PushTransforms();
    }
    state.counters["triangles"] = double(m.triangles.size() / 3);
}
BENCHMARK(BM_ChunkColliderRebuild)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The usual Bullet path, for comparison: a fresh BVH triangle mesh over copied arrays.
static void BM_ChunkColliderRebuildBvh(benchmark::State& state) {
    const MeshLists m = ChunkMesh(0, 0);
    for (auto _ : state) {
        // The index array only references these: they must outlive the shape.
        std::vector<btVector3> verts(m.vertices.size());
        for (std::size_t i = 0; i < verts.size(); ++i)
            verts[i] = btVector3(m.vertices[i].x, m.vertices[i].y, m.vertices[i].z);
        std::vector<int> tris = m.triangles;
        btTriangleIndexVertexArray array(int(tris.size() / 3), tris.data(), 3 * sizeof(int), int(verts.size()),
                                         &verts[0][0], sizeof(btVector3));
        btBvhTriangleMeshShape shape(&array, true, true);
        benchmark::DoNotOptimize(&shape);
    }
    state.counters["triangles"] = double(m.triangles.size() / 3);
}
BENCHMARK(BM_ChunkColliderRebuildBvh)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The aiming ray: 8 units from head height in a spread of directions.
static void BM_RaycastAll8Units(benchmark::State& state) {
    LoadedArea area;
    Random::Seed(5);
    std::vector<Ray> rays;
    for (int i = 0; i < 256; ++i) {
        const float x = Random::Range(-12, 22), z = Random::Range(-12, 22);
        const Vector3 origin(x, float(Height(int(x), int(z))) + 2.3f, z);
        const Vector3 dir = Math::Normalized({Random::Range(-1, 1), Random::Range(-1, 0.3f), Random::Range(-1, 1)});
        rays.push_back({origin, dir});
    }
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        hits += Physics::RaycastAll(rays[i++ & 255], 8.0f).size();
    }
    state.counters["hits/ray"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaycastAll8Units)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The support test: straight down without a length limit.
static void BM_RaycastDownUnlimited(benchmark::State& state) {
    LoadedArea area;
    Random::Seed(6);
    std::vector<Vector3> origins;
    for (int i = 0; i < 256; ++i) origins.push_back({Random::Range(-12, 22), 30, Random::Range(-12, 22)});
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Physics::Raycast(origins[i++ & 255], Vec3::down));
}
BENCHMARK(BM_RaycastDownUnlimited)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// One walking step of a character body over the terrain (ground held, stepping up).
static void BM_CharacterWalkStep(benchmark::State& state) {
    LoadedArea area;
    Time::deltaTime() = Time::fixedDeltaTime();
    SceneObject* o = area.host.scene().CreateObject("walker");
    auto* cc = o->CreateComponent<CharacterBody>();
    auto reset = [&] { o->SetPosition({4, float(Height(4, 4)) + 1.6f, 4}); };
    reset();
    int n = 0;
    for (auto _ : state) {
        // Walk in a circle so it keeps meeting new ground; restart now and then.
        const float a = float(n++) * 0.01f;
        cc->Move(Vector3(std::cos(a) * 0.1f, -0.2f, std::sin(a) * 0.1f));
        if ((n & 1023) == 0) reset();
    }
}
BENCHMARK(BM_CharacterWalkStep)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// What every query pays first: bringing many loaded chunk colliders (and a few
// moving characters) up to date when one of the characters has just moved.
static void BM_SyncManyChunks(benchmark::State& state) {
    HeadlessHost host;
    host.KeepFrameTimes(false);
    const MeshLists m = ChunkMesh(0, 0);
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject* o = host.scene().CreateObject("chunk");
        o->SetPosition({float(i % 30) * 10, 0, float(i / 30) * 10});
        o->CreateComponent<MeshCollider>()->SetMesh(m.vertices, m.triangles);
    }
    std::vector<SceneObject*> walkers;
    for (int i = 0; i < 20; ++i) {
        SceneObject* o = host.scene().CreateObject("walker");
        o->SetPosition({float(i) * 3, 30, 5});
        o->CreateComponent<CharacterBody>();
        walkers.push_back(o);
    }
    Physics::PushTransforms();
    int n = 0;
    for (auto _ : state) {
        walkers[n++ % 20]->Translate({0.01f, 0, 0});
        Physics::PushTransforms();
    }
}
BENCHMARK(BM_SyncManyChunks)->Arg(100)->Arg(700)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
