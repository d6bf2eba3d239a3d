/*
 * Runs a camera's picture through its image filters in one full-screen draw. Gather turns the
 * camera's switched-on filter components into plain settings, Begin makes the offscreen buffer the
 * draw target, the caller draws the scene, and Finish draws that image to framebuffer 0 through
 * the filter shader. Finish relies on the size and texture that a successful Begin left behind.
 * The start and seed of the lens drops live on between calls, so a wetting keeps its pattern from
 * frame to frame.
 */
#include "platform/render/gl/PostEffects.h"

#include <epoxy/gl.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFilters.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

// Vertices 0, 1 and 2 get p = (0,0), (2,0) and (0,2), which land at (-1,-1), (3,-1) and (-1,3) in
// clip space. The triangle reaches past the viewport on two sides, and the part inside it has vUv
// from 0 to 1 with no diagonal seam.
const char* const kFullViewTriangleVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

namespace {


// The order in main matters: drops and waves first bend the lookup position, which is clamped to
// the image and sampled once, then tint, light and the drop rims change the colour. A drop must
// stay inside its cell, since a pixel looks only at its own cell: centres lie at 0.3 to 0.7 of a
// cell and the radius is at most 0.28 while uWet is at most 1, so a drop spans 0.02 to 0.98 at the
// extremes. Raising either number would cut drops off at cell borders.
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform float uAspect;
uniform float uTime;
uniform bool uTintOn;
uniform vec3 uTint;
uniform float uSaturation;
uniform bool uLightOn;
uniform vec3 uLightColor;
uniform float uLightIntensity;
uniform float uWaveAmp;
uniform float uWaveFreq;
uniform float uWaveSpeed;
uniform bool uDropsOn;
uniform float uWet;
uniform float uRefraction;
uniform float uSeed;
uniform float uDropAge;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7)) + uSeed * 7.13) * 43758.5453); }

float ValueNoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = fract(sin(dot(i, vec2(12.9898, 78.233))) * 43758.5453);
    float b = fract(sin(dot(i + vec2(1, 0), vec2(12.9898, 78.233))) * 43758.5453);
    float c = fract(sin(dot(i + vec2(0, 1), vec2(12.9898, 78.233))) * 43758.5453);
    float d = fract(sin(dot(i + vec2(1, 1), vec2(12.9898, 78.233))) * 43758.5453);
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

// Thin bright lines where the noise crosses its middle.
float Veins(vec2 p) {
    float n = ValueNoise(p);
    return pow(1.0 - abs(2.0 * n - 1.0), 16.0);
}

// One layer of drops in cells of the given size (screen heights); xy is the lookup
// offset inside a drop, z its rim brightness.
vec3 DropLayer(vec2 q, float cell, float slide, float layer) {
    q.y += uDropAge * slide;
    vec2 g = q / cell;
    vec2 id = floor(g);
    vec2 f = fract(g);
    float present = Hash(id + layer * 17.0);
    if (present < 0.45) return vec3(0.0);
    vec2 centre = vec2(0.3, 0.3) + 0.4 * vec2(Hash(id + 3.1 + layer), Hash(id + 5.7 + layer));
    float radius = cell * (0.14 + 0.14 * Hash(id + 9.3 + layer)) * (0.45 + 0.55 * uWet);
    vec2 d = (f - centre) * cell / radius;
    float len = length(d);
    if (len >= 1.0) return vec3(0.0);
    // A bead of water: the lookup bends toward the middle, most at the rim.
    vec2 offset = -d * uRefraction * uWet;
    float rim = smoothstep(0.7, 0.95, len) * (1.0 - smoothstep(0.95, 1.0, len)) * 0.35 * uWet;
    return vec3(offset, rim);
}

