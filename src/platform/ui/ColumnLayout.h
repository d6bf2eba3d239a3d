#pragma once
// Children stacked top to bottom.
#include "platform/ui/LineLayout.h"

namespace emberloft {

class ColumnLayout : public LineLayout {
public:
    ColumnLayout() : LineLayout(true) {}
};

}  // namespace emberloft
