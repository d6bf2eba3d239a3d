#pragma once
// The sky behind a camera that clears with CameraClear::SkyFill: a gradient from the
// camera's background colour at the horizon to a deeper tone overhead, and stars that
// show as the background darkens (night) and fade as it brightens (dawn). Drawn after
// the opaque world at the far plane, so only the pixels nothing covers are shaded; it
// leaves the depth as it was, so the sun and moon discs draw over it there.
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
    /// Leaves depth testing on and depth writes off.
    void Draw(const Matrix4& viewProj, const Color& background);

private:
    std::unique_ptr<GlProgram> program_;
    unsigned vao_ = 0;
    bool ok_ = false;
};

}  // namespace emberloft
