/*
 * Keeps the enabled listeners in the order they were switched on; the front one is active, and
 * when it is removed the next takes over.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

namespace emberloft {

AudioListener::~AudioListener() { Remove(); }

AudioListener* AudioListener::Active() {
    auto& enabled = Now().enabled;
    return enabled.empty() ? nullptr : enabled.front();
}

void AudioListener::OnSwitchedOn() {
    auto& enabled = Now().enabled;
    if (std::find(enabled.begin(), enabled.end(), this) == enabled.end()) enabled.push_back(this);
}

void AudioListener::OnSwitchedOff() { Remove(); }

void AudioListener::Remove() { std::erase(Now().enabled, this); }

}  // namespace emberloft
