#pragma once
// Sizes its own object to its preferred size (its layout group's, or its text's), e.g.
// a chat list that grows as bubbles are added. The top edge stays put when the pivot is
// at the top.
#include "platform/scene/Component.h"

namespace emberloft {

class FitToContent : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace emberloft
