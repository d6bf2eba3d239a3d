#pragma once
// The kinds of message box and the answers a box gives.
#include <functional>

namespace emberloft {

/// Buttons shown: YES_NO → Yes, No; OK → OK; COUNTDOWN → none, a countdown label;
/// ADVERT → No, Advert (an offer to watch a video).
enum class VmMsgBoxType { YES_NO = 0, OK = 1, COUNTDOWN = 2, ADVERT = 3 };

enum class VmMsgBoxResponse { YES = 0, NO = 1, OK = 2, ADVERT = 3 };

/// Receives the player's answer; may be empty.
using VmMsgBoxHandler = std::function<void(VmMsgBoxResponse)>;

}  // namespace emberloft
