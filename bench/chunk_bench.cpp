// The immediate chunk rebuild, as after a player's block write: meshing a chunk
// filled like generated terrain, publishing the render mesh and the collider;
// and the two halves on their own.
// The centre chunk of a 3 x 3 block of chunks is rebuilt, so its borders cull
// against loaded neighbours as they do in play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "blocks/BlockCrabGrass.h"
#include "blocks/BlockGrass.h"
#include "blocks/BlockRockyEarth.h"
#include "blocks/BlockSand.h"
#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/MeshData.h"
#include "world/World.h"

using namespace emberloft;

namespace {

// Rolling ground around y = 25 that continues across chunk borders.
int GroundHeight(int wx, int wz) {
    const double h = 24.0 + 3.0 * std::sin(wx * 1.3) + 2.5 * std::cos(wz * 1.1) + 1.5 * std::sin((wx - wz) * 2.1);
    return static_cast<int>(std::lround(h));
}

void FillLikeTerrain(VmVoxel::Chunk& c, bool plants) {
    for (int x = 0; x < VmVoxel::Chunk::chunkSizeX; ++x) {
        for (int z = 0; z < VmVoxel::Chunk::chunkSizeZ; ++z) {
            const int top = GroundHeight(c.worldPos.x + x, c.worldPos.z + z);
            for (int y = 0; y <= top; ++y) {
                std::shared_ptr<Block> b;
                if (y == top)
                    b = std::make_shared<BlockGrass>();
                else if (y > top - 3)
                    b = std::make_shared<BlockSand>();
                else if (y > 8)
                    b = std::make_shared<BlockRockyEarth>();
                else
                    b = std::make_shared<Block>();
                c.StoreCell(x, y, z, std::move(b));
            }
            int bound = top;
            if (plants && (x * 7 + z * 3) % 9 == 0 && top + 1 < VmVoxel::Chunk::chunkSizeY) {
                c.StoreCell(x, top + 1, z, std::make_shared<BlockCrabGrass>());
                bound = top + 1;
            }
            c.BlockHeights[x][z] = bound;
            c.maxHeight = std::max(c.maxHeight, bound);
        }
    }
}

struct Scene3x3 {
    HeadlessHost host;
    World* world = nullptr;
    VmVoxel::Chunk* centre = nullptr;
    int blocks = 0;

    /// With bare chunks (no render mesh, no collider) a rebuild is meshing alone:
    /// the chunk's own loop, routing and border lookups, with nothing to publish to.
    explicit Scene3x3(bool plants, bool bare = false) {
        host.KeepFrameTimes(false);
        world = host.scene().CreateObject("World")->CreateComponent<World>();
        if (bare)
            world->chunkTemplate = {"Bench/BareChunk", [](SceneObject& o) { o.CreateComponent<VmVoxel::Chunk>(); }};
        for (int cx = -1; cx <= 1; ++cx)
            for (int cz = -1; cz <= 1; ++cz) {
                VmVoxel::Chunk* c = world->CreateChunk(cx * 10, 0, cz * 10);
                FillLikeTerrain(*c, plants);
                if (cx == 0 && cz == 0) centre = c;
            }
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z)
                for (int y = 0; y <= centre->BlockHeights[x][z]; ++y) blocks += centre->blocks[x][y][z] ? 1 : 0;
    }
};

void Report(benchmark::State& state, Scene3x3& s) {
    const Mesh& m = *s.centre->FindComponent<MeshRenderer>()->mesh;
    state.counters["blocks"] = s.blocks;
    state.counters["quads"] = static_cast<double>(m.vertices().size() / 4);
    state.counters["colliderTris"] = static_cast<double>(s.centre->FindComponent<MeshCollider>()->TriangleCount());
}

// The whole immediate path: meshing, render mesh (with normals) and collider.
void BM_ChunkRebuildFromUser(benchmark::State& state) {
    Scene3x3 s(false);
    for (auto _ : state) s.centre->UpdateChunkFromUser();
    Report(state, s);
}
BENCHMARK(BM_ChunkRebuildFromUser)->Unit(benchmark::kMicrosecond);

// The same with a few plants, which bring the non-walkable sub-mesh and its collider.
void BM_ChunkRebuildFromUserWithPlants(benchmark::State& state) {
    Scene3x3 s(true);
    for (auto _ : state) s.centre->UpdateChunkFromUser();
    Report(state, s);
}
BENCHMARK(BM_ChunkRebuildFromUserWithPlants)->Unit(benchmark::kMicrosecond);

// Where the time goes: the same rebuild of bare chunks is the meshing alone.
void BM_ChunkMeshingOnly(benchmark::State& state) {
    Scene3x3 s(false, true);
    for (auto _ : state) s.centre->UpdateChunkFromUser();
    state.counters["blocks"] = s.blocks;
}
BENCHMARK(BM_ChunkMeshingOnly)->Unit(benchmark::kMicrosecond);

