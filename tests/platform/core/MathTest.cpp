#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace emberloft {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct RotationCase {
    Vector3 euler;
    Vector3 in;
    Vector3 out;
};

// Rotations of our left-handed space: about y, x -> -z... (x cos t + z sin t, y, -x sin t + z cos t);
// Euler angles apply z, then x, then y.
TEST(MathTest, EulerRotatesPointsAsOurSpacesDefine) {
    const RotationCase cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},   // east turns to south
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // north turns to east: yaw 90 faces east
        {{0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch 90 looks down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll 90: east goes up
        // z first, then x, then y: (1,0,0) -z90-> (0,1,0) -x90-> (0,0,1) -y90-> (1,0,0)
        {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
        // (0,0,1) -z90-> (0,0,1) -x90-> (0,-1,0) -y90-> (0,-1,0)
        {{90, 90, 90}, {0, 0, 1}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Math::Euler(c.euler) * c.in, c.out);
    }
}

TEST(MathTest, RotateYMatchesTheQuaternionRule) {
    for (float deg : {0.f, 30.f, 90.f, 135.f, 270.f, -45.f}) {
        Vector3 v{0.3f, 2.0f, -1.7f};
        ExpectNear(Math::RotateY(v, deg), Math::Euler(0, deg, 0) * v);
        float t = deg * Math::DegToRad;
        ExpectNear(Math::RotateY(v, deg),
                   {v.x * std::cos(t) + v.z * std::sin(t), v.y, -v.x * std::sin(t) + v.z * std::cos(t)});
    }
}

TEST(MathTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{10, 20, 30}, {-45, 300, 5}, {80, 190, 0}, {0, 0, 0}, {0, 359, 0}};
    for (const auto& e : cases) {
        Quaternion q = Math::Euler(e);
        Quaternion back = Math::Euler(Math::EulerAngles(q));
        // Same rotation (q and -q are equal rotations).
        EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(MathTest, LookRotationFacesItsForward) {
    Vector3 f = Math::Normalized(Vector3{1, -1, 2});
    ExpectNear(Math::LookRotation(f) * Vec3::forward, f);
    // Looking east keeps the right hand to the south (left-handed).
    ExpectNear(Math::LookRotation({1, 0, 0}) * Vec3::right, {0, 0, -1});
}

TEST(MathTest, RoundingHalvesToEven) {
    EXPECT_EQ(Math::RoundInt(2.5f), 2);
    EXPECT_EQ(Math::RoundInt(3.5f), 4);
    EXPECT_EQ(Math::RoundInt(-2.5f), -2);
    EXPECT_EQ(Math::RoundInt(0.49f), 0);
}

TEST(MathTest, BounceBetweenAndWrapBelow) {
    EXPECT_NEAR(Math::BounceBetween(3.0f, 2.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(Math::BounceBetween(4.0f, 2.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(Math::WrapBelow(-1.0f, 360.0f), 359.0f, 1e-4f);
    EXPECT_NEAR(Math::AngleDiff(350.0f, 10.0f), 20.0f, 1e-4f);
}

}  // namespace
}  // namespace emberloft
