/*
 * Builds the fixed set of particle effects once and offers each as a scene template. Make fills in
 * plain ParticleEffect data around two small textures drawn in code, BuiltIn keeps the result in a
 * static list, and Register hands Resources one callback per entry. When a callback runs, it puts
 * the first layer on the root object and later ones on new child objects, copying the layer into
 * each ParticleSystem. The callbacks point into the static list, so that list must stay unchanged
 * once built.
 */
#include "platform/render/ParticleEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/render/Texture.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace emberloft::ParticleEffects {

namespace {

// 16-pixel sprites in the blocky look of the atlas, drawn once.
std::shared_ptr<Texture> Heart() {
    auto t = std::make_shared<Texture>(16, 16);
    // The constructor clears the image to zero alpha, so pixels the loops skip stay see-through.
    t->name = "particle-heart";
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, row 0 at the top.
            const float u = (static_cast<float>(x) + 0.5f - 8.0f) / 6.5f;
            const float v = (8.5f - static_cast<float>(y) - 0.5f) / 6.5f + 0.1f;
            // The exponent is a whole number, so pow accepts the negative base found inside the
            // unit circle and keeps its sign.
            const float f = std::pow(u * u + v * v - 1.0f, 3.0f) - u * u * v * v * v;
            if (f <= 0.0f) {
                const bool shine = x >= 4 && x <= 5 && y >= 4 && y <= 5;
                t->SetPixel(x, y, shine ? 255 : 232, shine ? 200 : 48, shine ? 210 : 96);
            }
        }
    return t;
}

std::shared_ptr<Texture> Sparkle() {
    auto t = std::make_shared<Texture>(16, 16);
    t->name = "particle-sparkle";
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Doubling the coordinates puts the centre between pixels 7 and 8 without fractions:
            // both give 1, while pixels 0 and 15 give 15.
            const int dx = std::abs(2 * x - 15), dy = std::abs(2 * y - 15);
            // A four-pointed star: bright arms along the axes, a bright core.
            const int arm = std::min(dx, dy);
            const int reach = std::max(dx, dy);
            // Both distances are odd, so the first test keeps the two middle rows and columns, and
            // the second adds just the four pixels where dx and dy are 3, such as x = 6, y = 6.
            if (arm <= 1 || dx + dy <= 7) {
                // Alpha falls from 241 at the centre (255 - 14) to 73 at distance 13; the tip at
                // 15 would give 45 and is held at 60.
                const auto a = static_cast<std::uint8_t>(std::clamp(255 - reach * 14, 60, 255));
                t->SetPixel(x, y, 255, 255, 255, a);
            }
        }
    return t;
}