// Publishing alone: render mesh with normals, then the collider. The lists are
// copied afresh (untimed) each time, since publishing may take them over.
void BM_ChunkPublishOnly(benchmark::State& state) {
    Scene3x3 s(false);
    s.centre->UpdateChunkFromUser();
    const Mesh& m = *s.centre->FindComponent<MeshRenderer>()->mesh;
    MeshData src;
    src.vertices = m.vertices();
    src.triangles = m.triangles();
    src.uv = m.uv();
    src.normals = m.normals();
    src.colliderVertices = m.vertices();
    src.colliderTriangles = m.triangles();
    MeshData empty;
    for (auto _ : state) {
        state.PauseTiming();
        MeshData d = src;
        state.ResumeTiming();
        s.centre->RenderMesh(d, empty, false);
    }
    Report(state, s);
}
BENCHMARK(BM_ChunkPublishOnly)->Unit(benchmark::kMicrosecond);

// Packing a published mesh (done in the chunk's next frame, off the rebuild, and only
// where no GPU took the lists already): the opaque mesh of the same chunk.
void BM_ChunkMeshPackOnly(benchmark::State& state) {
    Scene3x3 s(false);
    s.centre->UpdateChunkFromUser();
    const Mesh& built = *s.centre->FindComponent<MeshRenderer>()->mesh;
    const std::vector<Vector3> v = built.vertices(), n = built.normals();
    const std::vector<int> t = built.triangles();
    const std::vector<Vector2> uv = built.uv();
    Mesh m;
    for (auto _ : state) {
        state.PauseTiming();
        m.Set(v, t, uv);
        m.SetNormals(n);
        state.ResumeTiming();
        m.Pack();
    }
    state.counters["float_B"] = static_cast<double>(v.size() * 32 + t.size() * 4);
    state.counters["packed_B"] = static_cast<double>(m.ListBytes());
}
BENCHMARK(BM_ChunkMeshPackOnly)->Unit(benchmark::kMicrosecond);

// The yardstick for the game's mesher: a plain bitmask face-culling mesher of the same
// cells. One bit per cell that holds a block (every block of this terrain is a full
// cube), a row of z per (x, y) with the neighbours' border cells as its end bits, and a
// face wherever a set bit meets a clear one; the lowest layer shows only its top, as in
// the game. Each face is emitted as a plain mesh needs it: four corners, their normal
// and UVs, two triangles.
class BitmaskMesher {
public:
    static constexpr int kX = VmVoxel::Chunk::chunkSizeX, kY = VmVoxel::Chunk::chunkSizeY,
                         kZ = VmVoxel::Chunk::chunkSizeZ;

    /// around[1][1] is the chunk; [0][1] west, [2][1] east, [1][0] south, [1][2] north.
    void Fill(VmVoxel::Chunk* const (&around)[3][3]) {
        // Rows above every block of the five chunks are empty: neither read nor meshed.
        top_ = 0;
        for (auto* c : {around[1][1], around[0][1], around[2][1], around[1][0], around[1][2]})
            if (c) top_ = std::max(top_, std::min(c->maxHeight + 1, kY));
        for (int x = -1; x <= kX; ++x) {
            const int cx = x < 0 ? 0 : (x < kX ? 1 : 2);
            const auto lx = static_cast<std::size_t>(x - (cx - 1) * kX);
            VmVoxel::Chunk* own = around[cx][1];
            rows_[x + 1][top_] = 0;
            for (int y = 0; y < top_; ++y) {
                const auto uy = static_cast<std::size_t>(y);
                unsigned row = 0;
                if (own)
                    for (std::size_t z = 0; z < kZ; ++z) row |= (own->blocks[lx][uy][z] ? 1u : 0u) << (z + 1);
                if (cx == 1) {
                    if (around[1][0] && around[1][0]->blocks[lx][uy][kZ - 1]) row |= 1u;
                    if (around[1][2] && around[1][2]->blocks[lx][uy][0]) row |= 1u << (kZ + 1);
                }
                rows_[x + 1][y] = static_cast<std::uint16_t>(row);
            }
        }
    }

