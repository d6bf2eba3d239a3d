#pragma once
// The sky behind a camera that clears with CameraClear::SkyFill: a gradient from the
// camera's background colour at the horizon to a deeper tone overhead, and stars that
// show as the background darkens (night) and fade as it brightens (dawn). Drawn first,
// leaving no depth, so the sun and moon discs and all of the world draw over it.
#include <memory>

#include "platform/core/Math.h"

namespace emberloft {

class GlProgram;

class SkyPass {
public:
    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    bool ok() const { return ok_; }
    /// How visible the stars are under this background colour (0 by day, 1 at night).
    static float StarVisibility(const Color& background);
    void Draw(const Matrix4& viewProj, const Color& background);

private:
    std::unique_ptr<GlProgram> program_;
    unsigned vao_ = 0;
    bool ok_ = false;
};

}  // namespace emberloft
