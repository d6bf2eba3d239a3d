/*
 * Checks sphere casts and sphere overlap queries against block meshes, boxes, balls and a
 * character. Each test places colliders through the fixture and queries at once, without stepping
 * the world. A cast's distance is how far the sphere's centre travels before contact, so expected
 * values subtract the radius, while the hit point lies on the surface. The floor top sits at 0.5
 * in the numbers used here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace emberloft::test {
namespace {

TEST_F(PhysicsTest, SphereCastDownOntoTheFloorReportsItsNormal) {
    MeshCollider* floor = Floor();
    // Centres over a block centre (a quad diagonal), an edge and a corner.
    const Vector3 starts[] = {{0, 4, 0}, {0.5f, 4, 0.2f}, {1.5f, 4, -2.5f}};
    // On edges and corners the sphere touches several triangles at once, yet the normal must still
    // be exactly up. From y = 4 the centre travels 4 - 0.5 - 0.5 = 3.
    for (const Vector3& s : starts) {
        RayHit hit;
        ASSERT_TRUE(Physics::SphereCast(s, 0.5f, Vec3::down, hit, 10.0f));
        EXPECT_EQ(hit.collider, floor);
        EXPECT_EQ(hit.normal, Vec3::up);
        EXPECT_NEAR(hit.distance, s.y - kFloorTop - 0.5f, 2e-3f);
        EXPECT_NEAR(hit.point.y, kFloorTop, 2e-3f);
        EXPECT_NEAR(hit.point.x, s.x, 0.02f);
    }
    // Too short to reach it.
    RayHit hit;
    // Contact needs 3 units of travel, so 2.5 falls short.
    EXPECT_FALSE(Physics::SphereCast({0, 4, 0}, 0.5f, Vec3::down, hit, 2.5f));
}

TEST_F(PhysicsTest, SphereCastMeetsAWallOnItsWayAndItsNormal) {
    Floor();
    Mesh(BlockMesh().Cells(BlockMesh::Fill(4, 4, 1, 3, -3, 3)), Vector3(0), 0, "wall");  // west face at x = 3.5
    RayHit hit;
    // At height 2 with radius 0.4 the sphere's underside is at 1.6, clear of the floor, so the
    // wall is the first thing in its path.
    ASSERT_TRUE(Physics::SphereCast({0, 2, 0}, 0.4f, Vec3::right, hit, 10.0f));
    EXPECT_EQ(hit.sceneObject()->name(), "wall");
    EXPECT_EQ(hit.normal, Vec3::left);
    EXPECT_NEAR(hit.distance, 3.5f - 0.4f, 2e-3f);
}

TEST_F(PhysicsTest, SphereCastIgnoresTheBodyItStartsIn) {
    // The walking controller casts from the centre of its own capsule.
    Floor();
    CharacterBody* cc = Character({0, 1.51f, 0});
    RayHit hit;
    // The sphere starts inside the character, which must not count as a hit at distance zero. The
    // floor is met after 1.51 - 0.5 - 0.5 = 0.51.
    ASSERT_TRUE(Physics::SphereCast(cc->sceneObject()->position(), 0.5f, Vec3::down, hit, 1.0f, Layers::AllLayers,
                                    TriggerQuery::Ignore));
    EXPECT_NE(hit.collider, cc);
    EXPECT_EQ(hit.normal, Vec3::up);
    EXPECT_NEAR(hit.distance, 0.51f, 2e-3f);

    // A body below the start is in the way, though.
    SceneObject* other = scene().CreateObject("ball");
    other->SetPosition({0, 3, 0});
    other->CreateComponent<SphereCollider>()->radius = 0.5f;
    ASSERT_TRUE(Physics::SphereCast({0, 6, 0}, 0.5f, Vec3::down, hit, 10.0f));
    EXPECT_EQ(hit.sceneObject(), other);
    // Two radii of 0.5 touch when the centres are 1 apart, so the cast stops at y = 4 after
    // travelling 2.
    EXPECT_NEAR(hit.distance, 2.0f, 2e-3f);
}

TEST_F(PhysicsTest, SphereCastHonoursLayersAndTriggers) {
    Floor();
    SceneObject* box = scene().CreateObject("box");
    box->SetPosition({0, 3, 0});
    auto* bc = box->CreateComponent<BoxCollider>();
    RayHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 8, 0}, 0.3f, Vec3::down, hit, 20.0f));
    EXPECT_EQ(hit.collider, bc);

    // As a trigger the box is skipped or reported depending on the query argument. When it is
    // skipped the cast still succeeds, because the floor lies within the 20 units.
    bc->isTrigger = true;
    ASSERT_TRUE(Physics::SphereCast({0, 8, 0}, 0.3f, Vec3::down, hit, 20.0f, Layers::AllLayers,
                                    TriggerQuery::Ignore));
    EXPECT_NE(hit.collider, bc);
    ASSERT_TRUE(Physics::SphereCast({0, 8, 0}, 0.3f, Vec3::down, hit, 20.0f, Layers::AllLayers,
                                    TriggerQuery::Collide));
    EXPECT_EQ(hit.collider, bc);

    // The trigger flag is cleared first, so that the layer mask alone keeps the box out.
    bc->isTrigger = false;
    box->SetLayer(9);
    ASSERT_TRUE(Physics::SphereCast({0, 8, 0}, 0.3f, Vec3::down, hit, 20.0f, ~Layers::Mask(9)));
    EXPECT_NE(hit.collider, bc);
}

TEST_F(PhysicsTest, CollidersInSphereFindsWhatItTouches) {
    MeshCollider* floor = Floor();
    SceneObject* box = scene().CreateObject("box");
    box->SetPosition({0, 3, 0});
    auto* bc = box->CreateComponent<BoxCollider>();
    auto has = [](const std::vector<Collider*>& v, Collider* c) { return std::find(v.begin(), v.end(), c) != v.end(); };

    // The sphere spans y from 0.3 to 2.7, while the floor top is at 0.5 and the box bottom at 2.5.
    auto both = Physics::CollidersInSphere({0, 1.5f, 0}, 1.2f);  // reaches the floor top and the box bottom
    EXPECT_TRUE(has(both, floor));
    EXPECT_TRUE(has(both, bc));
    // The floor is a mesh of many triangles but must be listed once.
    EXPECT_EQ(both.size(), 2u);
    auto boxOnly = Physics::CollidersInSphere({0, 3.8f, 0}, 0.5f);
    EXPECT_EQ(boxOnly, std::vector<Collider*>{bc});
    EXPECT_FALSE(Physics::AnyInSphere({0, 10, 0}, 1.0f));
    // This one spans 0.3 to 1.3, so it touches the floor and stays below the box.
    EXPECT_TRUE(Physics::AnyInSphere({0, 0.8f, 0}, 0.5f));
    // Disabling takes effect for the very next query, with no step in between.
    bc->SetEnabled(false);
    EXPECT_FALSE(has(Physics::CollidersInSphere({0, 1.5f, 0}, 1.2f), bc));
}

}  // namespace
}  // namespace emberloft::test
