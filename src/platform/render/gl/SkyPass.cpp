#include "platform/render/gl/SkyPass.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/gl/GlProgram.h"

namespace emberloft {

namespace {
// One triangle over the whole screen, made from the vertex index (no buffers), at the
// far plane. The view ray through a point of the screen is an affine function of its
// position, so it is worked out at the corners and interpolated.
const char* kVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vRay;
out vec4 fragColor;
uniform vec3 uHorizon;
uniform float uStars;

float Hash(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
    vec3 dir = normalize(vRay);
    float up = clamp(dir.y, 0.0, 1.0);
    // Deeper and bluer overhead; the horizon keeps the cycle's own colour, which the fog
    // of the far terrain fades to.
    vec3 zenith = uHorizon * vec3(0.55, 0.68, 0.92);
    vec3 colour = mix(uHorizon, zenith, pow(up, 0.6));
    if (uStars > 0.0 && dir.y > 0.0) {
        // A star in a few cells of a fine grid over the sphere, round and small.
        const float cells = 140.0;
        vec3 g = dir * cells;
        vec3 cell = floor(g);
        float h = Hash(cell);
        if (h > 0.985) {
            vec3 centre = cell + 0.5 + (vec3(Hash(cell + 1.7), Hash(cell + 3.1), Hash(cell + 5.3)) - 0.5) * 0.5;
            float d = length(g - centre);
            float bright = (h - 0.985) / 0.015;
            float star = smoothstep(0.32, 0.05, d) * (0.45 + 0.55 * bright);
            // Thinner near the horizon, where the air is thick.
            star *= smoothstep(0.0, 0.25, dir.y) * uStars;
            colour = mix(colour, vec3(1.0, 0.97, 0.9), clamp(star, 0.0, 1.0));
        }
    }
    fragColor = vec4(colour, 1.0);
}
)";
}  // namespace

SkyPass::SkyPass() : program_(std::make_unique<GlProgram>()) {
    std::string error;
    ok_ = program_->Build(kVertex, kFragment, &error);
    if (!ok_) {
        Log::Warning("SkyPass: the sky's shader did not build; the sky is one colour: " + error);
        return;
    }
    glGenVertexArrays(1, &vao_);
}

SkyPass::~SkyPass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

float SkyPass::StarVisibility(const Color& background) {
    const float luminance = 0.2126f * background.r + 0.7152f * background.g + 0.0722f * background.b;
    // Full at a night sky's darkness, gone by the time dawn has lit the background.
    const float t = std::clamp((0.32f - luminance) / (0.32f - 0.12f), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void SkyPass::Draw(const Matrix4& viewProj, const Color& background) {
    if (!ok_) return;
    const Matrix4 inv = glm::inverse(viewProj);
    // Only where nothing was drawn yet: the cleared depth is the far plane's.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthRange(0.0, 1.0);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_->id());
    glUniformMatrix4fv(program_->Uniform("uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
    glUniform3f(program_->Uniform("uHorizon"), background.r, background.g, background.b);
    glUniform1f(program_->Uniform("uStars"), StarVisibility(background));
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace emberloft