    /// Meshes the filled cells; returns the number of faces.
    std::size_t Mesh() {
        vertices.clear();
        normals.clear();
        uv.clear();
        triangles.clear();
        constexpr unsigned inner = ((1u << kZ) - 1) << 1;
        for (int x = 0; x < kX; ++x)
            for (int y = 0; y < top_; ++y) {
                const unsigned row = rows_[x + 1][y];
                const unsigned r = row & inner;
                if (!r) continue;
                Emit(r & ~unsigned(rows_[x + 1][y + 1]), Face::up, x, y);
                if (y == 0) continue;
                Emit(r & ~unsigned(rows_[x + 1][y - 1]), Face::down, x, y);
                Emit(r & ~(row >> 1), Face::north, x, y);
                Emit(r & ~unsigned(rows_[x + 2][y]), Face::east, x, y);
                Emit(r & ~(row << 1), Face::south, x, y);
                Emit(r & ~unsigned(rows_[x][y]), Face::west, x, y);
            }
        return vertices.size() / 4;
    }

    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;

private:
    enum class Face { up, down, north, east, south, west };

    void Emit(unsigned bits, Face f, int x, int y) {
        for (; bits; bits &= bits - 1) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y),
                        fz = static_cast<float>(std::countr_zero(bits) - 1);
            const float l = fx - 0.5f, r = fx + 0.5f, b = fy - 0.5f, t = fy + 0.5f, s = fz - 0.5f, n = fz + 0.5f;
            Vector3 c[4], normal;
            switch (f) {
                case Face::up: c[0] = {l, t, n}, c[1] = {r, t, n}, c[2] = {r, t, s}, c[3] = {l, t, s}, normal = {0, 1, 0}; break;
                case Face::down: c[0] = {l, b, s}, c[1] = {r, b, s}, c[2] = {r, b, n}, c[3] = {l, b, n}, normal = {0, -1, 0}; break;
                case Face::north: c[0] = {r, b, n}, c[1] = {r, t, n}, c[2] = {l, t, n}, c[3] = {l, b, n}, normal = {0, 0, 1}; break;
                case Face::east: c[0] = {r, b, s}, c[1] = {r, t, s}, c[2] = {r, t, n}, c[3] = {r, b, n}, normal = {1, 0, 0}; break;
                case Face::south: c[0] = {l, b, s}, c[1] = {l, t, s}, c[2] = {r, t, s}, c[3] = {r, b, s}, normal = {0, 0, -1}; break;
                case Face::west: c[0] = {l, b, n}, c[1] = {l, t, n}, c[2] = {l, t, s}, c[3] = {l, b, s}, normal = {-1, 0, 0}; break;
            }
            static constexpr Vector2 tile[4] = {{0.0625f, 0.9375f}, {0.0625f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.9375f}};
            const int n0 = static_cast<int>(vertices.size());
            const Vector3 ns[4] = {normal, normal, normal, normal};
            const int tri[6] = {n0, n0 + 1, n0 + 2, n0, n0 + 2, n0 + 3};
            vertices.insert(vertices.end(), c, c + 4);
            normals.insert(normals.end(), ns, ns + 4);
            uv.insert(uv.end(), tile, tile + 4);
            triangles.insert(triangles.end(), tri, tri + 6);
        }
    }

    std::uint16_t rows_[kX + 2][kY + 1] = {};
    int top_ = 0;  // rows below top_ hold the cells; row top_ is empty
};

// The immediate rebuild (with publishing) and the bitmask mesher of the same chunk,
// alternating in one process so load on the machine hits both alike. The time shown is
// the rebuild's; the counters give both medians and their ratio.
void BM_RebuildAgainstBitmask(benchmark::State& state) {
    Scene3x3 s(false);
    VmVoxel::Chunk* around[3][3] = {};
    for (int cx = 0; cx < 3; ++cx)
        for (int cz = 0; cz < 3; ++cz) around[cx][cz] = s.world->GetChunk((cx - 1) * 10, 0, (cz - 1) * 10);
    BitmaskMesher plain;
    std::vector<double> game, bitmask, reading;
    std::size_t faces = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        s.centre->UpdateChunkFromUser();
        const auto t1 = Clock::now();
        plain.Fill(around);
        const auto tf = Clock::now();
        faces = plain.Mesh();
        benchmark::DoNotOptimize(plain.vertices.data());
        const auto t2 = Clock::now();
        game.push_back(std::chrono::duration<double>(t1 - t0).count());
        bitmask.push_back(std::chrono::duration<double>(t2 - t1).count());
        reading.push_back(std::chrono::duration<double>(tf - t1).count());
        state.SetIterationTime(game.back());
    }
    Report(state, s);
    if (static_cast<double>(faces) != state.counters["quads"]) {
        state.SkipWithError("the two meshers disagree on the number of faces");
        return;
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double g = median(game), b = median(bitmask);
    state.counters["game_us"] = g * 1e6;
    state.counters["bitmask_us"] = b * 1e6;
    state.counters["bitmask_read_us"] = median(reading) * 1e6;  // of which reading the cells
    state.counters["ratio"] = g / b;
}
BENCHMARK(BM_RebuildAgainstBitmask)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
