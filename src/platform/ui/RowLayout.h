#pragma once
// Children side by side, left to right.
#include "platform/ui/LineLayout.h"

namespace emberloft {

class RowLayout : public LineLayout {
public:
    RowLayout() : LineLayout(false) {}
};

}  // namespace emberloft
