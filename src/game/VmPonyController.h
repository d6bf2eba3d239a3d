#pragma once
// The controller of a walking creature. Its wandering, droppings and riding come
// with the creatures; the player already tells it apart (a block is never placed
// onto one).
#include "game/VmAIController.h"

namespace emberloft {

class VmPonyController : public VmAIController {};

}  // namespace emberloft
