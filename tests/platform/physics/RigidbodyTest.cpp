/*
 * Checks how rigid bodies turn forces, gravity and outside moves into velocity and position. Tests
 * build crates through the fixture, queue pushes or set flags, advance the physics world by whole
 * fixed steps, then read the result from the body, its scene object or a ray cast. Pushes show in
 * velocity and position only after a step, so order matters: configure, push, step, measure. The
 * expected numbers assume a fixed step of 0.02 s.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace emberloft::test {
namespace {

class RigidbodyTest : public PhysicsTest {
protected:
    // The box keeps its default size, and expected heights elsewhere count on its half height of
    // 0.5. The scene holds the object, so callers only borrow the returned body.
    Rigidbody* Crate(const Vector3& at, float mass = 1.0f) {
        SceneObject* o = scene().CreateObject("crate");
        o->SetPosition(at);
        o->CreateComponent<BoxCollider>();
        auto* rb = o->CreateComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }
    // Steps the world directly instead of running frames, so n is the exact number of physics
    // steps; HostStepsBodiesOncePerFixedStep covers the frame-driven path.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) host->physics().Step(Time::fixedDeltaTime());
    }
};

TEST_F(RigidbodyTest, ImpulseMovesABodyByItsMass) {
    struct Case {
        float mass;
        ForceKind mode;
        float speed;  // expected, for a push of 2 along x
    };
    // Impulse divides by mass (2 / 4 = 0.5) and VelocityChange does not. Force and Acceleration
    // also scale by the step: 2 * 0.02 / 2 = 0.02 with mass 2, and 0.04 when mass is left out.
    const Case cases[] = {
        {1, ForceKind::Impulse, 2},
        {4, ForceKind::Impulse, 0.5f},
        {4, ForceKind::VelocityChange, 2},
        {2, ForceKind::Force, 2 * 0.02f / 2},
        {2, ForceKind::Acceleration, 2 * 0.02f},
    };
    for (const Case& c : cases) {
        Rigidbody* rb = Crate({0, 10, 0}, c.mass);
        rb->useGravity = false;
        const Vector3 start = rb->sceneObject()->position();
        // Pushing at the body's own position gives no lever arm, so the whole push becomes linear
        // motion.
        rb->ApplyForceAt({2, 0, 0}, start, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.speed, 1e-4f) << c.mass << " " << int(c.mode);
        // The new velocity already moves the body in the same step, so speed 2 gives 0.04 of
        // travel.
        EXPECT_NEAR(rb->sceneObject()->position().x - start.x, c.speed * 0.02f, 1e-5f);
        EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
        // The next case puts its crate at the same spot, so this one has to go first or the two
        // would overlap.
        scene().DestroyNow(rb->sceneObject());
    }
}

TEST_F(RigidbodyTest, ImpulseOffTheCentreAlsoSpinsTheBody) {
    Rigidbody* rb = Crate({0, 10, 0});
    rb->useGravity = false;
    // The push lands 0.5 to the side of the centre at x = 0, so it turns the crate about y as well
    // as moving it along z.
    rb->ApplyForceAt({0, 0, 1}, {0.5f, 10, 0}, ForceKind::Impulse);
    Steps(5);
    EXPECT_GT(glm::length(rb->angularVelocity()), 0.5f);
    EXPECT_GT(rb->sceneObject()->position().z, 0.05f);
    EXPECT_NE(rb->sceneObject()->rotation(), Quaternion(1, 0, 0, 0));

    rb->lockRotation = true;
    Rigidbody* frozen = Crate({5, 10, 0});
    frozen->useGravity = false;
    frozen->lockRotation = true;
    // The same 0.5 lever arm as before (5.5 - 5), so only lockRotation can explain the unchanged
    // rotation.
    frozen->ApplyForceAt({0, 0, 1}, {5.5f, 10, 0}, ForceKind::Impulse);
    Steps(5);
    EXPECT_EQ(frozen->sceneObject()->rotation(), Quaternion(1, 0, 0, 0));
    EXPECT_GT(frozen->sceneObject()->position().z, 0.05f);
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresForcesAndFollowsItsTransform) {
    Rigidbody* rb = Crate({0, 10, 0});
    rb->isKinematic = true;
    rb->ApplyForceAt({5, 0, 0}, {0, 10, 0}, ForceKind::Impulse);
    rb->ApplyForce({0, 100, 0});
    Steps(10);
    EXPECT_EQ(rb->sceneObject()->position(), Vector3(0, 10, 0));
    EXPECT_EQ(rb->velocity(), Vector3(0));
    EXPECT_FALSE(rb->IsDynamic());

    rb->sceneObject()->SetPosition({3, 4, 0});
    RayHit hit;
    // No step runs between the move and this ray, so the query itself must see the new transform.
    // The box top is at 4 + 0.5 = 4.5.
    ASSERT_TRUE(Physics::Raycast({3, 20, 0}, Vec3::down, hit, 30.0f));
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_NEAR(hit.point.y, 4.5f, 1e-4f);

    // Made dynamic again it falls.
    rb->isKinematic = false;
    // Ten steps drop it by about 9.81 * 0.02 * 0.02 * 55 = 0.22, from 4 to roughly 3.78.
    Steps(10);
    EXPECT_LT(rb->sceneObject()->position().y, 3.9f);
}

TEST_F(RigidbodyTest, GravityDropsABodyOntoABlockFloor) {
    Floor();
    Rigidbody* rb = Crate({0.2f, 4, 0.1f});
    // Three seconds leave time to land and also to settle, which the near-zero speed below needs.
    Steps(150);
    const Vector3 p = rb->sceneObject()->position();
    EXPECT_NEAR(p.y, kFloorTop + 0.5f, 0.05f);
    EXPECT_NEAR(p.x, 0.2f, 0.05f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);

    // Without gravity it floats.
    Rigidbody* floating = Crate({4, 4, 0});
    floating->useGravity = false;
    Steps(50);
    EXPECT_NEAR(floating->sceneObject()->position().y, 4.0f, 1e-5f);

    // The world's gravity can change.
    Physics::SetGravity({0, 0, 0});
    // With the body's own flag on again, only the zero world gravity can keep it in place.
    floating->useGravity = true;
    Steps(50);
    EXPECT_NEAR(floating->sceneObject()->position().y, 4.0f, 1e-5f);
    EXPECT_EQ(Physics::gravity(), Vector3(0));
}

TEST_F(RigidbodyTest, BodyMovedByTheGameJumpsThereAndItsColliderFollows) {
    Rigidbody* rb = Crate({0, 10, 0});
    rb->useGravity = false;
    Steps(1);
    rb->sceneObject()->SetPosition({7, 3, 0});
    Steps(1);
    EXPECT_NEAR(rb->sceneObject()->position().x, 7.0f, 1e-5f);
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast({7, 20, 0}, Vec3::down, hit, 30.0f));
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_EQ(hit.collider, rb->shapeCollider());
    // Only the body carries the shape: one hit.
    EXPECT_EQ(Physics::RaycastAll({7, 20, 0}, Vec3::down, 30.0f).size(), 1u);
}

TEST_F(RigidbodyTest, HostStepsBodiesOncePerFixedStep) {
    Rigidbody* rb = Crate({0, 100, 0});
    Frames(60);  // one second of frames: 50 fixed steps
    const float fallen = 100.0f - rb->sceneObject()->position().y;
    // Semi-implicit Euler over 50 steps of 0.02 s.
    const float expected = 9.81f * 0.02f * 0.02f * (50 * 51 / 2);
    // The sum is about 5.00. One step more or fewer would shift it by about 0.2, well outside the
    // tolerance.
    EXPECT_NEAR(fallen, expected, 0.05f);
}

TEST_F(RigidbodyTest, BodyWithoutColliderIsAPointMassAndRemovingTheColliderDetachesIt) {
    SceneObject* o = scene().CreateObject("point");
    o->SetPosition({0, 10, 0});
    auto* rb = o->CreateComponent<Rigidbody>();
    rb->ApplyForce({0, 0, 3}, ForceKind::VelocityChange);
    rb->useGravity = false;
    Steps(10);
    // Speed 3 over ten steps of 0.02 s gives 0.6.
    EXPECT_NEAR(o->position().z, 0.6f, 1e-4f);
    EXPECT_EQ(rb->shapeCollider(), nullptr);

    auto* sphere = o->CreateComponent<SphereCollider>();
    Steps(1);
    EXPECT_EQ(rb->shapeCollider(), sphere);
    // The sphere pointer is dead after this call; the body has to drop its own reference by the
    // next step.
    scene().DestroyNow(sphere);
    Steps(1);
    EXPECT_EQ(rb->shapeCollider(), nullptr);
    EXPECT_FALSE(Physics::Raycast({o->position().x, 20, o->position().z}, Vec3::down, 30.0f));
}

}  // namespace
}  // namespace emberloft::test
