#pragma once
// A headless host with helpers that put block geometry and bodies in its physics world.
#include <map>
#include <string>

#include "platform/core/Time.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/MeshCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"
#include "BlockMesh.h"

namespace emberloft::test {

class PhysicsTest : public HostTest {
public:
    static constexpr float kFloorTop = 0.5f;

protected:
    void SetUp() override {
        HostTest::SetUp();
        fallSpeed_.clear();
        Time::deltaTime() = Time::fixedDeltaTime();
    }

    Scene& scene() { return host->scene(); }

    MeshCollider* Mesh(const BlockMesh& mesh, const Vector3& position = Vector3(0), int layer = 0,
                       const std::string& name = "mesh") {
        SceneObject* o = scene().CreateObject(name);
        o->SetPosition(position);
        o->SetLayer(layer);
        auto* c = o->CreateComponent<MeshCollider>();
        c->SetMesh(mesh.vertices, mesh.triangles);
        return c;
    }

    /// A floor of blocks at y = 0 (top face at 0.5) over cells x0..x1, z0..z1.
    MeshCollider* Floor(int x0 = -6, int x1 = 12, int z0 = -6, int z1 = 6) {
        return Mesh(BlockMesh().Cells(BlockMesh::Fill(x0, x1, 0, 0, z0, z1)), Vector3(0), 0, "floor");
    }

    CharacterBody* Character(const Vector3& position, float radius = 0.5f) {
        SceneObject* o = scene().CreateObject("character");
        o->SetPosition(position);
        auto* cc = o->CreateComponent<CharacterBody>();
        cc->radius = radius;
        return cc;
    }

    /// One physics step of a walker: held to the ground while grounded, falling otherwise.
    CollisionFlags Walk(CharacterBody* cc, const Vector3& horizontalVelocity) {
        float& vy = fallSpeed_[cc];
        vy = cc->isGrounded() ? -10.0f : vy - 9.81f * 2 * Time::fixedDeltaTime();
        const Vector3 v(horizontalVelocity.x, vy, horizontalVelocity.z);
        return cc->Move(v * Time::fixedDeltaTime());
    }
    /// Walks n steps and reports the union of the flags seen.
    CollisionFlags WalkSteps(CharacterBody* cc, const Vector3& velocity, int n) {
        CollisionFlags seen = CollisionFlags::None;
        for (int i = 0; i < n; ++i) seen |= Walk(cc, velocity);
        return seen;
    }

private:
    std::map<CharacterBody*, float> fallSpeed_;
};

}  // namespace emberloft::test
