// Writes the built-in models as .glb files: modelgen <assets-out>. Each model below is
// built from boxes and cards in the voxel look of the atlas, with its shading baked into
// vertex colours, so the files open in any glTF editor looking as they do in the game.
//
// Index: the objects · the decorations · main. The shapes are in ModelBuilder.h.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CreatureModels.h"
#include "ModelBuilder.h"
#include "platform/model/ModelFile.h"

using namespace emberloft;
using namespace modelgen;

namespace {

// --- The objects

// Three nested glowing boxes that flicker, with sparks rising from the tip.
void FlameInto(Builder& b, int parent, Vector3 at, float s) {
    const int flame = b.Part("Flame", parent, at);
    b.Box(flame, {0, 0.06f * s, 0}, Vector3(0.16f, 0.12f, 0.16f) * s, Rgb(255, 120, 20), Glow);
    b.Box(flame, {0, 0.14f * s, 0}, Vector3(0.11f, 0.12f, 0.11f) * s, Rgb(255, 190, 40), Glow);
    b.Box(flame, {0, 0.21f * s, 0}, Vector3(0.06f, 0.08f, 0.06f) * s, Rgb(255, 245, 160), Glow);
    const int sparks = b.Part("Sparks", flame, {0, 0.2f * s, 0});
    b.d.parts[static_cast<std::size_t>(sparks)].effect = "Particles/Flame";
}

void FlickerClip(Builder& b, const std::string& path) {
    b.Clip("Flicker").tracks.push_back(
        Keys(path, TrackProperty::Scale, 0.6f, {{1, 1, 1}, {0.92f, 1.18f, 0.92f}, {1.05f, 0.9f, 1.05f}, {0.96f, 1.1f, 0.96f}, {1, 1, 1}}));
}

ModelData Flame() {
    Builder b;
    FlameInto(b, -1, {0, 0, 0}, 1.5f);
    FlickerClip(b, "Flame");
    return b.d;
}

ModelData WallTorch() {
    Builder b;
    // Leans out from the wall behind it (+z, the side a player placing it faces) like a
    // torch in a bracket.
    const int torch = b.Part("Torch", -1, {0, -0.2f, 0.35f}, {-22, 0, 0});
    b.Box(torch, {0, 0.22f, 0}, {0.1f, 0.5f, 0.1f}, Rgb(120, 82, 48));
    b.Box(torch, {0, 0.5f, 0}, {0.14f, 0.1f, 0.14f}, Rgb(60, 44, 30));
    FlameInto(b, torch, {0, 0.55f, 0}, 1.0f);
    FlickerClip(b, "Torch/Flame");
    return b.d;
}

ModelData Ladder() {
    Builder b;
    const int ladder = b.Part("Ladder", -1, {0, 0, 0.44f});
    const Color wood = Rgb(150, 108, 62);
    for (float x : {-0.36f, 0.36f}) b.Box(ladder, {x, 0, 0}, {0.1f, 1.0f, 0.08f}, wood);
    for (float y : {-0.36f, -0.12f, 0.12f, 0.36f}) b.Box(ladder, {0, y, 0}, {0.64f, 0.07f, 0.06f}, Rgb(170, 126, 76));
    ModelPart& p = b.d.parts[static_cast<std::size_t>(ladder)];
    p.collider = ModelColliderKind::Box;
    p.boxSize = {0.9f, 1.0f, 0.12f};
    p.colliderLayer = "Ladder";
    return b.d;
}

// A door leaf on a hinge at its west edge, two blocks tall, with planks, cross braces and a knob.
// The origin is the top of the lower cell; the door block turns its model by its yRot, which
// is -90 for a player facing north, so the leaf is laid out a quarter turn the other way
// and then faces that player.
ModelData Door(Color wood) {
    Builder b;
    const int door = b.Part("Door", -1, {0, 0, 0}, {0, 90, 0});
    const int hinge = b.Part("Hinge", door, {-0.5f, 0, -0.44f});
    const int leaf = b.Part("Leaf", hinge, {0.5f, 0, 0});
    for (int i = 0; i < 4; ++i) {
        const float shade = i % 2 ? 0.92f : 1.0f;
        b.Box(leaf, {-0.375f + 0.25f * static_cast<float>(i), 0, 0}, {0.24f, 1.96f, 0.1f},
              {wood.r * shade, wood.g * shade, wood.b * shade, 1});
    }
    const Color brace{wood.r * 0.7f, wood.g * 0.7f, wood.b * 0.7f, 1};
    for (float y : {-0.6f, 0.0f, 0.6f}) b.Box(leaf, {0, y, -0.06f}, {0.96f, 0.12f, 0.03f}, brace);
    b.Box(leaf, {0.36f, 0.0f, -0.09f}, {0.08f, 0.08f, 0.06f}, Rgb(210, 180, 70));
    ModelPart& lp = b.d.parts[static_cast<std::size_t>(leaf)];
    lp.collider = ModelColliderKind::Box;
    lp.boxSize = {1.0f, 2.0f, 0.12f};
    b.Clip("Open", false).tracks.push_back(Turn("Door/Hinge", 0.3f, {0, 1, 0}, {0, 45, 90}));
    b.Clip("Close", false).tracks.push_back(Turn("Door/Hinge", 0.3f, {0, 1, 0}, {90, 45, 0}));
    return b.d;
}

// A lid on the floor of its cell. The trapdoor block lays its model on its side (a quarter
// turn about z) before turning it by yRot, so the lid is built turned back by as much.
ModelData Trapdoor() {
    Builder b;
    const int trapdoor = b.Part("Trapdoor", -1, {0, 0, 0}, {0, 0, -90});
    const int hinge = b.Part("Hinge", trapdoor, {0, -0.44f, -0.5f});
    const int lid = b.Part("Lid", hinge, {0, 0, 0.5f});
    const Color wood = Rgb(160, 116, 66);
    for (int i = 0; i < 4; ++i)
        b.Box(lid, {-0.375f + 0.25f * static_cast<float>(i), 0, 0}, {0.24f, 0.1f, 0.98f}, i % 2 ? wood : Rgb(146, 104, 58));
    for (float z : {-0.3f, 0.3f}) b.Box(lid, {0, 0.06f, z}, {0.96f, 0.03f, 0.12f}, Rgb(110, 78, 44));
    ModelPart& lp = b.d.parts[static_cast<std::size_t>(lid)];
    lp.collider = ModelColliderKind::Box;
    lp.boxSize = {1.0f, 0.12f, 1.0f};
    b.Clip("Open", false).tracks.push_back(Turn("Trapdoor/Hinge", 0.25f, {1, 0, 0}, {0, -45, -90}));
    b.Clip("Close", false).tracks.push_back(Turn("Trapdoor/Hinge", 0.25f, {1, 0, 0}, {-90, -45, 0}));
    return b.d;
}

// Tongues of flame over a block, each flickering out of step, with flames and smoke rising.
ModelData Fire() {
    Builder b;
    // The burning block is drawn as before around the model, so the flames stand on
    // its top face and lick up its four sides, just outside the cell.
    const int fire = b.Part("Fire", -1, {0, -0.5f, 0});
    AnimationClip& burn = b.Clip("Burn");
    const Vector3 spots[5] = {{-0.28f, 1.0f, -0.25f}, {0.3f, 1.0f, -0.2f}, {0, 1.0f, 0.05f}, {-0.22f, 1.0f, 0.3f},
                              {0.26f, 1.0f, 0.28f}};
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Tongue" + std::to_string(i);
        const int t = b.Part(name, fire, spots[i]);
        const float s = 0.8f + 0.1f * static_cast<float>(i % 3);
        b.Box(t, {0, 0.15f * s, 0}, Vector3(0.26f, 0.3f, 0.26f) * s, Rgb(240, 90, 20), Glow);
        b.Box(t, {0, 0.36f * s, 0}, Vector3(0.17f, 0.22f, 0.17f) * s, Rgb(255, 170, 40), Glow);
        b.Box(t, {0, 0.52f * s, 0}, Vector3(0.08f, 0.14f, 0.08f) * s, Rgb(255, 240, 150), Glow);
        std::vector<Vector3> keys = {{1, 1, 1}, {0.9f, 1.25f, 0.9f}, {1.05f, 0.85f, 1.05f}, {1, 1, 1}};
        std::rotate(keys.begin(), keys.begin() + (i % 3), keys.end() - 1);
        keys.back() = keys.front();
        burn.tracks.push_back(Keys("Fire/" + name, TrackProperty::Scale, 0.5f + 0.07f * static_cast<float>(i), keys));
    }
    // Thin sheets on the sides, from the lower third of the cell upward.
    const Vector3 sides[4] = {{0.53f, 0.3f, 0}, {-0.53f, 0.3f, 0}, {0, 0.3f, 0.53f}, {0, 0.3f, -0.53f}};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Side" + std::to_string(i);
        const int t = b.Part(name, fire, sides[i]);
        const bool alongZ = i < 2;
        const Vector3 thin = alongZ ? Vector3(0.04f, 1, 0.7f) : Vector3(0.7f, 1, 0.04f);
        b.Box(t, {0, 0.2f, 0}, thin * Vector3(1, 0.4f, 1), Rgb(240, 90, 20), Glow);
        b.Box(t, {0, 0.5f, 0}, alongZ ? Vector3(0.04f, 0.3f, 0.42f) : Vector3(0.42f, 0.3f, 0.04f), Rgb(255, 170, 40), Glow);
        std::vector<Vector3> keys = {{1, 1, 1}, {1, 1.3f, 1}, {1, 0.8f, 1}, {1, 1, 1}};
        std::rotate(keys.begin(), keys.begin() + (i % 3), keys.end() - 1);
        keys.back() = keys.front();
        burn.tracks.push_back(Keys("Fire/" + name, TrackProperty::Scale, 0.55f + 0.06f * static_cast<float>(i), keys));
    }
    const int smoke = b.Part("Smoke", fire, {0, 1.2f, 0});
    b.d.parts[static_cast<std::size_t>(smoke)].effect = "Particles/Fire";
    return b.d;
}