void main() {
    vec2 uv = vUv;
    float rim = 0.0;
    if (uDropsOn && uWet > 0.0) {
        // Square cells: work in screen heights.
        vec2 q = vec2(uv.x * uAspect, uv.y);
        vec3 a = DropLayer(q, 0.16, 0.012, 0.0);
        vec3 b = DropLayer(q + 0.37, 0.09, 0.02, 1.0);
        vec3 c = DropLayer(q + 0.71, 0.05, 0.03, 2.0);
        vec3 s = a + b + c;
        uv += vec2(s.x / uAspect, s.y);
        rim = s.z;
    }
    if (uLightOn && uWaveAmp > 0.0) {
        float phase = 6.2831853 * (uv.y * uWaveFreq + uTime * uWaveSpeed);
        uv.x += sin(phase) * uWaveAmp / uAspect;
        uv.y += cos(phase * 0.8 + 1.3) * uWaveAmp * 0.5;
    }
    uv = clamp(uv, vec2(0.0), vec2(1.0));
    vec3 c = texture(uScene, uv).rgb;
    if (uTintOn) {
        float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
        c = mix(vec3(luma), c, uSaturation) * uTint;
    }
    if (uLightOn) {
        vec2 p = vec2(uv.x * uAspect, uv.y) * 6.0;
        float t = uTime * uWaveSpeed;
        float v = Veins(p + vec2(t * 1.3, t * 0.7)) + Veins(p * 1.7 + vec2(-t * 0.9, t * 1.1)) * 0.7 +
                  Veins(p * 0.6 + vec2(t * 0.4, -t * 1.6)) * 0.5;
        float towardTop = smoothstep(0.0, 1.0, vUv.y);
        float shimmer = towardTop * smoothstep(0.1, 0.6, vUv.y);
        c += uLightColor * uLightIntensity * v * 0.7 * shimmer;
        // Light fades with depth: the lower part and the edges sink into the water's gloom.
        vec2 e = vUv - 0.5;
        float gloom = mix(0.82, 1.0, towardTop) * (1.0 - 0.35 * dot(e, e));
        c *= gloom;
    }
    c += vec3(rim);
    fragColor = vec4(c, 1.0);
}
)";

// Alpha is dropped, as the shader takes its colours as vec3 and writes an alpha of 1.
Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

// A shader that fails to build is not fatal: ok_ stays false and Begin then refuses, so the caller
// can draw without filters.
PostEffects::PostEffects() : program_(std::make_unique<GlProgram>()) {
    std::string error;
    ok_ = program_->Build(kFullViewTriangleVertex, kFragment, &error);
    if (!ok_) Log::Error("PostEffects: the filter shader did not build: " + error);
    // The core profile draws nothing without a bound vertex array, even when the shader reads no
    // attributes, so an empty one is kept for Finish.
    glGenVertexArrays(1, &vao_);
}

// The buffer objects exist only once Begin has got as far as making them. The GL context must
// still be current here.
PostEffects::~PostEffects() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    glDeleteVertexArrays(1, &vao_);
}

// Filters that are missing or switched off leave their fields at the defaults, which the shader
// skips by their flags. The call also moves the drop state on, so it is more than a plain query.
FilterSettings PostEffects::Gather(const Camera& camera, float time) {
    FilterSettings s;
    s.time = time;
    const SceneObject* o = camera.sceneObject();
    if (!o) return s;
    if (const auto* t = o->FindComponent<TintFilter>(); t && t->isSwitchedOn()) {
        s.tint = true;
        s.tintColor = Rgb(t->tint);
        s.saturation = t->saturation;
    }
    if (const auto* l = o->FindComponent<UnderwaterLightFilter>(); l && l->isSwitchedOn()) {
        s.light = true;
        s.lightColor = Rgb(l->lightColor);
        s.lightIntensity = l->intensity;
        s.waveAmplitude = l->waveAmplitude;
        s.waveFrequency = l->waveFrequency;
        s.waveSpeed = l->speed;
    }
    const auto* d = o->FindComponent<LensDropsFilter>();
    const bool dropsOn = d && d->isSwitchedOn();
    // A wetting starts when drops go from off to on, or when another component takes over. The
    // owner is kept as a bare address that is compared and never followed, so it may outlive the
    // component.
    if (dropsOn && (!dropsWereOn_ || dropsOwner_ != d)) {
        // A new wetting: a new pattern of drops.
        ++switchOns_;
        // The unsigned product wraps at 32 bits and scatters neighbouring counts: count 1 gives
        // 761 and a seed of 281.57, count 2 wraps to a remainder of 226 and a seed of 83.62. Seeds
        // stay below 370, small enough for the shader's float hash.
        dropSeed_ = static_cast<float>((switchOns_ * 2654435761u) % 1000u) * 0.37f;
        dropStart_ = time;
        dropsOwner_ = d;
    }
    // Stored after the test above and also when the drops are off, or the next switching on would
    // not be noticed.
    dropsWereOn_ = dropsOn;
    if (dropsOn) {
        s.drops = true;
        s.wetness = d->Wetness();
        s.refraction = d->refraction;
        s.dropSeed = dropSeed_;
        // Age counts from the switching on, so the shader's slide starts at zero with each
        // wetting.
        s.dropAge = time - dropStart_;
    }
    return s;
}

