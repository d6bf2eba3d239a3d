#pragma once
// The camera image filters (tint, underwater light, lens drops) as one full-screen
// pass. A filtered camera draws into this pass's offscreen colour + depth buffer,
// which is then drawn to the screen through the filters. Unfiltered cameras never
// touch it, so they cost nothing extra. Needs a current GL context.
#include <memory>

#include "platform/core/Math.h"

namespace emberloft {

class Camera;
class GlProgram;

/// A vertex shader drawing one triangle over the viewport with no vertex buffer (draw 3
/// vertices); it hands the fragment shader `vUv`, 0..1 across the viewport.
extern const char* const kFullViewTriangleVertex;

/// What one camera's enabled filters ask for this frame.
struct FilterSettings {
    bool tint = false;
    Vector3 tintColor{1};
    float saturation = 1;
    bool light = false;
    Vector3 lightColor{1};
    float lightIntensity = 0;
    float waveAmplitude = 0;
    float waveFrequency = 0;
    float waveSpeed = 0;
    bool drops = false;
    float wetness = 0;
    float refraction = 0;
    float dropSeed = 0;
    float dropAge = 0;  // seconds since the drops were switched on
    float time = 0;
    bool Any() const { return tint || light || (drops && wetness > 0); }
};

class PostEffects {
public:
    PostEffects();
    ~PostEffects();
    PostEffects(const PostEffects&) = delete;
    PostEffects& operator=(const PostEffects&) = delete;
    bool ok() const { return ok_; }

    /// The camera's enabled filters; drop seeds change each time the drops are switched on.
    FilterSettings Gather(const Camera& camera, float time);
    /// Binds (and sizes) the offscreen buffer as the draw target; false when it can't be had.
    bool Begin(int width, int height);
    /// Draws the offscreen image to framebuffer 0 through the filters.
    void Finish(const FilterSettings& settings);
    unsigned framebuffer() const { return fbo_; }

private:
    bool ok_ = false;
    std::unique_ptr<GlProgram> program_;
    unsigned vao_ = 0;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool failed_ = false;
    const void* dropsOwner_ = nullptr;
    bool dropsWereOn_ = false;
    float dropSeed_ = 0, dropStart_ = 0;
    unsigned switchOns_ = 0;
};

}  // namespace emberloft