ModelData Poop() {
    Builder b;
    const int pile = b.Part("Pile", -1, {0, -0.5f, 0});
    const Color brown = Rgb(110, 70, 36);
    b.Box(pile, {0, 0.06f, 0}, {0.36f, 0.12f, 0.36f}, brown);
    b.Box(pile, {0.01f, 0.17f, -0.01f}, {0.26f, 0.1f, 0.26f}, Rgb(122, 80, 42));
    b.Box(pile, {-0.01f, 0.26f, 0.01f}, {0.16f, 0.08f, 0.16f}, brown);
    b.Box(pile, {0.02f, 0.33f, 0}, {0.07f, 0.06f, 0.07f}, Rgb(132, 88, 48));
    return b.d;
}

// Six bands of blocks bent into an arch, glowing softly.
ModelData Rainbow() {
    Builder b;
    const int arch = b.Part("Arch");
    const Color bands[6] = {Rgb(235, 60, 60), Rgb(245, 150, 40), Rgb(250, 225, 60), Rgb(80, 200, 90), Rgb(70, 130, 230), Rgb(150, 80, 210)};
    for (int band = 0; band < 6; ++band) {
        const float r = 3.0f - 0.3f * static_cast<float>(band);
        for (int k = 0; k <= 16; ++k) {
            const float a = Math::PI * static_cast<float>(k) / 16.0f;
            b.Box(arch, {r * std::cos(a), r * std::sin(a), 0}, {0.32f, 0.32f, 0.3f}, bands[band], Glow);
        }
    }
    return b.d;
}

