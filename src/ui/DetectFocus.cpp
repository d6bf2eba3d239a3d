/*
 * Copies the host's focus into the shared flag; without a current host the flag reads true.
 */
#include "ui/DetectFocus.h"

#include "platform/host/Host.h"

namespace emberloft {

void DetectFocus::Follow() {
    Host* host = Host::Current();
    focused() = !host || host->focused();
}

}  // namespace emberloft
