#pragma once
// Clips everything below this object to its rectangle (axis-aligned on screen); pointer
// hits outside it do not reach the clipped widgets. A scroll view's viewport has one.
#include "platform/scene/Component.h"

namespace emberloft {

class ClipRect : public Component {};

}  // namespace emberloft