// On true the offscreen framebuffer is bound, but viewport and clearing are left to the caller. On
// false there is nothing to finish, and the caller should draw straight to its usual target.
bool PostEffects::Begin(int width, int height) {
    if (!ok_ || failed_) return false;
    // Storage is made anew only on first use or when the size changes; the GL names stay the same,
    // so framebuffer() keeps its value after a resize.
    if (!fbo_ || width != width_ || height != height_) {
        if (!fbo_) {
            glGenFramebuffers(1, &fbo_);
            glGenTextures(1, &color_);
            glGenRenderbuffers(1, &depth_);
        }
        width_ = width;
        height_ = height;
        glBindTexture(GL_TEXTURE_2D, color_);
        // The null pointer reserves memory without filling it, so the contents are undefined until
        // the caller clears or draws.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter wants mip levels, and this texture has only level 0;
        // without this line it would be incomplete and read as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // With repeat wrapping, a lookup bent to the very border would blend in pixels from the
        // opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Without an offscreen buffer the filters are skipped, never the picture.
            Log::Warning("PostEffects: no offscreen buffer on this GPU; camera filters are off");
            // Remembered for good, so later frames return at the top and neither try nor log
            // again.
            failed_ = true;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

// Call it after a Begin that returned true. Depth test, blending, culling and scissor stay off
// afterwards; only depth writing is put back, so the next draws must set the rest themselves.
void PostEffects::Finish(const FilterSettings& s) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    // The triangle has to replace every pixel of the view, so whatever could reject or mix its
    // fragments is turned off.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    GlProgram& p = *program_;
    // Uniform calls act on the program in use, so this comes before them.
    glUseProgram(p.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glUniform1i(p.Uniform("uScene"), 0);
    // The shader multiplies x by this to work in screen heights, which keeps drop cells square: at
    // 1280 x 720 it is 1.78, so cells of 0.16 fit about 11 across and 6 down. A height of 0 counts
    // as 1 to avoid dividing by zero.
    glUniform1f(p.Uniform("uAspect"), static_cast<float>(width_) / static_cast<float>(height_ > 0 ? height_ : 1));
    glUniform1f(p.Uniform("uTime"), s.time);
    glUniform1i(p.Uniform("uTintOn"), s.tint ? 1 : 0);
    glUniform3fv(p.Uniform("uTint"), 1, &s.tintColor.x);
    glUniform1f(p.Uniform("uSaturation"), s.saturation);
    glUniform1i(p.Uniform("uLightOn"), s.light ? 1 : 0);
    glUniform3fv(p.Uniform("uLightColor"), 1, &s.lightColor.x);
    glUniform1f(p.Uniform("uLightIntensity"), s.lightIntensity);
    glUniform1f(p.Uniform("uWaveAmp"), s.waveAmplitude);
    glUniform1f(p.Uniform("uWaveFreq"), s.waveFrequency);
    glUniform1f(p.Uniform("uWaveSpeed"), s.waveSpeed);
    glUniform1i(p.Uniform("uDropsOn"), s.drops ? 1 : 0);
    glUniform1f(p.Uniform("uWet"), s.wetness);
    glUniform1f(p.Uniform("uRefraction"), s.refraction);
    glUniform1f(p.Uniform("uSeed"), s.dropSeed);
    glUniform1f(p.Uniform("uDropAge"), s.dropAge);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
    // Clearing the depth buffer obeys this mask, so leaving it off would make the next depth clear
    // do nothing.
    glDepthMask(GL_TRUE);
}

}  // namespace emberloft
