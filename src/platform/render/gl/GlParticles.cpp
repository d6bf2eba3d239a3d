/*
 * Turns the particles of each visible system into quads on the CPU and draws them blended over the
 * scene. The constructor records the vertex layout and index buffer in one vertex array; Draw then
 * fills the vertex buffer anew for each system, extends the shared index buffer when a system
 * needs more quads than before, and issues one indexed draw. GL state is set at the first system
 * that has something to draw and partly undone at the end. Depth is tested but not written, so
 * meshes drawn earlier hide particles. Needs a current GL context throughout.
 */
#include "platform/render/gl/GlParticles.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

namespace {

// vCorner keeps the unflipped, unscaled corner, so the round dot does not depend on the effect's
// texture scale or offset.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec2 uUvScale;
uniform vec2 uUvOffset;
out vec2 vUv;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aUv;
    // Uploaded images have row 0 at the top.
    vUv = uUvOffset + vec2(aUv.x, 1.0 - aUv.y) * uUvScale;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The dot's d is 0 at the centre and 1 at the middle of a side, so the quad's corners (d about
// 1.41) clamp to nothing and are discarded. The factor 1.6 gives a solid core: with a colour alpha
// of 1 the result reaches 1 at d = 0.375 and fades from there.
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec2 vCorner;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uTextured;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uTextured == 1) {
        c *= texture(uTex, vUv);
    } else {
        // No sprite: a soft round dot.
        float d = length(vCorner - vec2(0.5)) * 2.0;
        c.a *= clamp(1.0 - d, 0.0, 1.0) * 1.6;
    }
    if (c.a <= 0.004) discard;
    fragColor = c;
}
)";

// Adding 0.5 rounds to the nearest step: 0.5 gives 128, where plain truncation would give 127.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

GlParticles::GlParticles(std::function<unsigned(const std::shared_ptr<Texture>&)> textureName)
    : textureName_(std::move(textureName)), program_(std::make_unique<GlProgram>()) {
    std::string error;
    ok_ = program_->Build(kVertex, kFragment, &error);
    if (!ok_) {
        Log::Error("GlParticles: shaders did not build: " + error);
        return;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this binding, so Draw gets the indices by binding the vertex
    // array alone. It must be bound while the vertex array is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes 0 to 255 back to 0 to 1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glBindVertexArray(0);
}

GlParticles::~GlParticles() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

int GlParticles::Draw(const std::vector<ParticleSystem*>& systems, const Camera& camera, const Matrix4& viewProj) {
    if (!ok_) return 0;
    const SceneObject* eye = camera.sceneObject();
    // Without a scene object there are no axes to turn the quads by, so nothing is drawn.
    if (!eye) return 0;
    // Quads face the camera: their corners run along its right and up.
    const Vector3 right = eye->right(), up = eye->up();
    int calls = 0;
    bool begun = false;
    for (ParticleSystem* ps : systems) {
        if (ps->particleCount() == 0 || !ps->isSwitchedOn()) continue;
        if (!(camera.drawnLayers & Layers::Mask(ps->sceneObject()->layer()))) continue;
        // Done late, so that a frame with no visible particles changes no GL state here.
        if (!begun) {
            begun = true;
            glUseProgram(program_->id());
            glUniformMatrix4fv(program_->Uniform("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
            glUniform1i(program_->Uniform("uTex"), 0);
            glActiveTexture(GL_TEXTURE0);
            glBindVertexArray(vao_);
            glBindBuffer(GL_ARRAY_BUFFER, vbo_);
            glEnable(GL_BLEND);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);  // effects never hide each other
            glDisable(GL_CULL_FACE);
        }
        const auto& parts = ps->particles();
        vertices_.resize(parts.size() * 4);
        const Vector3 holderScale = ps->sceneObject()->worldScale();
        // One factor for both sides keeps the quad square under uneven scale. A holder scaled (2,
        // -3, 1) gives 3, so a local-space particle of size 0.5 gets a half side of 0.75; in other
        // spaces the holder's scale does not change the size.
        const float scale = std::max({std::fabs(holderScale.x), std::fabs(holderScale.y), std::fabs(holderScale.z)});
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Particle& p = parts[i];
            const Vector3 c = ps->WorldPosition(p);
            const float h = 0.5f * ps->ShownSize(p) * (ps->effect.space == SimulationSpace::Local ? scale : 1.0f);
            const Color col = ps->ShownColor(p);
            const std::uint8_t rgba[4] = {ToByte(col.r), ToByte(col.g), ToByte(col.b), ToByte(col.a)};
            // In order: lower left, lower right, upper right, upper left. The uvs and the index
            // pattern below rely on this order.
            const Vector3 corners[4] = {c - (right + up) * h, c + (right - up) * h, c + (right + up) * h, c - (right - up) * h};
            const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k) {
                QuadVertex& v = vertices_[i * 4 + static_cast<std::size_t>(k)];
                v.pos[0] = corners[k].x;
                v.pos[1] = corners[k].y;
                v.pos[2] = corners[k].z;
                v.uv[0] = uvs[k][0];
                v.uv[1] = uvs[k][1];
                std::copy(rgba, rgba + 4, v.color);
            }
        }
        if (parts.size() > indexQuads_) {
            // Indices depend only on the count: grow them, never rebuild per frame.
            indexQuads_ = std::max(parts.size(), indexQuads_ * 2);
            std::vector<std::uint32_t> idx(indexQuads_ * 6);
            for (std::size_t q = 0; q < indexQuads_; ++q) {
                const auto b = static_cast<std::uint32_t>(q * 4);
                // Two triangles share the diagonal from corner 0 to corner 2: quad 2 gives 8, 9,
                // 10 and 8, 10, 11.
                const std::uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
                std::copy(six, six + 6, idx.begin() + static_cast<std::ptrdiff_t>(q * 6));
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                         GL_STATIC_DRAW);
        }
        // Each system replaces the whole buffer. GL lets draws already issued finish with the
        // earlier contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex)), vertices_.data(),
                     GL_STREAM_DRAW);
        const ParticleEffect& e = ps->effect;
        // Asked before binding, because the renderer's callback may upload the image and bind
        // textures itself. It returns its white texture for an image it can't use, so such
        // particles show as plain coloured squares, not dots.
        const unsigned tex = e.texture ? textureName_(e.texture) : 0;
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform1i(program_->Uniform("uTextured"), tex ? 1 : 0);
        glUniform2f(program_->Uniform("uUvScale"), e.textureScale.x, e.textureScale.y);
        glUniform2f(program_->Uniform("uUvOffset"), e.textureOffset.x, e.textureOffset.y);
        // Additive only brightens what is behind, so the order of its particles does not matter;
        // the other blend covers by alpha and depends on the order.
        if (e.blend == ParticleBlend::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The index buffer may hold more quads than this system has, so the count comes from the
        // particles.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(parts.size() * 6), GL_UNSIGNED_INT, nullptr);
        ++calls;
    }
    if (begun) {
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        // Clearing depth obeys this mask too, so it must not be left off.
        glDepthMask(GL_TRUE);
        glUseProgram(0);
    }
    return calls;
}

}  // namespace emberloft
