/*
 * Checks the ray queries against mesh, box, sphere, capsule and character colliders: which
 * collider is hit, where, and which queries must miss. One group of tests shares three stacked
 * floors and a common ray start above them, so its expected distances follow from the floor
 * heights. The others start from an empty scene, add their own shapes and query at once, with no
 * physics step between a change and the ray that must see it. A randomized test compares the mesh
 * grid with a plain loop over every triangle. The last one runs without a fixture, to cover
 * queries made while no world exists.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"

namespace emberloft::test {
namespace {

// Three 5 x 5 block floors stacked at y = 0, 3 and 6 (tops at 0.5, 3.5, 6.5), one collider each.
class StackedFloors : public PhysicsTest {
protected:
    // The base SetUp has to run first, because Mesh() creates its objects in the host's scene.
    // Floor i sits at y = 3 * i, so a higher index is nearer to a ray from above.
    void SetUp() override {
        PhysicsTest::SetUp();
        for (int i = 0; i < 3; ++i)
            floors[i] = Mesh(BlockMesh().Cells(BlockMesh::Fill(-2, 2, 3 * i, 3 * i, -2, 2)), Vector3(0), 0,
                             "floor" + std::to_string(i));
    }
    MeshCollider* floors[3] = {};
    // Off the centre on both axes, so a ray straight down crosses the inside of a top triangle,
    // not an edge or a diagonal. From y = 20 the tops lie 13.5, 16.5 and 19.5 away.
    const Vector3 above{0.2f, 20.0f, -0.3f};
};

// Bottom faces look away from a downward ray and do not count, which leaves one hit per floor. The
// colliders are compared as a set, so the order of the RaycastAll results is left open.
TEST_F(StackedFloors, RayDownHitsEveryFloorOnceAndRaycastTakesTheNearest) {
    auto hits = Physics::RaycastAll(above, Vec3::down, 100.0f);
    ASSERT_EQ(hits.size(), 3u);
    std::set<Collider*> seen;
    for (const RayHit& h : hits) {
        seen.insert(h.collider);
        EXPECT_EQ(h.normal, Vec3::up);
        // The ray is vertical, so its distance is simply the height lost on the way.
        EXPECT_NEAR(h.distance, above.y - h.point.y, 1e-4f);
    }
    EXPECT_EQ(seen, (std::set<Collider*>{floors[0], floors[1], floors[2]}));

    RayHit hit;
    ASSERT_TRUE(Physics::Raycast(above, Vec3::down, hit, 100.0f));
    EXPECT_EQ(hit.collider, floors[2]);
    // The height must be exactly the face plane, while the distance, 20 - 6.5, may differ by float
    // rounding.
    EXPECT_EQ(hit.point.y, 6.5f);
    EXPECT_FLOAT_EQ(hit.distance, 13.5f);
    EXPECT_EQ(hit.sceneObject(), floors[2]->sceneObject());
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(StackedFloors, MaxDistanceStopsTheRay) {
    EXPECT_EQ(Physics::RaycastAll(above, Vec3::down, 16.0f).size(), 1u);  // 13.5 in, 16.5 not
    // 17 reaches the middle top at 16.5 but not the lowest at 19.5.
    EXPECT_EQ(Physics::RaycastAll(above, Vec3::down, 17.0f).size(), 2u);
    // Half a unit short of the first top at 13.5.
    EXPECT_FALSE(Physics::Raycast(above, Vec3::down, 13.0f));
}

// Layers are changed after the colliders were built, so a query has to go by the object's present
// layer. The top floor stays on layer 0.
TEST_F(StackedFloors, LayerMaskSelectsFloors) {
    floors[1]->sceneObject()->SetLayer(8);
    floors[0]->sceneObject()->SetLayer(Layers::NoRays);

    EXPECT_EQ(Physics::RaycastAll(above, Vec3::down, 100.0f).size(), 2u);  // default mask skips NoRays
    EXPECT_EQ(Physics::RaycastAll(above, Vec3::down, 100.0f, Layers::AllLayers).size(), 3u);

    RayHit hit;
    ASSERT_TRUE(Physics::Raycast(above, Vec3::down, hit, 100.0f, Layers::Mask(8)));
    EXPECT_EQ(hit.collider, floors[1]);
    // With both layers admitted the nearer top floor wins; with layer 8 alone the ray had to pass
    // through it.
    ASSERT_TRUE(Physics::Raycast(above, Vec3::down, hit, 100.0f, Layers::Mask(8) | Layers::Mask(0)));
    EXPECT_EQ(hit.collider, floors[2]);
    EXPECT_FALSE(Physics::Raycast(above, Vec3::down, hit, 100.0f, Layers::Mask(9)));
}

// An explicit Ignore or Collide must win over the global setting, so each is paired with the
// opposite global value; ByDefault must follow it. Only the top floor is a trigger: ignoring
// triggers leaves 2 hits with floor 1 nearest, and including them gives 3 with floor 2 nearest.
TEST_F(StackedFloors, TriggerSettingDecidesWhetherTriggersAreHit) {
    floors[2]->isTrigger = true;
    struct Case {
        TriggerQuery q;
        bool global;
        std::size_t count;
        int nearest;
    };
    const Case cases[] = {
        {TriggerQuery::Ignore, true, 2, 1},
        {TriggerQuery::Collide, false, 3, 2},
        {TriggerQuery::ByDefault, true, 3, 2},
        {TriggerQuery::ByDefault, false, 2, 1},
    };
    for (const Case& c : cases) {
        Physics::hitTriggersByDefault() = c.global;
        EXPECT_EQ(Physics::RaycastAll(above, Vec3::down, 100.0f, Layers::AllLayers, c.q).size(), c.count);
        RayHit hit;
        ASSERT_TRUE(Physics::Raycast(above, Vec3::down, hit, 100.0f, Layers::AllLayers, c.q));
        EXPECT_EQ(hit.collider, floors[c.nearest]);
    }
}

TEST_F(StackedFloors, RayOnSharedEdgesAndCornersHitsEachColliderOnce) {
    // Block centres lie on the diagonal both triangles of a top quad share; half-integer
    // lines are edges between quads; half-integer points are corners of four quads.
    const Vector2 points[] = {{0, 0}, {1, -1}, {0.5f, 0.2f}, {-0.3f, 1.5f}, {0.5f, 0.5f}, {-1.5f, 1.5f}};
    for (const Vector2& p : points) {
        auto hits = Physics::RaycastAll({p.x, 20, p.y}, Vec3::down, 100.0f);
        ASSERT_EQ(hits.size(), 3u) << p.x << "," << p.y;
        // Three hits could still be one collider twice and another missing; three distinct
        // colliders rule that out.
        std::set<Collider*> seen;
        for (auto& h : hits) seen.insert(h.collider);
        EXPECT_EQ(seen.size(), 3u) << p.x << "," << p.y;
    }
}

// Covers both ways of hiding, disabling the component and deactivating its object. Either must act
// on the next query and be reversible.
TEST_F(StackedFloors, HiddenCollidersAreNotHit) {
    floors[2]->SetEnabled(false);
    floors[1]->sceneObject()->SetActive(false);
    auto hits = Physics::RaycastAll(above, Vec3::down, 100.0f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, floors[0]);

    floors[2]->SetEnabled(true);
    floors[1]->sceneObject()->SetActive(true);
    EXPECT_EQ(Physics::RaycastAll(above, Vec3::down, 100.0f).size(), 3u);

    // Destroyed (deferred to the frame's end): gone for queries at once, and after.
    scene().Destroy(floors[2]->sceneObject());
    EXPECT_EQ(Physics::RaycastAll(above, Vec3::down, 100.0f).size(), 2u);
    // Runs the frame whose end carries out the deferred destruction; the count must not change
    // when that happens.
    Frames(1);
    EXPECT_EQ(Physics::RaycastAll(above, Vec3::down, 100.0f).size(), 2u);
}

TEST_F(StackedFloors, MovedAndRebuiltCollidersAreSeenWhereTheyAreNow) {
    floors[2]->sceneObject()->SetPosition({0, 4, 0});  // top now at 10.5, no step in between
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast(above, Vec3::down, hit, 100.0f));
    EXPECT_EQ(hit.point.y, 10.5f);

    // Shrink the top floor to one block far away: the ray falls through to the middle floor.
    auto far = BlockMesh().Block(50, 6, 50);
    // The offset has to go back to zero first, or the new block would stand 4 higher than its own
    // coordinates say.
    floors[2]->sceneObject()->SetPosition(Vector3(0));
    floors[2]->SetMesh(far.vertices, far.triangles);
    // One block has six faces of two triangles each.
    EXPECT_EQ(floors[2]->TriangleCount(), 12u);
    ASSERT_TRUE(Physics::Raycast(above, Vec3::down, hit, 100.0f));
    EXPECT_EQ(hit.collider, floors[1]);
    ASSERT_TRUE(Physics::Raycast({50, 20, 50}, Vec3::down, hit, 100.0f));
    EXPECT_EQ(hit.collider, floors[2]);

    // The component stays on its object but holds no triangles, so the ray now falls through to
    // the lowest floor.
    floors[1]->Clear();
    EXPECT_EQ(floors[1]->TriangleCount(), 0u);
    ASSERT_TRUE(Physics::Raycast(above, Vec3::down, hit, 100.0f));
    EXPECT_EQ(hit.collider, floors[0]);
}

// Each ray is aimed at a point on one face. The coordinate across that face must equal the plane
// exactly, even with the object's offset added (3.5 + 10 = 13.5), while the point as a whole only
// has to be within 1e-4 of the target.
TEST_F(PhysicsTest, HitPointOnABlockFaceIsExact) {
    // Block (3, 20, 4) of a chunk at x = 10: its faces lie on half-integers.
    Mesh(BlockMesh().Block(3, 20, 4), {10, 0, 0});
    struct Case {
        Vector3 origin, target, normal;
        int axis;
        float plane;
    };
    const Case cases[] = {
        {{13.37f, 27.91f, 4.13f}, {12.91f, 20.5f, 3.77f}, Vec3::up, 1, 20.5f},
        {{19.3f, 20.17f, 4.71f}, {13.5f, 19.93f, 3.61f}, Vec3::right, 0, 13.5f},
        {{12.9f, 13.1f, 3.3f}, {13.11f, 19.5f, 4.27f}, Vec3::down, 1, 19.5f},
        {{12.7f, 20.3f, -3.9f}, {13.2f, 19.8f, 3.5f}, Vec3::back, 2, 3.5f},
    };
    for (const Case& c : cases) {
        RayHit hit;
        // The direction is the unnormalised difference of the two points, yet the limit of 20
        // counts in world units.
        ASSERT_TRUE(Physics::Raycast(c.origin, c.target - c.origin, hit, 20.0f));
        EXPECT_EQ(hit.point[c.axis], c.plane);
        EXPECT_EQ(hit.normal, c.normal);
        EXPECT_NEAR(glm::length(hit.point - c.target), 0.0f, 1e-4f);
        EXPECT_GE(hit.triangleIndex, 0);
    }
}

TEST_F(PhysicsTest, MeshesAreHitFromTheFrontOnly) {
    Mesh(BlockMesh().Box({-1, 0, -1}, {1, 0, 1}, BlockMesh::Up));  // a lone upward quad at y = 0
    EXPECT_TRUE(Physics::Raycast({0.1f, 5, 0.1f}, Vec3::down, 10.0f));
    EXPECT_FALSE(Physics::Raycast({0.1f, -5, 0.1f}, Vec3::up, 10.0f));

    // From inside a closed block only the neighbour beyond it is hit.
    Mesh(BlockMesh().Block(0, 5, 0).Block(0, 8, 0));
    RayHit hit;
    // The ray starts at the centre of the lower block, whose own top at 5.5 is seen from behind.
    // The first face turned towards it is the underside of the upper block, at 8 - 0.5 = 7.5.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vec3::up, hit, 10.0f));
    EXPECT_EQ(hit.point.y, 7.5f);
}

TEST_F(PhysicsTest, MeshColliderFollowsScaleAndRotation) {
    auto quad = BlockMesh().Box({-1, 1, -1}, {1, 1, 1}, BlockMesh::Up);
    MeshCollider* m = Mesh(quad, {0, 2, 0});
    // The quad's local height of 1 becomes 2 + 1 * 2 = 4, and its half width grows from 1 to 3, so
    // x = 2.5 lies on it only if the scale is applied.
    m->sceneObject()->SetLocalScale({3, 2, 3});
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast({2.5f, 10, 2.5f}, Vec3::down, hit, 20.0f));  // inside the scaled quad only
    EXPECT_EQ(hit.point.y, 4.0f);

    m->sceneObject()->SetLocalScale({1, 1, 1});
    m->sceneObject()->SetRotation(Math::RotationAbout(-90, Vec3::forward));  // up becomes +x... or -x
    // Taking the facing from the rotation itself keeps the test independent of which way the turn
    // goes. The quad is 1 from the pivot and the ray starts 5 out, hence a distance of 4.
    const Vector3 n = m->sceneObject()->rotation() * Vec3::up;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 2, 0) + n * 5.0f, -n, hit, 20.0f));
    EXPECT_NEAR(glm::dot(hit.normal, n), 1.0f, 1e-5f);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
}

TEST_F(PhysicsTest, ConvexCollidersGiveExactHitsFromOutsideOnly) {
    struct Case {
        const char* what;
        float distance;  // from origin (5, 0.25, 0) looking along -x at an object at the origin
    };
    SceneObject* box = scene().CreateObject("box");
    box->CreateComponent<BoxCollider>()->size = {2, 2, 2};
    SceneObject* sphere = scene().CreateObject("sphere");
    sphere->CreateComponent<SphereCollider>()->radius = 1.5f;
    SceneObject* capsule = scene().CreateObject("capsule");
    auto* cap = capsule->CreateComponent<CapsuleCollider>();
    cap->radius = 0.75f;
    SceneObject* character = scene().CreateObject("character");
    character->CreateComponent<CharacterBody>();
    SceneObject* all[] = {box, sphere, capsule, character};
    // Distance from x = 5 to each surface at height 0.25. The box reaches out 1 and the capsule
    // 0.75; the character's 4.5 corresponds to a radius of 0.5. The sphere is narrower off its
    // equator: sqrt(2.25 - 0.0625) is about 1.479, giving about 3.521.
    const float expected[] = {4.0f, 5.0f - std::sqrt(1.5f * 1.5f - 0.25f * 0.25f), 4.25f, 4.5f};
    for (int i = 0; i < 4; ++i) {
        // All four stand at the origin, so only the one under test may be active.
        for (SceneObject* o : all) o->SetActive(o == all[i]);
        RayHit hit;
        ASSERT_TRUE(Physics::Raycast({5, 0.25f, 0}, Vec3::left, hit, 10.0f)) << all[i]->name();
        EXPECT_EQ(hit.sceneObject(), all[i]);
        EXPECT_NEAR(hit.distance, expected[i], 1e-4f) << all[i]->name();
        EXPECT_NEAR(hit.point.x, 5.0f - expected[i], 1e-4f);
        // Not exactly 1, because the sphere is struck above its equator, where the normal's x is
        // about 1.479 / 1.5 = 0.986.
        EXPECT_GT(hit.normal.x, 0.95f);
        // Starting inside, the ray leaves without a hit.
        EXPECT_FALSE(Physics::Raycast({0, 0.25f, 0}, Vec3::left, 10.0f)) << all[i]->name();
    }

    // A box turned 45 degrees meets the ray with its edge, sqrt(2) out.
    for (SceneObject* o : all) o->SetActive(o == box);
    box->SetRotation(Math::RotationAbout(45, Vec3::up));
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 0.25f, 0}, Vec3::left, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(2.0f), 1e-4f);

    // Centre and size are honoured, and changing them takes effect.
    auto* bc = box->FindComponent<BoxCollider>();
    box->SetRotation(Quaternion(1, 0, 0, 0));
    ASSERT_TRUE(Physics::Raycast({5, 0.25f, 0}, Vec3::left, hit, 10.0f));
    // The box now spans y = 2 to 4, above the ray at 0.25. Writing the field must be enough for
    // the next query to see it.
    bc->center = {0, 3, 0};  // nothing else changes
    EXPECT_FALSE(Physics::Raycast({5, 0.25f, 0}, Vec3::left, 10.0f));
    // Around the centre at y = 3 a height of 8 spans -1 to 7, which takes in the ray again; the x
    // size is unchanged, so the distance is back to 4.
    bc->size = {2, 8, 2};
    ASSERT_TRUE(Physics::Raycast({5, 0.25f, 0}, Vec3::left, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
}

TEST_F(PhysicsTest, DirectionNeedNotBeUnitLength) {
    Floor();
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -7, 0}, hit, 10.0f));
    // World units, 5 - 0.5, and not the multiple of the direction vector, which would be about
    // 0.64.
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
}

TEST_F(PhysicsTest, UnusableQueriesMiss) {
    Floor();
    const float nan = std::nanf("");
    struct Case {
        Vector3 origin, direction;
        float maxDistance;
    };
    const Case cases[] = {
        {{0, 5, 0}, {0, 0, 0}, 10},      // no direction
        {{0, 5, 0}, {0, -1, 0}, 0},      // no length
        {{0, 5, 0}, {0, -1, 0}, -3},     // negative length
        {{0, 5, 0}, {0, -1, 0}, nan},    // not a number
        {{nan, 5, 0}, {0, -1, 0}, 10},   // bad origin
        {{0, 5, 0}, {nan, -1, 0}, 10},   // bad direction
    };
    // Every unusable query must count as a plain miss in all three forms: nearest hit, all hits
    // and sphere cast.
    for (const Case& c : cases) {
        RayHit hit;
        EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, hit, c.maxDistance));
        EXPECT_TRUE(Physics::RaycastAll(c.origin, c.direction, c.maxDistance).empty());
        EXPECT_FALSE(Physics::SphereCast(c.origin, 0.3f, c.direction, hit, c.maxDistance));
    }
    // The unlimited ray still reaches the floor.
    EXPECT_TRUE(Physics::Raycast({0, 5000, 0}, Vec3::down));
}

TEST_F(PhysicsTest, CameraRayThroughTheScreenCentreFindsTheBlockBelow) {
    Floor();
    SceneObject* camObj = scene().CreateObject("camera");
    auto* cam = camObj->CreateComponent<Camera>();
    camObj->SetPosition({2, 10, 1});
    camObj->SetRotation(Math::Euler(90, 0, 0));  // looking straight down
    const Vector2 size = cam->pixelSize();
    // Integer halving picks a whole pixel, which for an odd size is half a pixel off the middle;
    // the x and z checks below allow for such an offset.
    const Ray ray = cam->RayThroughScreenPoint({float(int(size.x) / 2), float(int(size.y) / 2)});
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit, 20.0f));
    EXPECT_EQ(hit.point.y, kFloorTop);
    EXPECT_NEAR(hit.point.x, 2.0f, 0.05f);
    EXPECT_NEAR(hit.point.z, 1.0f, 0.05f);
}

TEST_F(PhysicsTest, BadTrianglesAreDroppedWithAWarning) {
    auto quad = BlockMesh().Box({-1, 0, -1}, {1, 0, 1}, BlockMesh::Up);
    std::vector<int> tris = quad.triangles;
    tris.insert(tris.end(), {0, 1, 99, -1, 0, 1, 2, 3});  // out of range, negative, a stray pair
    // The capture has to exist before SetMesh runs, since that is the call that warns.
    LogCapture log;
    MeshCollider* m = Mesh(BlockMesh());
    // The quad has four vertices, so 99 and -1 each spoil one triple and the last two indices form
    // none. The two good triangles must survive and still be hit.
    m->SetMesh(quad.vertices, tris);
    EXPECT_EQ(m->TriangleCount(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "MeshCollider"));
    EXPECT_TRUE(Physics::Raycast({0.5f, 3, 0.5f}, Vec3::down, 5.0f));
}

TEST_F(PhysicsTest, TwoListsMergeIntoOneCollider) {
    auto a = BlockMesh().Block(0, 0, 0);
    auto b = BlockMesh().Block(5, 3, 0);
    SceneObject* o = scene().CreateObject("chunk");
    auto* m = o->CreateComponent<MeshCollider>();
    // The second list's indices count from its own first vertex, so the merge has to shift them;
    // otherwise the block at x = 5 would not be found.
    m->SetMesh(a.vertices, a.triangles, b.vertices, b.triangles);
    EXPECT_EQ(m->TriangleCount(), 24u);
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 10, 0}, Vec3::down, hit, 20.0f));
    EXPECT_EQ(hit.collider, m);
    EXPECT_EQ(hit.point.y, 3.5f);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::down, hit, 20.0f));
    EXPECT_EQ(hit.point.y, 0.5f);
}

// Random triangle soups, including long thin and big triangles spanning many grid
// cells, against a brute-force ray test: the grid must never lose a triangle.
TEST_F(PhysicsTest, GridFindsTheSameNearestTriangleAsBruteForce) {
    // A fixed seed makes a failing round and ray repeatable.
    Random::Seed(77);
    for (int round = 0; round < 4; ++round) {
        std::vector<Vector3> verts;
        std::vector<int> tris;
        for (int t = 0; t < 300; ++t) {
            const Vector3 a(Random::Range(-20.f, 20.f), Random::Range(-5.f, 5.f), Random::Range(-20.f, 20.f));
            // Every tenth triangle may stretch up to 50 across, so it has to be found from many
            // grid cells.
            const float spread = t % 10 == 0 ? 25.0f : 1.5f;
            for (int k = 0; k < 3; ++k) {
                verts.push_back(a + Vector3(Random::Range(-spread, spread), Random::Range(-1.f, 1.f),
                                            Random::Range(-spread, spread)));
                tris.push_back(int(verts.size()) - 1);
            }
        }
        SceneObject* o = scene().CreateObject("soup");
        auto* m = o->CreateComponent<MeshCollider>();
        // Passed as plain lvalues, because the brute-force loop below still reads both lists.
        m->SetMesh(verts, tris);
        for (int r = 0; r < 200; ++r) {
            const Vector3 origin(Random::Range(-25.f, 25.f), Random::Range(-10.f, 10.f), Random::Range(-25.f, 25.f));
            const Vector3 heading = Math::Normalized(
                Vector3(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)));
            // A normalised heading has length 1, so this skips only a draw too short to normalise.
            if (glm::length(heading) < 0.5f) continue;
            // Brute force, front faces only.
            double best = 1e30;
            for (std::size_t t = 0; t < tris.size(); t += 3) {
                const auto ia = std::size_t(tris[t]), ib = std::size_t(tris[t + 1]), ic = std::size_t(tris[t + 2]);
                // Doubles keep the reference's rounding error well below the 1e-3 tolerance used
                // for the comparison.
                const glm::dvec3 A(verts[ia]), B(verts[ib]), C(verts[ic]);
                const glm::dvec3 n = glm::cross(B - A, C - A);
                const double dn = glm::dot(glm::dvec3(heading), n);
                // The heading runs along the normal or parallel to the plane: a back face or an
                // edge-on one, neither of which counts as a hit.
                if (dn >= 0) continue;
                const double tt = glm::dot(A - glm::dvec3(origin), n) / dn;
                // The same limit of 60 as the Raycast below, so both consider the same stretch of
                // the ray.
                if (tt < 0 || tt > 60) continue;
                const glm::dvec3 p = glm::dvec3(origin) + glm::dvec3(heading) * tt;
                // The point is inside when it lies on the inner side of all three edges, that is,
                // when each cross product points the same way as the normal. Points exactly on an
                // edge count as inside.
                const bool inside = glm::dot(glm::cross(B - A, p - A), n) >= 0 &&
                                    glm::dot(glm::cross(C - B, p - B), n) >= 0 &&
                                    glm::dot(glm::cross(A - C, p - C), n) >= 0;
                if (inside) best = std::min(best, tt);
            }
            RayHit hit;
            const bool got = Physics::Raycast(origin, heading, hit, 60.0f);
            // best starts at 1e30, so a value below 1e29 means the loop found a triangle.
            ASSERT_EQ(got, best < 1e29) << "round " << round << " ray " << r;
            if (got) {
                EXPECT_NEAR(hit.distance, best, 1e-3) << "round " << round << " ray " << r;
            }
        }
        // Removed at once, so the next round's rays cannot hit this round's triangles.
        scene().DestroyNow(o);
    }
}

// A plain TEST, so no host is set up. The assertion checks that precondition first, since a world
// left current would make the misses below prove nothing about the case without one.
TEST(PhysicsWithoutWorld, QueriesMiss) {
    ASSERT_EQ(PhysicsWorld::Current(), nullptr);
    RayHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::down, hit, 10.0f));
    EXPECT_TRUE(Physics::RaycastAll({0, 5, 0}, Vec3::down, 10.0f).empty());
    EXPECT_FALSE(Physics::SphereCast({0, 5, 0}, 1.0f, Vec3::down, hit, 10.0f));
    EXPECT_TRUE(Physics::CollidersInSphere({0, 0, 0}, 1.0f).empty());
}

}  // namespace
}  // namespace emberloft::test
