#pragma once
// A host without window, sound or GPU: fixed frame time (1/60 s unless told
// otherwise), null audio and renderer, scripted input. Tests and bots run on it.
#include "platform/host/Host.h"

namespace emberloft {

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(float frameSeconds = 1.0f / 60.0f);
    ~HeadlessHost() override;
    bool IsHeadless() const override { return true; }
    void SetFrameSeconds(float s) { frameSeconds_ = s; }
    float frameSeconds() const { return frameSeconds_; }

protected:
    float NextFrameDelta() override { return frameSeconds_; }

private:
    float frameSeconds_;
};

}  // namespace emberloft
