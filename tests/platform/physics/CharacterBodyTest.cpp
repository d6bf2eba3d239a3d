/*
 * Drives a CharacterBody through small block worlds and checks where it ends up, whether it is
 * grounded and which collision flags it reports. A typical test builds floor and walls as meshes,
 * places a capsule just above the floor, settles it with five steps at zero speed, then walks it
 * and compares the final position with one worked out from the geometry. Walk and WalkSteps take a
 * speed, and 50 steps make one second, so 5 m/s asks for 0.1 per step. Move takes the displacement
 * itself. The default capsule has radius 0.5 and reaches 1.0 above and below its centre, which
 * sets most of the expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace emberloft::test {
namespace {

// Capsule centre height of a default body standing on the floor (gap of at most 1 cm).
constexpr float kStandY = PhysicsTest::kFloorTop + 1.0f;

// The capsule at x = 0.3 with radius 0.5 straddles the seam between blocks at x = 0.5, so this
// also checks that a seam in a flat floor is not taken for a wall.
TEST_F(PhysicsTest, CharacterStandsGroundedOnTheFloor) {
    Floor();
    CharacterBody* cc = Character({0.3f, 3, 0.2f});
    EXPECT_FALSE(cc->isGrounded());
    CollisionFlags seen = WalkSteps(cc, Vector3(0), 60);
    EXPECT_TRUE(cc->isGrounded());
    // This is the state after the last move, while the flags in seen are gathered over the whole
    // walk, so a brief side contact during the fall would still show there.
    EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Below);
    EXPECT_FALSE(HasFlag(seen, CollisionFlags::Sides));
    EXPECT_NEAR(cc->sceneObject()->position().y, kStandY, 0.012f);
    // The body may hover by up to a centimetre but must not sink below the exact resting height,
    // hence a one-sided check beside the tolerance.
    EXPECT_GE(cc->sceneObject()->position().y, kStandY);
    // Standing still it stays exactly there.
    const Vector3 p = cc->sceneObject()->position();
    WalkSteps(cc, Vector3(0), 30);
    EXPECT_NEAR(glm::length(cc->sceneObject()->position() - p), 0.0f, 1e-4f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(PhysicsTest, CharacterStopsAtAWallWithTheSidesFlag) {
    Floor();
    Mesh(BlockMesh().Cells(BlockMesh::Fill(3, 3, 1, 3, -6, 6)), Vector3(0), 0, "wall");  // west face at x = 2.5
    // Starting 0.005 above the resting height lies within the allowed gap, so a few settling steps
    // are enough and the capsule does not begin in overlap with the floor.
    CharacterBody* cc = Character({0, kStandY + 0.005f, 0});
    WalkSteps(cc, Vector3(0), 5);
    CollisionFlags seen = WalkSteps(cc, {5, 0, 0}, 60);
    EXPECT_TRUE(HasFlag(seen, CollisionFlags::Sides));
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(cc->isGrounded());
    const Vector3 p = cc->sceneObject()->position();
    // The wall face at 2.5 less the radius 0.5 puts the centre at 2.0 at most. The 60 steps ask
    // for 6 units, so the wall is what ends the walk.
    EXPECT_LE(p.x, 2.0f);
    EXPECT_GT(p.x, 1.98f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, kStandY, 0.012f);
}

TEST_F(PhysicsTest, CharacterSlidesAlongAWallMetAtAnAngle) {
    Floor();
    Mesh(BlockMesh().Cells(BlockMesh::Fill(3, 3, 1, 3, -6, 6)), Vector3(0), 0, "wall");
    CharacterBody* cc = Character({0, kStandY + 0.005f, -3});
    WalkSteps(cc, Vector3(0), 5);
    const Vector3 along = Math::Normalized({1, 0, 1});
    // Each axis gets 5 * 0.7071 = 3.54 m/s, so the wall is reached after about 0.57 s and the rest
    // of the second is spent sliding. Unhindered, z would go from -3 to 0.54; the check below
    // accepts 90% of that travel, z above 0.18.
    WalkSteps(cc, along * 5.0f, 50);  // one second at 5 m/s
    const Vector3 p = cc->sceneObject()->position();
    EXPECT_LE(p.x, 2.0f);
    EXPECT_GT(p.x, 1.98f);
    // Along the wall it keeps the speed component parallel to it.
    EXPECT_GT(p.z, -3 + 5 * 0.7071f * 0.9f);
    EXPECT_TRUE(cc->isGrounded());
}

// The faces at x = 2.5 and z = 2.5 each stop the centre at 2.0. Sliding along one wall leads into
// the other, so the move has to respect both at once and not slip through where the two meshes
// meet.
TEST_F(PhysicsTest, CharacterStopsInACornerBetweenTwoWalls) {
    Floor();
    Mesh(BlockMesh().Cells(BlockMesh::Fill(3, 3, 1, 3, -6, 6)), Vector3(0), 0, "east wall");
    Mesh(BlockMesh().Cells(BlockMesh::Fill(-6, 2, 1, 3, 3, 3)), Vector3(0), 0, "north wall");
    CharacterBody* cc = Character({0, kStandY + 0.005f, 0});
    WalkSteps(cc, Math::Normalized({1, 0, 1}) * 5.0f, 60);
    const Vector3 p = cc->sceneObject()->position();
    EXPECT_NEAR(p.x, 2.0f, 0.02f);
    EXPECT_NEAR(p.z, 2.0f, 0.02f);
    EXPECT_LE(p.x, 2.0f);
    EXPECT_LE(p.z, 2.0f);
}

TEST_F(PhysicsTest, CharacterFallsOffAnEdge) {
    // Passing x = 3.0 puts the centre more than one radius beyond the edge, so nothing is left for
    // the capsule to rest on.
    Floor(-6, 2);  // the floor ends at x = 2.5
    CharacterBody* cc = Character({0, kStandY + 0.005f, 0});
    WalkSteps(cc, Vector3(0), 5);
    ASSERT_TRUE(cc->isGrounded());
    bool leftGround = false;
    // Grounding is sampled after each step, since the final state alone would not show when the
    // body left the floor.
    for (int i = 0; i < 100; ++i) {
        Walk(cc, {5, 0, 0});
        if (!cc->isGrounded()) leftGround = true;
    }
    EXPECT_TRUE(leftGround);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_GT(cc->sceneObject()->position().x, 3.0f);
    EXPECT_LT(cc->sceneObject()->position().y, -2.0f);
}

TEST_F(PhysicsTest, CharacterClimbsStepsLowerThanItsStepOffsetOnly) {
    struct Case {
        float height;
        bool climbs;
    };
    // The heights bracket the step offset between 0.25 and 0.4 without pinning its exact value.
    const Case cases[] = {{0.1f, true}, {0.2f, true}, {0.25f, true}, {0.4f, false}, {1.0f, false}};
    for (const Case& c : cases) {
        // The test framework has already run SetUp once, so each case tears down first. The last
        // SetUp is then matched by the framework's own TearDown.
        TearDown();  // a fresh world per case
        SetUp();
        Floor();
        // A ledge from x = 2.5 on, as high as a slab or a full block.
        Mesh(BlockMesh().Box({2.5f, kFloorTop, -6}, {12, kFloorTop + c.height, 6}), Vector3(0), 0, "ledge");
        CharacterBody* cc = Character({0, kStandY + 0.005f, 0});
        WalkSteps(cc, Vector3(0), 5);
        WalkSteps(cc, {5, 0, 0}, 60);
        const Vector3 p = cc->sceneObject()->position();
        if (c.climbs) {
            EXPECT_GT(p.x, 5.0f) << c.height;
            EXPECT_NEAR(p.y, kStandY + c.height, 0.012f) << c.height;
            EXPECT_TRUE(cc->isGrounded()) << c.height;
        } else {
            // Held at the ledge by its side or, for a ledge lower than the bottom cap, its edge.
            EXPECT_LT(p.x, 2.02f) << c.height;
            // The full block stops the side at 2.5 - 0.5 = 2.0. The 0.4 ledge meets the round
            // bottom 0.1 below the cap's centre, so the centre gets to 2.5 - sqrt(0.25 - 0.01) =
            // 2.01, which is why the upper bound is 2.02.
            EXPECT_GT(p.x, 1.95f) << c.height;
            EXPECT_NEAR(p.y, kStandY, 0.012f) << c.height;
        }
    }
}

TEST_F(PhysicsTest, CharacterFitsThroughACorridorOnlyWhenNarrowerThanIt) {
    // A one-block-wide corridor (z from -0.5 to 0.5) between walls of blocks, from x = 2.5 to 8.5.
    struct Case {
        float radius;
        bool passes;
    };
    const Case cases[] = {{0.3f, true}, {0.45f, true}, {0.48f, true}, {0.52f, false}, {0.55f, false}, {0.8f, false}};
    for (const Case& c : cases) {
        TearDown();  // a fresh world per case
        SetUp();
        Floor();
        // The rows at z = 1 and z = -1 are merged into one set before meshing. The cells at z = 0
        // stay empty, so the inner faces at z = -0.5 and 0.5 are generated.
        auto walls = BlockMesh::Fill(3, 8, 1, 3, 1, 1);
        walls.merge(BlockMesh::Fill(3, 8, 1, 3, -1, -1));
        Mesh(BlockMesh().Cells(walls), Vector3(0), 0, "corridor");
        CharacterBody* cc = Character({0, kStandY + 0.005f, 0}, c.radius);
        WalkSteps(cc, Vector3(0), 5);
        CollisionFlags seen = WalkSteps(cc, {5, 0, 0}, 110);
        const Vector3 p = cc->sceneObject()->position();
        if (c.passes) {
            EXPECT_GT(p.x, 9.5f) << c.radius;
            // A radius of 0.48 leaves only 0.02 on either side, and the walls must still not
            // register as contacts. The walk of 11 units carries the body past the far end at 8.5.
            EXPECT_FALSE(HasFlag(seen, CollisionFlags::Sides)) << c.radius;
        } else {
            // Held at the corridor's mouth by the two wall edges at z = +-0.5.
            const float atEdges = 2.5f - std::sqrt(c.radius * c.radius - 0.25f);
            // The edges lie 0.5 to either side of the path, so contact comes when the centre is
            // sqrt(r * r - 0.25) short of the mouth. For radius 0.52 that is 0.14, giving x =
            // 2.36; for 0.8 it is 0.62, giving 1.88.
            EXPECT_LT(p.x, atEdges + 1e-3f) << c.radius;
            EXPECT_GT(p.x, atEdges - 0.05f) << c.radius;
            EXPECT_TRUE(HasFlag(seen, CollisionFlags::Sides)) << c.radius;
        }
        EXPECT_NEAR(p.z, 0.0f, 1e-3f) << c.radius;
    }
}

TEST_F(PhysicsTest, CharacterWalksUpRampsNoSteeperThanItsSlopeLimit) {
    struct Case {
        float degrees;
        bool climbs;
    };
    const Case cases[] = {{20, true}, {35, true}, {60, false}, {75, false}};
    for (const Case& c : cases) {
        TearDown();  // a fresh world per case
        SetUp();
        Floor();
        const float rise = std::tan(c.degrees * Math::DegToRad);
        auto ramp = [&](float x) { return kFloorTop + (x - 2.5f) * rise; };
        BlockMesh m;
        // The corners run in the same order as the upper face in BlockMesh::Box, so the ramp's
        // front side faces up.
        m.Quad({2.5f, ramp(2.5f), 6}, {6.5f, ramp(6.5f), 6}, {6.5f, ramp(6.5f), -6}, {2.5f, ramp(2.5f), -6});
        Mesh(m, Vector3(0), 0, "ramp");
        CharacterBody* cc = Character({0, kStandY + 0.005f, 0});
        WalkSteps(cc, Vector3(0), 5);
        WalkSteps(cc, {5, 0, 0}, 50);
        const Vector3 p = cc->sceneObject()->position();
        if (c.climbs) {
            EXPECT_GT(p.x, 4.5f) << c.degrees;
            // Measuring the rise from x = 3.0 instead of the ramp's foot at 2.5 gives a bound at
            // least half of rise below the true centre height, so small gaps do not matter.
            EXPECT_GT(p.y, kStandY + (p.x - 3.0f) * rise) << c.degrees;
            EXPECT_TRUE(cc->isGrounded()) << c.degrees;
        } else {
            // The 60 degree ramp touches the bottom cap at about x = 2.21 and the 75 degree one at
            // about 2.12, so staying below 2.5 with almost no gain in height means the body did
            // not climb.
            EXPECT_LT(p.x, 2.5f) << c.degrees;
            EXPECT_LT(p.y, kStandY + 0.05f) << c.degrees;
        }
    }
}

TEST_F(PhysicsTest, CharacterStaysGroundedOnAFloorRebuiltUnderIt) {
    MeshCollider* floor = Floor();
    // The same floor meshed in another block order, as a chunk re-mesh produces it.
    BlockMesh a = BlockMesh().Cells(BlockMesh::Fill(-6, 12, 0, 0, -6, 6));
    BlockMesh b;
    for (int x = 12; x >= -6; --x)
        for (int z = 6; z >= -6; --z) b.Block(x, 0, z, BlockMesh::Up);
    // The two meshes share the same top surface but differ in triangle order, and the first also
    // has side and bottom faces. Contacts therefore must not depend on triangle indices remembered
    // from an earlier step.
    CharacterBody* cc = Character({0, kStandY + 0.005f, 0});
    WalkSteps(cc, Vector3(0), 5);
    for (int i = 0; i < 120; ++i) {
        const BlockMesh& m = i % 2 ? a : b;
        // The mesh is swapped before the move, so each step meets a floor whose triangles have
        // just changed: first while walking, then from step 60 on while standing.
        floor->SetMesh(m.vertices, m.triangles);
        Walk(cc, i < 60 ? Vector3(3, 0, 1) : Vector3(0));
        ASSERT_TRUE(cc->isGrounded()) << "step " << i;
        ASSERT_NEAR(cc->sceneObject()->position().y, kStandY, 0.012f) << "step " << i;
    }
}

TEST_F(PhysicsTest, CharacterPushedOutOfABlockPlacedIntoIt) {
    Floor();
    CharacterBody* cc = Character({0, kStandY + 0.005f, 0});
    WalkSteps(cc, Vector3(0), 5);
    // A block appears overlapping the capsule's lower part from the east.
    Mesh(BlockMesh().Block(1, 1, 0), Vector3(0), 0, "placed");  // west face at x = 0.5, the capsule reaches 0.5
    // At x = 0.2 the capsule reaches 0.7, which is 0.2 inside the block. Getting clear means the
    // centre goes back to 0 or less, without being lifted off the floor.
    cc->sceneObject()->SetPosition({0.2f, kStandY + 0.005f, 0});
    WalkSteps(cc, Vector3(0), 3);
    EXPECT_LE(cc->sceneObject()->position().x, 0.0f + 1e-3f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(PhysicsTest, CharacterHeadHitsACeilingWithTheAboveFlag) {
    Floor();
    Mesh(BlockMesh().Cells(BlockMesh::Fill(-3, 3, 4, 4, -3, 3)), Vector3(0), 0, "ceiling");  // bottom at 3.5
    CharacterBody* cc = Character({0, kStandY + 0.005f, 0});
    WalkSteps(cc, Vector3(0), 5);
    // The head starts at about 2.5 under a ceiling at 3.5, so only about 1.0 of the requested 2.0
    // is available. An upward move also ends the grounded state.
    const CollisionFlags f = cc->Move({0, 2.0f, 0});
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Above));
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(cc->sceneObject()->position().y, 3.5f - 1.0f, 0.012f);
    EXPECT_LE(cc->sceneObject()->position().y, 2.5f);
}

TEST_F(PhysicsTest, CharacterReportsEachColliderItTouchesOncePerMove) {
    MeshCollider* floor = Floor();
    MeshCollider* wall = Mesh(BlockMesh().Cells(BlockMesh::Fill(3, 3, 1, 3, -6, 6)), Vector3(0), 0, "wall");
    CharacterBody* cc = Character({1.9f, kStandY + 0.005f, 0});
    WalkSteps(cc, Vector3(0), 5);
    std::vector<BodyHit> hits;
    // Subscribing after the settling steps keeps their floor contacts out of the list, which then
    // holds the hits of the single move below.
    cc->onBodyHit.Subscribe([&](const BodyHit& h) { hits.push_back(h); });
    cc->Move({0.3f, -0.2f, 0});
    ASSERT_EQ(hits.size(), 2u);
    // The order of the two hits is left open. Each pointer falls back to the second entry when the
    // first does not match, so the assertions after it confirm the choice.
    const BodyHit* onWall = hits[0].collider == wall ? &hits[0] : &hits[1];
    const BodyHit* onFloor = hits[0].collider == floor ? &hits[0] : &hits[1];
    ASSERT_EQ(onWall->collider, wall);
    ASSERT_EQ(onFloor->collider, floor);
    EXPECT_EQ(onWall->controller, cc);
    EXPECT_EQ(onWall->sceneObject(), wall->sceneObject());
    EXPECT_NEAR(onWall->normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(onWall->point.x, 2.5f, 2e-3f);
    EXPECT_NEAR(onFloor->normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(glm::length(onWall->moveDirection - Math::Normalized({0.3f, -0.2f, 0})), 0.0f, 1e-5f);
    EXPECT_GE(onWall->moveLength, 0.0f);
    // From x = 1.9 there is 0.1 of free travel before the wall stops the centre at 2.0.
    EXPECT_LE(onWall->moveLength, 0.11f);
}

TEST_F(PhysicsTest, CharacterVelocityIsTheDistanceMovedOverTheStep) {
    Floor();
    Mesh(BlockMesh().Cells(BlockMesh::Fill(3, 3, 1, 3, -6, 6)), Vector3(0), 0, "wall");
    CharacterBody* cc = Character({0, kStandY + 0.005f, 0});
    WalkSteps(cc, Vector3(0), 5);
    Walk(cc, {5, 0, 0});
    EXPECT_NEAR(cc->velocity().x, 5.0f, 1e-3f);
    EXPECT_NEAR(cc->velocity().y, 0.0f, 0.01f);
    WalkSteps(cc, {5, 0, 0}, 40);  // against the wall
    EXPECT_NEAR(cc->velocity().x, 0.0f, 0.01f);
    // The assignment changes the shared clock through a reference, so this case comes last. A
    // plain division by the step time would give infinity or NaN here, and the exact comparison
    // with zero rejects both.
    Time::deltaTime() = 0;  // no time passed: no speed either
    Walk(cc, {5, 0, 0});
    EXPECT_EQ(cc->velocity(), Vector3(0));
}

TEST_F(PhysicsTest, DisabledCharacterNeitherMovesNorIsSeen) {
    Floor();
    CharacterBody* cc = Character({0, kStandY + 0.005f, 0});
    WalkSteps(cc, Vector3(0), 5);
    // The ray hits while the body is enabled, which shows it is well aimed and gives meaning to
    // the miss after disabling.
    EXPECT_TRUE(Physics::Raycast({5, kStandY, 0}, Vec3::left, 10.0f));
    cc->SetEnabled(false);
    const Vector3 p = cc->sceneObject()->position();
    EXPECT_EQ(cc->Move({1, -1, 0}), CollisionFlags::None);
    EXPECT_EQ(cc->sceneObject()->position(), p);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_FALSE(Physics::Raycast({5, kStandY, 0}, Vec3::left, 10.0f));

    // Nor does it block another body (a ridden creature's capsule is switched off).
    CharacterBody* walker = Character({-3, kStandY + 0.005f, 0});
    WalkSteps(walker, Vector3(0), 5);
    WalkSteps(walker, {5, 0, 0}, 40);
    // A blocked walker would stop near x = -1.0, one radius from each body. Passing 0.5 means it
    // went straight through the disabled capsule.
    EXPECT_GT(walker->sceneObject()->position().x, 0.5f);

    cc->SetEnabled(true);
    RayHit hit;
    // The walker ends near x = 1, clear of this ray, so the first thing below is the re-enabled
    // body and not the floor.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::down, hit, 20.0f));
    EXPECT_EQ(hit.collider, cc);
}

TEST_F(PhysicsTest, CharactersBlockEachOther) {
    Floor();
    CharacterBody* a = Character({0, kStandY + 0.005f, 0});
    CharacterBody* b = Character({3, kStandY + 0.005f, 0});
    WalkSteps(a, Vector3(0), 5);
    WalkSteps(b, Vector3(0), 5);
    CollisionFlags seen = WalkSteps(a, {5, 0, 0}, 40);
    EXPECT_TRUE(HasFlag(seen, CollisionFlags::Sides));
    // Two radii of 0.5 keep the centres 1.0 apart, so the body at 3 stops the other at 2.0.
    EXPECT_LE(a->sceneObject()->position().x, 2.0f);
    EXPECT_GT(a->sceneObject()->position().x, 1.9f);
}

TEST_F(PhysicsTest, CharacterPushesARigidBodyThroughItsCallback) {
    Floor();
    SceneObject* crate = scene().CreateObject("crate");
    crate->SetPosition({2, kFloorTop + 0.5f, 0});
    crate->CreateComponent<BoxCollider>();
    crate->CreateComponent<Rigidbody>();
    CharacterBody* cc = Character({0, kStandY + 0.005f, 0});
    cc->onBodyHit.Subscribe([&](const BodyHit& h) {
        // The hit normal points from the touched collider towards the character, so its negative
        // pushes the crate away. The floor has no rigid body and is skipped by the null check.
        if (Rigidbody* body = h.rigidbody(); body && !body->isKinematic)
            body->ApplyForceAt(-h.normal * 0.5f, h.point, ForceKind::Impulse);
    });
    WalkSteps(cc, Vector3(0), 5);
    for (int i = 0; i < 60; ++i) {
        Walk(cc, {5, 0, 0});
        // The callback applies its impulse during Walk, and the physics step that follows turns it
        // into motion of the crate before the next walk step.
        host->physics().Step(Time::fixedDeltaTime());
    }
    EXPECT_GT(crate->position().x, 2.5f);
    EXPECT_GT(cc->sceneObject()->position().x, 1.5f);
}

}  // namespace
}  // namespace emberloft::test
