#pragma once
// Draws every visible ParticleSystem as camera-facing quads, one draw call per
// system, after the scene's meshes. Particles are built into one vertex buffer on
// the CPU each frame (they all move anyway).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace emberloft {

class Camera;
class ParticleSystem;
class Texture;
class GlProgram;

class GlParticles {
public:
    /// textureName gives the GL texture for a texture (0: none, a soft dot is drawn).
    explicit GlParticles(std::function<unsigned(const std::shared_ptr<Texture>&)> textureName);
    ~GlParticles();
    GlParticles(const GlParticles&) = delete;
    GlParticles& operator=(const GlParticles&) = delete;

    /// Draws into the bound framebuffer; returns the draw calls made.
    int Draw(const std::vector<ParticleSystem*>& systems, const Camera& camera, const Matrix4& viewProj);

private:
    struct QuadVertex {
        float pos[3];
        float uv[2];
        std::uint8_t color[4];
    };
    std::function<unsigned(const std::shared_ptr<Texture>&)> textureName_;
    std::unique_ptr<GlProgram> program_;
    bool ok_ = false;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::size_t indexQuads_ = 0;
    std::vector<QuadVertex> vertices_;
};

}  // namespace emberloft
