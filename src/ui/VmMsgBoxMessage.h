#pragma once
// One queued message-box request.
#include <string>

#include "ui/VmMsgBoxType.h"

namespace emberloft {

struct VmMsgBoxMessage {
    std::string Title;
    std::string Message;
    VmMsgBoxType MsgType = VmMsgBoxType::OK;
    VmMsgBoxHandler CallBack;
};

}  // namespace emberloft
