#pragma once
// The physics world of the host (Bullet). Owned by the Host, stepped with the fixed step.
namespace emberloft {

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    static PhysicsWorld* Current();
    /// Advances rigid bodies by one fixed step.
    void Step(float dt);

private:
    PhysicsWorld* previous_ = nullptr;
};

}  // namespace emberloft