// --- The decorations: small creatures that circle their holder.
ModelData Swimmer(bool seahorse) {
    Builder b;
    const int orbit = b.Part("Orbit");
    const int body = b.Part("Body", orbit, {0.35f, 0, 0});
    const int tail = b.Part("Tail", body, seahorse ? Vector3(0, -0.1f, 0) : Vector3(0, 0, -0.07f));
    if (seahorse) {
        const Color c = Rgb(240, 170, 60);
        b.Box(body, {0, 0.05f, 0}, {0.06f, 0.12f, 0.07f}, c);
        b.Box(body, {0, 0.12f, 0.04f}, {0.05f, 0.04f, 0.08f}, c);               // head and snout
        b.Box(body, {0.031f, 0.125f, 0.03f}, {0.01f, 0.015f, 0.015f}, Rgb(20, 20, 30));
        b.Box(tail, {0, 0, 0}, {0.04f, 0.08f, 0.04f}, Rgb(220, 150, 50));
        b.Box(tail, {0, -0.05f, 0.02f}, {0.03f, 0.03f, 0.04f}, Rgb(200, 135, 45));
    } else {
        b.Box(body, {0, 0, 0.02f}, {0.05f, 0.07f, 0.12f}, Rgb(250, 130, 40));
        b.Box(body, {0, 0.005f, 0.03f}, {0.052f, 0.02f, 0.04f}, Rgb(255, 255, 255));  // a white stripe
        b.Box(body, {0.026f, 0.01f, 0.06f}, {0.01f, 0.015f, 0.015f}, Rgb(20, 20, 30));
        b.Box(tail, {0, 0, -0.03f}, {0.015f, 0.07f, 0.05f}, Rgb(235, 110, 30));
    }
    AnimationClip& swim = b.Clip("Swim");
    swim.tracks.push_back(Turn("Orbit", seahorse ? 6.0f : 4.0f, {0, 1, 0}, {0, -90, -180, -270, -360}));
    if (seahorse)
        swim.tracks.push_back(Keys("Orbit/Body", TrackProperty::Translation, 2.0f, {{0.35f, 0, 0}, {0.35f, 0.06f, 0}, {0.35f, 0, 0}}));
    swim.tracks.push_back(Turn(seahorse ? "Orbit/Body/Tail" : "Orbit/Body/Tail", 0.5f, seahorse ? Vector3(1, 0, 0) : Vector3(0, 1, 0),
                               {-20, 20, -20}));
    return b.d;
}

