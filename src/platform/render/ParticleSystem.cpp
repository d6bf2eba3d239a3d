/*
 * Simulates particles on the CPU and works out how they look. Simulate first ages and moves the
 * live particles, then, while playing, advances the cycle clock, fires the bursts that are due and
 * turns the rate into whole particles. Bursts, rate and direct calls all go through Emit, which
 * enforces the cap, and EmitOne, which fills in one particle. The const methods turn a stored
 * particle into its world position, colour and size.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

namespace {
// Bounds hostile or mistaken data: an effect never holds more than this many particles.
constexpr int kParticleCeiling = 100000;

float Pick(const FloatRange& r) { return r.min == r.max ? r.min : Random::Range(r.min, r.max); }

// Even over the sphere: equal steps of height z cover equal areas, so z is drawn evenly and the
// ring's radius follows from it, as z = 0.6 gives s = 0.8.
Vector3 RandomDirection() {
    const float z = Random::Range(-1.0f, 1.0f);
    const float a = Random::Range(0.0f, 2.0f * Math::PI);
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {s * std::cos(a), s * std::sin(a), z};
}
}  // namespace

void ParticleSystem::Start() {
    // A Play or Stop made before the first frame has already set started_, and that choice stands.
    if (effect.playOnStart && !started_) Play();
    started_ = true;
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Play() {
    started_ = true;
    playing_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    nextBurst_ = 0;
    // Simulate walks the bursts by index and stops at the first one not yet due, so they must be
    // in time order. Bursts changed during play need a new Play to be sorted.
    std::stable_sort(effect.bursts.begin(), effect.bursts.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop() {
    started_ = true;  // a system stopped before its first frame must not start by itself
    playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    // A negative maximum counts as zero. Particles over the cap are dropped, not kept for later.
    const int cap = std::clamp(effect.maxParticles, 0, kParticleCeiling);
    for (int i = 0; i < count && particles_.size() < static_cast<std::size_t>(cap); ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    Vector3 pos(0), dir(0, 1, 0);
    switch (effect.shape) {
    case EmitShape::Point: dir = RandomDirection(); break;
    case EmitShape::Sphere:
        dir = RandomDirection();
        // The cube root spreads points evenly through the volume: a draw of 0.125 lands at half
        // the radius, which encloses an eighth of the volume.
        pos = dir * (effect.radius * std::cbrt(Random::Value()));
        break;
    case EmitShape::Cone: {
        const float a = Random::Range(0.0f, 2.0f * Math::PI);
        // For a flat disc the square root does the same: a draw of 0.25 lands at half the radius.
        const float r = effect.radius * std::sqrt(Random::Value());
        pos = {r * std::cos(a), 0.0f, r * std::sin(a)};
        const float tilt = Random::Range(0.0f, effect.coneAngle) * Math::DegToRad;
        // The tilt shares the position's angle, so particles lean outwards from the axis.
        dir = {std::sin(tilt) * std::cos(a), std::cos(tilt), std::sin(tilt) * std::sin(a)};
        break;
    }
    case EmitShape::Box:
        pos = {Random::Range(-0.5f, 0.5f) * effect.boxSize.x, Random::Range(-0.5f, 0.5f) * effect.boxSize.y,
               Random::Range(-0.5f, 0.5f) * effect.boxSize.z};
        break;
    }
    Particle p;
    p.velocity = dir * Pick(effect.startSpeed);
    p.position = pos;
    if (effect.space == SimulationSpace::World) {
        if (const SceneObject* o = sceneObject()) {
            p.position = o->LocalToWorldPoint(pos);
            p.velocity = o->LocalToWorldDirection(p.velocity);
        }
    }
    // Kept above zero because the age is divided by it.
    p.lifetime = std::max(Pick(effect.lifetime), 1e-3f);
    p.size = Pick(effect.startSize);
    p.color = Color::Lerp(effect.startColorA, effect.startColorB, Random::Value());
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f || !std::isfinite(dt)) return;
    Vector3 gravity = effect.gravity;
    // Local particles move in the holder's axes, so gravity is turned into them and still pulls
    // the same way in the world when the holder is rotated.
    if (effect.space == SimulationSpace::Local)
        if (const SceneObject* o = sceneObject()) gravity = o->WorldToLocalDirection(gravity);
    const Vector3 dv = gravity * dt;
    // Swap-remove keeps ageing linear in the live count; draw order does not matter.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle moves into this slot and has not been aged yet, so the index stays
            // put.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += dv;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;

    cycleTime_ += dt;
    // The floor makes each pass of the loop take time off the clock, even for a zero duration.
    const float duration = std::max(effect.duration, 1e-3f);
    for (;;) {
        const float until = std::min(cycleTime_, duration);
        // A long step catches up cycle by cycle: with a looping duration of 1, a first step of 2.5
        // fires two full cycles of bursts and then those due by 0.5.
        while (nextBurst_ < effect.bursts.size() && effect.bursts[nextBurst_].time <= until)
            Emit(effect.bursts[nextBurst_++].count);
        if (cycleTime_ < duration) break;
        if (!effect.loop) {
            playing_ = false;
            break;
        }
        cycleTime_ -= duration;
        nextBurst_ = 0;
    }
    // Just the time before the end counts: a clock going from 0.9 to 1.15 with duration 1 emits
    // for 0.25 - 0.15 = 0.1 s.
    if (!playing_ && !effect.loop && cycleTime_ >= duration) {
        // The last part of a one-shot cycle still emits at its rate.
        emitDebt_ += effect.rate * (dt - (cycleTime_ - duration));
    } else {
        emitDebt_ += effect.rate * dt;
    }
    // More than a full system's worth is never owed (and would not fit an int).
    emitDebt_ = std::min(emitDebt_, static_cast<float>(kParticleCeiling));
    // A hair of slack so that sums of frame times that should be whole emit on time.
    const int whole = static_cast<int>(std::floor(emitDebt_ + 1e-4f));
    if (whole > 0) {
        // The fraction carries over: at 10 a second and steps of 0.016 s, the seventh step reaches
        // 1.12, emits one and leaves 0.12.
        emitDebt_ -= static_cast<float>(whole);
        Emit(whole);
    }
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    const SceneObject* o = sceneObject();
    return effect.space == SimulationSpace::Local && o ? o->LocalToWorldPoint(p.position) : p.position;
}

Color ParticleSystem::ShownColor(const Particle& p) const {
    const Color tint = Color::Lerp(effect.tintAtBirth, effect.tintAtDeath, p.age / p.lifetime);
    return {p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
}

float ParticleSystem::ShownSize(const Particle& p) const {
    return p.size * Math::LerpFree(effect.sizeAtBirth, effect.sizeAtDeath, Math::ClampUnit(p.age / p.lifetime));
}

}  // namespace emberloft
