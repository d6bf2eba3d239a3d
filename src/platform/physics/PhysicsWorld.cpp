#include "platform/physics/PhysicsWorld.h"

namespace emberloft {
namespace {
PhysicsWorld* gCurrent = nullptr;
}
PhysicsWorld::PhysicsWorld() : previous_(gCurrent) { gCurrent = this; }
PhysicsWorld::~PhysicsWorld() {
    if (gCurrent == this) gCurrent = previous_;
}
PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }
void PhysicsWorld::Step(float) {}
}  // namespace emberloft
