#pragma once
// A CPU particle effect on an object. The effect is data (ParticleEffect), so the
// same effect simulates headless and draws in a window: the GL back end draws each
// system's live particles as camera-facing quads in one draw call.
//
// Play starts emitting; Stop stops emitting and lets live particles finish; Clear
// removes them at once. A one-shot effect stops by itself after its duration.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace emberloft {

class Texture;

enum class EmitShape { Point, Sphere, Cone, Box };
/// Local: particles ride along with the holder. World: they stay where they were emitted.
enum class SimulationSpace { Local, World };
enum class ParticleBlend { Alpha, Additive };

struct FloatRange {
    float min = 1.0f, max = 1.0f;
};

struct ParticleBurst {
    float time = 0.0f;  ///< seconds into each cycle
    int count = 10;
};

struct ParticleEffect {
    std::string name;
    bool loop = true;
    float duration = 1.0f;  ///< one cycle; a one-shot effect stops after it
    bool playOnStart = true;
    int maxParticles = 500;

    float rate = 10.0f;  ///< particles per second while emitting
    std::vector<ParticleBurst> bursts;

    FloatRange lifetime{1.0f, 1.0f};
    FloatRange startSpeed{1.0f, 1.0f};
    FloatRange startSize{0.1f, 0.1f};
    Color startColorA{1, 1, 1, 1};  ///< each particle starts at a random mix of A and B
    Color startColorB{1, 1, 1, 1};
    Vector3 gravity{0};  ///< acceleration in world units per second squared

    EmitShape shape = EmitShape::Point;
    float radius = 0.5f;      ///< sphere radius, cone base radius
    float coneAngle = 25.0f;  ///< degrees off the holder's +y
    Vector3 boxSize{1};

    /// Colour and size over life: a particle's start values are multiplied by these,
    /// blended from the first to the second as it ages.
    Color tintAtBirth{1, 1, 1, 1};
    Color tintAtDeath{1, 1, 1, 1};
    float sizeAtBirth = 1.0f;
    float sizeAtDeath = 1.0f;

    SimulationSpace space = SimulationSpace::Local;
    /// The sprite: an atlas tile (texture plus offset and scale) or a small texture of
    /// its own. Without one, particles draw as soft round dots.
    std::shared_ptr<Texture> texture;
    Vector2 textureOffset{0, 0};
    Vector2 textureScale{1, 1};
    ParticleBlend blend = ParticleBlend::Alpha;
};

struct Particle {
    Vector3 position{0};  ///< in the effect's simulation space
    Vector3 velocity{0};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.1f;
    Color color;
};

class ParticleSystem : public Component {
public:
    ParticleEffect effect;

    void Play();
    /// Stops emitting; live particles finish their lives.
    void Stop();
    /// Removes every live particle (emission goes on if playing).
    void Clear();
    /// Emitting now (a stopped system may still have live particles).
    bool IsPlaying() const { return playing_; }
    /// Emits count particles at once.
    void Emit(int count);

    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// A particle's world position, whichever space it lives in.
    Vector3 WorldPosition(const Particle& p) const;
    /// The colour and size it shows at its age.
    Color ShownColor(const Particle& p) const;
    float ShownSize(const Particle& p) const;

    /// Advances by dt seconds; the host calls it every frame with the frame time.
    void Simulate(float dt);

protected:
    void Start() override;
    void Update() override;

private:
    void EmitOne();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool started_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::size_t nextBurst_ = 0;
};

}  // namespace emberloft
