#pragma once
// The controller of a dragon. Its idling, wandering, swimming and riding come with
// the creatures; the player already tells it apart (the fire button is its own).
#include "game/VmAIController.h"

namespace emberloft {

class VmDragonController : public VmAIController {};

}  // namespace emberloft
