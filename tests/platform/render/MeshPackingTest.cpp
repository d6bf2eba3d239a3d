// Packed mesh lists: which lists pack and which stay floats, and that every list
// reads back to the bit what was set, whichever way it is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace emberloft::test {
namespace {

// Compares bytes instead of using ==, which would take -0.0 for 0.0 and would never find a NaN
// equal to itself. It stops at the first entry that differs and names it.
template <class T>
::testing::AssertionResult SameBits(const std::vector<T>& got, const std::vector<T>& want) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " entries, want " << want.size();
    for (std::size_t i = 0; i < got.size(); ++i)
        if (std::memcmp(&got[i], &want[i], sizeof(T)) != 0) return ::testing::AssertionFailure() << "entry " << i;
    return ::testing::AssertionSuccess();
}

// One mesh as plain lists. Positions, texture coordinates and normals run in parallel, one entry
// per vertex, and t holds three indices into them per triangle. Some cases break these rules on
// purpose.
struct Lists {
    std::vector<Vector3> v;
    std::vector<int> t;
    std::vector<Vector2> uv;
    std::vector<Vector3> n;
};

// Block faces as a chunk emits them: unit quads on whole and half cells up to the top
// of a chunk, atlas tiles of a sixtieth, normals along the axes.
Lists BlockFaces(int quads) {
    Lists l;
    const float tile = 1.0f / 60.0f;
    for (int q = 0; q < quads; ++q) {
        // x and z stay within 0 to 9 and every third quad is raised by half a cell. That leaves
        // few distinct values per axis, at most 140 along y, so an unchanged list fits the
        // 256-entry tables.
        const float x = static_cast<float>(q % 10), y = static_cast<float>(q % 70) + (q % 3 == 0 ? 0.5f : 0.0f),
                    z = static_cast<float>((q / 10) % 10);
        // Taken before the corners are appended, so it is the index of this quad's first corner.
        // Quad 2 starts at 8 and gives the triangles 8, 9, 10 and 8, 10, 11.
        const int b = static_cast<int>(l.v.size());
        l.v.insert(l.v.end(), {{x, y, z}, {x, y, z + 1}, {x + 1, y, z + 1}, {x + 1, y, z}});
        l.t.insert(l.t.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        const float u = static_cast<float>(q % 7) * tile, w = static_cast<float>(q % 5) * tile;
        l.uv.insert(l.uv.end(), {{u + tile, w}, {u + tile, w + tile}, {u, w + tile}, {u, w}});
        // Only two distinct normals occur, alternating by quad, so the normal table stays tiny
        // unless a case changes it.
        const Vector3 up = q % 2 ? Vector3(0, 1, 0) : Vector3(-1, 0, 0);
        l.n.insert(l.n.end(), {up, up, up, up});
    }
    return l;
}

// Grows the three per-vertex lists together so they stay the same length. No triangle refers to
// the new vertex.
void AddVertex(Lists& l, const Vector3& p) {
    l.v.push_back(p);
    l.uv.push_back({0.5f, 0.5f});
    l.n.push_back({0, 0, 1});
}

// Checks the lists and also the two counts, since a mesh can report counts without holding lists.
// The text in what tells which case failed.
void ExpectReadsBack(const Mesh& m, const Lists& l, const std::string& what) {
    EXPECT_TRUE(SameBits(m.vertices(), l.v)) << what << " (vertices)";
    EXPECT_TRUE(SameBits(m.triangles(), l.t)) << what << " (triangles)";
    EXPECT_TRUE(SameBits(m.uv(), l.uv)) << what << " (uv)";
    EXPECT_TRUE(SameBits(m.normals(), l.n)) << what << " (normals)";
    EXPECT_EQ(m.vertexCount(), l.v.size()) << what;
    EXPECT_EQ(m.indexCount(), l.t.size()) << what;
}

TEST(MeshPacking, EachListPacksOnlyWhereItReadsBackExactly) {
    struct Case {
        std::string name;
        std::function<void(Lists&)> change;
        // The outcome expected for each list on its own: one list that cannot be packed must not
        // keep the others from packing.
        bool positions, uv, normals, triangles;
    } cases[] = {
        {"block faces", [](Lists&) {}, true, true, true, true},
        // Tables hold any value to the bit, as long as an axis has at most 256.
        {"a water surface at 0.3", [](Lists& l) { l.v[2].y = 12.3f; }, true, true, true, true},
        {"a negative zero", [](Lists& l) { l.v[0].x = -0.0f; }, true, true, true, true},
        {"not a number", [](Lists& l) { l.v[3].y = std::numeric_limits<float>::quiet_NaN(); }, true, true, true, true},
        {"far out", [](Lists& l) { l.v[3].y = 70000.0f; }, true, true, true, true},
        {"257 values along x",
         [](Lists& l) {
             // Gives x one value more than a byte can index, so the positions as a whole stay
             // floats.
             for (std::size_t i = 0; i < 257; ++i) l.v[i].x = 0.01f * static_cast<float>(i);
         },
         false, true, true, true},
        {"256 values along z",
         [](Lists& l) {
             // Covers every vertex, so z has exactly 256 values, the most that still packs.
             for (std::size_t i = 0; i < l.v.size(); ++i) l.v[i].z = 0.01f * static_cast<float>(i % 256);
         },
         true, true, true, true},
        // Half cells take the quick path; past 128 values their indices use the whole byte.
        {"200 half cells along y",
         [](Lists& l) {
             // Runs from 0 to 99.5 in 200 distinct steps.
             for (std::size_t i = 0; i < l.v.size(); ++i) l.v[i].y = 0.5f * static_cast<float>(i % 200);
         },
         true, true, true, true},
        {"no texture coordinates", [](Lists& l) { l.uv.clear(); }, true, false, true, true},
        {"fewer normals than vertices", [](Lists& l) { l.n.pop_back(); }, true, true, false, true},
        {"normals of every kind",
         [](Lists& l) {
             // The 1200 vertices get far more than 256 different normals, too many for one table.
             for (std::size_t i = 0; i < l.n.size(); ++i)
                 l.n[i] = Vector3(std::cos(0.01f * static_cast<float>(i)), 0.0f, std::sin(0.01f * static_cast<float>(i)));
         },
         true, true, false, true},
        {"an index below zero", [](Lists& l) { l.t[4] = -1; }, true, true, true, false},
        {"an index past 16 bits", [](Lists& l) { l.t[4] = 65536; }, true, true, true, false},
        {"an index past 16 bits at the end", [](Lists& l) { l.t.back() = 1 << 20; }, true, true, true, false},
        {"the largest 16-bit index", [](Lists& l) { l.t[9] = 65535; }, true, true, true, true},
        {"an index of 32768", [](Lists& l) { l.t[2] = 32768; }, true, true, true, true},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh lists of 1200 vertices and 1800 indices. The large indices
        // some cases write point past those vertices, so packing must treat them as plain numbers
        // and not look up a vertex with them.
        Lists l = BlockFaces(300);
        c.change(l);
        Mesh m;
        m.SetPacked(l.v, l.t, l.uv, l.n);
        const Mesh::Stored& s = m.stored();
        EXPECT_EQ(s.positionsPacked, c.positions) << c.name;
        EXPECT_EQ(s.uvPacked, c.uv) << c.name;
        EXPECT_EQ(s.normalsPacked, c.normals) << c.name;
        EXPECT_EQ(s.trianglesPacked, c.triangles) << c.name;
        // Runs for packed and float lists alike: the flags may differ from case to case, the
        // values read back may not.
        ExpectReadsBack(m, l, c.name);
    }
}

// The GL back end's fixed-point corners: signed 16 bits, a power-of-two step per axis
// from the bounds, only where every coordinate is exactly on it.
TEST(MeshPacking, FixedPointCodesOnlyWhereEveryCoordinateIsOnTheStep) {
    struct Case {
        std::string name;
        std::function<void(Lists&)> change;
        bool fits;
        // Per axis, a step is 2 to the power of minus the shift. For x up to 10, shift 11 gives
        // 20480, which fits 16 signed bits, while 12 would give 40960. For y up to about 70, shift
        // 8 gives about 17900 and 9 would pass 32767.
        int shift[3];
    } cases[] = {
        // Block faces span x 0..10 (steps of 1/2048), y 0..70 (1/256), z 0..10.
        {"block faces", [](Lists&) {}, true, {11, 8, 11}},
        {"cells centred on whole numbers", [](Lists& l) { for (Vector3& v : l.v) v -= Vector3(0.5f); }, true, {11, 8, 11}},
        {"fine steps", [](Lists& l) { l.v[1].x = 9.0f + 1.0f / 2048.0f; }, true, {11, 8, 11}},
        {"too fine for the width", [](Lists& l) { l.v[1].x = 9.0f + 1.0f / 4096.0f; }, false, {}},
        {"a water surface at 0.3", [](Lists& l) { l.v[2].y = 12.3f; }, false, {}},
        {"stairs in thirds", [](Lists& l) { l.v[5].y = 1.0f / 3.0f; }, false, {}},
        {"a negative zero", [](Lists& l) { l.v[0].x = -0.0f; }, false, {}},
        {"a negative zero in the middle", [](Lists& l) { l.v[101].y = -0.0f; }, false, {}},
        {"not a number", [](Lists& l) { l.v[3].y = std::numeric_limits<float>::quiet_NaN(); }, false, {}},
        {"far out", [](Lists& l) { l.v[3].y = 70000.0f; }, false, {}},
        {"far below zero", [](Lists& l) { l.v[0].z = -40000.0f; }, false, {}},
        {"a fraction in the last vertex", [](Lists& l) { l.v.back().z += 1.0f / 65536.0f; }, false, {}},
        // Vertex counts that are no multiple of four end on single values.
        {"an odd vertex at the end", [](Lists& l) { AddVertex(l, {1.5f, 2.0f, 3.0f}); }, true, {11, 8, 11}},
        {"a fraction in an odd last vertex", [](Lists& l) { AddVertex(l, {1.5f, 2.0f, 3.1f}); }, false, {}},
    };
    for (const Case& c : cases) {
        Lists l = BlockFaces(300);
        c.change(l);
        std::vector<std::int16_t> codes;
        // Starts at -1, which no case expects, so a shift left unwritten fails the comparison
        // below.
        int shift[3] = {-1, -1, -1};
        const bool fits = Mesh::PositionCodes(l.v, codes, shift);
        EXPECT_EQ(fits, c.fits) << c.name;
        // A wrong answer has already been reported above, and where no codes fit there is nothing
        // to decode.
        if (!fits || !c.fits) continue;
        // Three codes per vertex, x, y and z side by side, as the decoding below reads them.
        ASSERT_EQ(codes.size(), l.v.size() * 3) << c.name;
        for (int a = 0; a < 3; ++a) EXPECT_EQ(shift[a], c.shift[a]) << c.name << " axis " << a;
        // Every code times its step is the coordinate, to the bit.
        std::vector<Vector3> back(l.v.size());
        for (std::size_t i = 0; i < back.size(); ++i)
            for (int a = 0; a < 3; ++a)
                back[i][a] = static_cast<float>(codes[3 * i + static_cast<std::size_t>(a)]) * std::ldexp(1.0f, -shift[a]);
        // With shift 11, 9 + 1/2048 is code 18433 and decodes exactly. A code of 0 can only decode
        // to positive zero, which is why a single -0.0 makes a list unfit.
        EXPECT_TRUE(SameBits(back, l.v)) << c.name;
    }
}

TEST(MeshPacking, MoreDistinctValuesThanTheTablesHoldStayFloats) {
    // 257 distinct normals and 1100 distinct texture coordinate pairs.
    Lists l = BlockFaces(300);
    for (std::size_t i = 0; i < l.n.size(); ++i) {
        // The largest angle is 0.02 * 256 = 5.12, short of a full turn, so no direction comes
        // round twice and all 257 normals differ.
        const float a = 0.02f * static_cast<float>(i % 257);
        l.n[i] = Vector3(std::cos(a), 0.0f, std::sin(a));
        l.uv[i] = Vector2(static_cast<float>(i % 1100) / 1100.0f, 0.25f);
    }
    Mesh m;
    m.SetPacked(l.v, l.t, l.uv, l.n);
    EXPECT_FALSE(m.stored().normalsPacked);
    EXPECT_FALSE(m.stored().uvPacked);
    ExpectReadsBack(m, l, "many distinct");
    // Just inside: 256 normals.
    for (std::size_t i = 0; i < l.n.size(); ++i) {
        const float a = 0.02f * static_cast<float>(i % 256);
        l.n[i] = Vector3(std::cos(a), 0.0f, std::sin(a));
    }
    // Set again on the same mesh, so the choice made for the earlier normals must not stick.
    m.SetPacked(l.v, l.t, l.uv, l.n);
    EXPECT_TRUE(m.stored().normalsPacked);
    // One table entry per distinct normal, however many vertices share it: 256 entries for 1200
    // vertices.
    EXPECT_EQ(m.stored().normalTable.size(), 256u);
    ExpectReadsBack(m, l, "256 normals");
}

TEST(MeshPacking, BoundsAndCountsAreThoseOfTheFloatLists) {
    // Zero quads covers the empty mesh, whose bounds must also agree between the two ways of
    // setting it.
    for (int quads : {0, 1, 3, 250}) {
        const Lists l = BlockFaces(quads);
        Mesh packed, plain;
        packed.SetPacked(l.v, l.t, l.uv, l.n);
        plain.Set(l.v, l.t, l.uv);
        // Each pair of bounds goes into a list so that SameBits can compare them to the bit.
        const std::vector<Vector3> lo{packed.boundsMin(), packed.boundsMax()}, want{plain.boundsMin(), plain.boundsMax()};
        EXPECT_TRUE(SameBits(lo, want)) << quads << " quads";
        EXPECT_EQ(packed.Empty(), quads == 0);
        EXPECT_EQ(packed.vertexCount(), plain.vertexCount());
        EXPECT_EQ(packed.indexCount(), plain.indexCount());
    }
}

TEST(MeshPacking, BlockFacesTakeSixBytesAVertexAndTwoAnIndex) {
    const Lists l = BlockFaces(550);
    Mesh packed, plain;
    packed.SetPacked(l.v, l.t, l.uv, l.n);
    plain.Set(l.v, l.t, l.uv);
    // Set takes no normals. Without this call the float mesh would lack 12 of its 32 bytes per
    // vertex.
    plain.SetNormals(l.n);
    // Floats: 32 bytes a vertex and 4 an index; packed: 3 + 2 + 1 and 2, plus small tables.
    EXPECT_EQ(plain.ListBytes(), l.v.size() * 32 + l.t.size() * 4);
    // The tables: distinct axis values, atlas corners and face normals, under 2 KB here.
    EXPECT_GE(packed.ListBytes(), l.v.size() * 6 + l.t.size() * 2);
    EXPECT_LE(packed.ListBytes(), l.v.size() * 6 + l.t.size() * 2 + 2048);
}

TEST(MeshPacking, FloatSettersOnAPackedMeshKeepTheOtherLists) {
    const Lists l = BlockFaces(40);
    Mesh m;
    m.SetPacked(l.v, l.t, l.uv, l.n);
    std::vector<Vector3> flipped = l.n;
    for (Vector3& n : flipped) n = -n;
    // Replaces one list of a packed mesh. The other three must still read back as they were set.
    m.SetNormals(flipped);
    Lists want = l;
    want.n = flipped;
    ExpectReadsBack(m, want, "after SetNormals");
    // RecomputeNormals works from the decoded lists as from floats.
    Mesh plain;
    plain.Set(l.v, l.t, l.uv);
    plain.RecomputeNormals();
    // Packs the original lists again, so the recomputed normals do not start from the flipped
    // ones.
    m.SetPacked(l.v, l.t, l.uv, l.n);
    m.RecomputeNormals();
    EXPECT_TRUE(SameBits(m.normals(), plain.normals()));
    EXPECT_TRUE(SameBits(m.vertices(), l.v));
}

TEST(MeshPacking, ReleasedListsKeepCountsBoundsAndVersionUntilTheNextChange) {
    const Lists l = BlockFaces(20);
    Mesh m;
    m.SetPacked(l.v, l.t, l.uv, l.n);
    // Version and bounds are copied before the release, to compare the mesh with its own earlier
    // state.
    const std::uint64_t version = m.version();
    const Vector3 lo = m.boundsMin(), hi = m.boundsMax();
    m.ReleaseLists();
    EXPECT_TRUE(m.listsReleased());
    EXPECT_EQ(m.ListBytes(), 0u);
    // The list reads as empty while vertexCount still says 80, so an empty list alone does not
    // mean an empty mesh. Callers can tell the two apart with listsReleased.
    EXPECT_TRUE(m.vertices().empty());
    EXPECT_EQ(m.vertexCount(), l.v.size());
    EXPECT_EQ(m.indexCount(), l.t.size());
    EXPECT_FALSE(m.Empty());
    // Releasing does not change what the mesh describes, so whoever compares versions sees no new
    // content.
    EXPECT_EQ(m.version(), version);
    EXPECT_EQ(m.boundsMin(), lo);
    EXPECT_EQ(m.boundsMax(), hi);
    // The next lists come back whole, as a new version.
    m.SetPacked(l.v, l.t, l.uv, l.n);
    EXPECT_FALSE(m.listsReleased());
    // The same data set again still counts as a change and raises the version.
    EXPECT_GT(m.version(), version);
    ExpectReadsBack(m, l, "set again");
    // Float setters bring lists back too (a chunk publishes through them).
    m.ReleaseLists();
    m.Set(l.v, l.t, l.uv);
    // Set brings back only positions, triangles and texture coordinates, so the normals need their
    // own call before the full comparison.
    m.SetNormals(l.n);
    EXPECT_FALSE(m.listsReleased());
    ExpectReadsBack(m, l, "set as floats");
    m.ReleaseLists();
    // Clearing differs from releasing: the counts drop to zero and the mesh no longer counts as
    // released, even though its lists were already gone.
    m.Clear();
    EXPECT_FALSE(m.listsReleased());
    EXPECT_TRUE(m.Empty());
    EXPECT_EQ(m.vertexCount(), 0u);
}

}  // namespace
}  // namespace emberloft::test
