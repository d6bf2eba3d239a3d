#pragma once
// Keeps the chat list showing its newest bubble.
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "platform/ui/ScrollView.h"

namespace emberloft {

class Scroller : public Component {
public:
    ObjectRef<ScrollView> scrollRect;
    /// Shows the bottom of the list.
    void Scroll() {
        if (ScrollView* s = scrollRect.Get()) s->SetVerticalNormalizedPosition(0.0f);
    }
};

}  // namespace emberloft
