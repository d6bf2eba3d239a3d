#include "platform/audio/AudioListener.h"

#include <algorithm>

namespace emberloft {

AudioListener::~AudioListener() { Remove(); }

AudioListener* AudioListener::Active() { return enabled_.empty() ? nullptr : enabled_.front(); }

void AudioListener::OnEnable() {
    if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end()) enabled_.push_back(this);
}

void AudioListener::OnDisable() { Remove(); }

void AudioListener::Remove() { std::erase(enabled_, this); }

}  // namespace emberloft
