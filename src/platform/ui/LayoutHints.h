#pragma once
// Overrides the size a layout group gives an object, or takes it out of the layout.
#include "platform/scene/Component.h"

namespace emberloft {

class LayoutHints : public Component {
public:
    bool ignoreLayout = false;
    /// Negative: not set (the object's own preferred size is used).
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
};

}  // namespace emberloft
