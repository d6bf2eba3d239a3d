#pragma once
// Children stacked top to bottom.
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace emberloft {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace emberloft
