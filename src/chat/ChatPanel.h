#pragma once
// One message bubble of the chat list: who speaks and what was said.
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "platform/ui/Text.h"

namespace emberloft {

class ChatPanel : public Component {
public:
    ObjectRef<emberloft::Text> Title;
    ObjectRef<emberloft::Text> Text;
};

}  // namespace emberloft