std::vector<NamedEffect> Make() {
    const auto heart = Heart();
    const auto sparkle = Sparkle();

    ParticleEffect flame;
    flame.name = "Flame";
    flame.rate = 28.0f;
    // Leaves headroom: 28 a second living at most 0.6 s is about 17 alive.
    flame.maxParticles = 64;
    flame.lifetime = {0.35f, 0.6f};
    flame.startSpeed = {0.35f, 0.6f};
    flame.startSize = {0.09f, 0.15f};
    flame.startColorA = {1.0f, 0.85f, 0.3f, 1.0f};
    flame.startColorB = {1.0f, 0.55f, 0.1f, 1.0f};
    flame.tintAtDeath = {0.9f, 0.3f, 0.1f, 0.0f};
    flame.sizeAtDeath = 0.3f;
    flame.shape = EmitShape::Cone;
    flame.radius = 0.04f;
    flame.coneAngle = 12.0f;
    flame.blend = ParticleBlend::Additive;

    // Starts as a copy, so it keeps flame's colours, fade, shrink and additive blend; an edit to
    // flame above also reaches fire and breath. The copied radius and cone angle go unread,
    // because a box emits from boxSize along +y.
    ParticleEffect fire = flame;
    fire.name = "Fire";
    fire.rate = 60.0f;
    fire.maxParticles = 160;
    fire.shape = EmitShape::Box;
    fire.boxSize = {0.8f, 0.05f, 0.8f};
    fire.startSpeed = {0.8f, 1.4f};
    fire.startSize = {0.18f, 0.3f};
    fire.lifetime = {0.4f, 0.8f};

    ParticleEffect smoke;
    smoke.name = "Smoke";
    smoke.rate = 10.0f;
    smoke.maxParticles = 64;
    smoke.lifetime = {1.6f, 2.4f};
    smoke.startSpeed = {0.4f, 0.7f};
    smoke.startSize = {0.25f, 0.4f};
    smoke.startColorA = {0.35f, 0.35f, 0.35f, 0.55f};
    smoke.startColorB = {0.5f, 0.5f, 0.5f, 0.45f};
    // White with zero alpha leaves the grey as it is and just fades it, while the puff grows to at
    // most 0.4 * 2.5 = 1 unit.
    smoke.tintAtDeath = {1, 1, 1, 0};
    smoke.sizeAtDeath = 2.5f;
    smoke.shape = EmitShape::Cone;
    smoke.radius = 0.3f;
    smoke.coneAngle = 15.0f;
    smoke.space = SimulationSpace::World;

    ParticleEffect fairy;
    fairy.name = "Fairy";
    fairy.rate = 14.0f;
    fairy.maxParticles = 48;
    fairy.lifetime = {0.6f, 1.2f};
    fairy.startSpeed = {0.05f, 0.2f};
    fairy.startSize = {0.06f, 0.12f};
    fairy.startColorA = {1.0f, 0.6f, 0.95f, 1.0f};
    fairy.startColorB = {0.6f, 0.95f, 1.0f, 1.0f};
    fairy.tintAtBirth = {1, 1, 1, 1};
    fairy.tintAtDeath = {1, 1, 1, 0.0f};
    fairy.sizeAtBirth = 0.5f;
    fairy.sizeAtDeath = 1.2f;
    fairy.gravity = {0, 0.15f, 0};
    fairy.shape = EmitShape::Sphere;
    fairy.radius = 0.45f;
    fairy.texture = sparkle;
    fairy.blend = ParticleBlend::Additive;

    ParticleEffect hearts;
    hearts.name = "Hearts";
    hearts.loop = false;
    hearts.playOnStart = false;
    hearts.duration = 1.0f;
    // With no steady rate, the two bursts give nine hearts per Play. Playing ends at 1 s, but a
    // heart from the second burst can live until about 0.25 + 1.5 = 1.75 s.
    hearts.rate = 0.0f;
    hearts.bursts = {{0.0f, 6}, {0.25f, 3}};
    hearts.lifetime = {1.0f, 1.5f};
    hearts.startSpeed = {0.5f, 0.9f};
    hearts.startSize = {0.18f, 0.26f};
    hearts.gravity = {0, 0.3f, 0};
    hearts.tintAtDeath = {1, 1, 1, 0};
    hearts.shape = EmitShape::Cone;
    hearts.radius = 0.3f;
    hearts.coneAngle = 35.0f;
    // The start colours stay at their white default, so the sprite's own reds show unchanged.
    hearts.texture = heart;

    ParticleEffect breath = flame;
    breath.name = "FireBreath";
    breath.playOnStart = false;
    breath.rate = 90.0f;
    breath.maxParticles = 200;
    breath.lifetime = {0.5f, 0.8f};
    // With no gravity, 5 to 7 units a second over 0.5 to 0.8 s carries a particle between 2.5 and
    // 5.6 units.
    breath.startSpeed = {5.0f, 7.0f};
    breath.startSize = {0.15f, 0.25f};
    breath.sizeAtDeath = 3.0f;
    breath.coneAngle = 9.0f;
    breath.radius = 0.05f;
    breath.space = SimulationSpace::World;

    ParticleEffect trail;
    trail.name = "FlyingTrail";
    trail.playOnStart = false;
    trail.rate = 36.0f;
    trail.maxParticles = 96;
    trail.lifetime = {0.8f, 1.4f};
    trail.startSpeed = {0.0f, 0.15f};
    trail.startSize = {0.08f, 0.14f};
    trail.startColorA = {1.0f, 1.0f, 0.85f, 0.9f};
    trail.startColorB = {0.75f, 0.9f, 1.0f, 0.9f};
    trail.tintAtDeath = {1, 1, 1, 0};
    trail.sizeAtDeath = 0.2f;
    trail.shape = EmitShape::Sphere;
    trail.radius = 0.25f;
    trail.space = SimulationSpace::World;
    trail.texture = sparkle;
    trail.blend = ParticleBlend::Additive;

    ParticleEffect rain;
    rain.name = "Rain";
    rain.rate = 220.0f;
    rain.maxParticles = 600;
    rain.lifetime = {1.0f, 1.2f};
    rain.startSpeed = {-9.0f, -11.0f};  // along -y: the box emits along its +y
    rain.startSize = {0.04f, 0.06f};
    rain.startColorA = {0.6f, 0.7f, 0.95f, 0.8f};
    rain.startColorB = {0.7f, 0.8f, 1.0f, 0.6f};
    // No tint or size over life is set, so a drop keeps its look until it vanishes.
    rain.shape = EmitShape::Box;
    rain.boxSize = {8.0f, 0.1f, 8.0f};
    rain.space = SimulationSpace::World;

    // Smoke serves twice, as Fire's child layer and on its own. The lists copy the effects, but
    // the copies share one Texture through its pointer.
    return {
        {"Particles/Flame", {flame}},          {"Particles/Fire", {fire, smoke}}, {"Particles/Smoke", {smoke}},
        {"Particles/Sparkles", {fairy}},       {"Particles/Hearts", {hearts}},    {"Particles/FireBreath", {breath}},
        {"Particles/FlyingTrail", {trail}},    {"Particles/Rain", {rain}},
    };
}

}  // namespace

// The list is built on the first call and later calls return the same one, so pointers into it
// stay valid for the templates.
const std::vector<NamedEffect>& BuiltIn() {
    // Immutable once built: the definitions are the same for every host.
    static const std::vector<NamedEffect> effects = Make();
    return effects;
}

void Register() {
    for (const NamedEffect& e : BuiltIn()) {
        const NamedEffect* def = &e;
        Resources::RegisterTemplate(e.path, [def](SceneObject& root) {
            for (std::size_t i = 0; i < def->layers.size(); ++i) {
                SceneObject* holder = &root;
                if (i > 0) {
                    // A child needs a scene to be created in; a root outside one gets the first
                    // layer alone.
                    if (!root.scene()) continue;
                    holder = root.scene()->CreateObject(def->layers[i].name, &root);
                }
                // Each system owns its copy, so Play can sort the bursts without touching the
                // shared definition. The copy must be in place before Start reads playOnStart.
                holder->CreateComponent<ParticleSystem>()->effect = def->layers[i];
            }
        });
    }
}

}  // namespace emberloft::ParticleEffects