ModelData Fairy() {
    Builder b;
    const int orbit = b.Part("Orbit");
    const int body = b.Part("Body", orbit, {0.3f, 0.1f, 0});
    b.Box(body, {0, 0, 0}, {0.05f, 0.08f, 0.05f}, Rgb(255, 240, 180), Glow);
    b.Box(body, {0, 0.06f, 0}, {0.045f, 0.045f, 0.045f}, Rgb(255, 220, 200), Glow);
    const int wings = b.Part("Wings", body, {0, 0.02f, -0.03f});
    b.Card(wings, {-0.045f, 0.02f, 0}, {0.08f, 0.07f}, Rgb(190, 230, 255, 0.6f), Glass);
    b.Card(wings, {0.045f, 0.02f, 0}, {0.08f, 0.07f}, Rgb(190, 230, 255, 0.6f), Glass);
    const int sparkles = b.Part("Sparkles", body);
    b.d.parts[static_cast<std::size_t>(sparkles)].effect = "Particles/Sparkles";
    AnimationClip& fly = b.Clip("Flutter");
    fly.tracks.push_back(Turn("Orbit", 3.0f, {0, 1, 0}, {0, 90, 180, 270, 360}));
    fly.tracks.push_back(Keys("Orbit/Body", TrackProperty::Translation, 1.5f, {{0.3f, 0.1f, 0}, {0.3f, 0.22f, 0}, {0.3f, 0.1f, 0}}));
    fly.tracks.push_back(Keys("Orbit/Body/Wings", TrackProperty::Scale, 0.2f, {{1, 1, 1}, {0.3f, 1, 1}, {1, 1, 1}}));
    return b.d;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: modelgen <assets-out>\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::path(argv[1]) / "models";
    std::vector<std::pair<std::string, std::function<ModelData()>>> models = {
        {"Objects/Flame", Flame},
        {"Objects/WallTorch", WallTorch},
        {"Objects/Ladder", Ladder},
        {"Objects/Door", [] { return Door(Rgb(150, 104, 60)); }},
        {"Objects/DoorBlue", [] { return Door(Rgb(70, 110, 200)); }},
        {"Objects/DoorGreen", [] { return Door(Rgb(70, 160, 80)); }},
        {"Objects/DoorPink", [] { return Door(Rgb(235, 130, 170)); }},
        {"Objects/DoorPurple", [] { return Door(Rgb(140, 80, 180)); }},
        {"Objects/DoorYellow", [] { return Door(Rgb(230, 200, 70)); }},
        {"Objects/Trapdoor", Trapdoor},
        {"Objects/Fire", Fire},
        {"Objects/Poop", Poop},
        {"Objects/Rainbow", Rainbow},
        {"Particles/Fairy", Fairy},
        {"Particles/Fish", [] { return Swimmer(false); }},
        {"Particles/Seahorse", [] { return Swimmer(true); }},
    };
    for (auto& m : modelgen::CreatureModels()) models.push_back(std::move(m));
    for (const auto& [path, make] : models) {
        const std::filesystem::path file = out / (path + ".glb");
        std::filesystem::create_directories(file.parent_path());
        const std::vector<std::uint8_t> bytes = ModelFile::Encode(make());
        // Every file must read back: a model the game would refuse is a build failure.
        std::string error;
        if (!ModelFile::Decode(bytes, &error)) {
            std::fprintf(stderr, "modelgen: %s does not read back: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) {
            std::fprintf(stderr, "modelgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
