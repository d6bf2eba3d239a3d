#include "content/GalleryScene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/PlayerRig.h"
#include "platform/core/Time.h"
#include "platform/host/Host.h"
#include "platform/model/Models.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEffects.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

namespace {

// Moves each animator to its next clip and replays stopped effects every few seconds,
// so clips played once (a door opening) and one-shot effects (hearts) keep showing.
class GalleryCycle : public Component {
public:
    float period = 2.0f;

protected:
    void Update() override {
        t_ += Time::deltaTime();
        if (t_ < period) return;
        t_ = 0.0f;
        SceneObject* o = sceneObject();
        if (auto* a = o->FindComponent<Animator>(); a && a->stateCount() > 1) {
            const int next = (a->currentState() + 1) % static_cast<int>(a->stateCount());
            a->Play(a->State(next)->name);
        }
        for (ParticleSystem* ps : o->FindComponentsBelow<ParticleSystem>())
            if (!ps->IsPlaying()) ps->Play();
    }

private:
    float t_ = 0.0f;
};

std::shared_ptr<Texture> LoadAtlas() {
    auto bytes = Resources::LoadBytes("atlas.png");
    return bytes ? Texture::Decode(*bytes, "atlas.png") : nullptr;
}

}  // namespace

std::vector<GalleryItem> BuildGalleryScene(Host& host) {
    Scene& scene = host.scene();
    // The ladder's collider names its layer; the game's scene names it too.
    Layers::SetLayerName(kLadderLayer, "Ladder");
    ParticleEffects::Register();
    Models::RegisterFolder(Resources::AssetsDir() / "models", LoadAtlas());

    std::vector<std::string> paths = Models::RegisteredPaths();
    for (const auto& e : ParticleEffects::BuiltIn()) paths.push_back(e.path);

    // A grid facing the camera, rows going back and up like seats: at least six to a row,
    // more as the art grows, so the grid stays about as wide as the picture.
    const int kColumns = std::max(6, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(paths.size()) * 1.6f))));
    constexpr float kSpacing = 1.9f;
    const int rows = (static_cast<int>(paths.size()) + kColumns - 1) / kColumns;
    std::vector<GalleryItem> items;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        SceneObject* o = Instantiate(paths[i]);
        if (!o) continue;
        const float x = (static_cast<float>(col) - static_cast<float>(kColumns - 1) * 0.5f) * kSpacing;
        const float y = (static_cast<float>(rows - 1 - row)) * kSpacing * 0.9f;
        o->SetPosition({x, y, static_cast<float>(rows - 1 - row) * 0.6f});
        // Each is fitted to its cell: big models shrink, the small decorations grow; all
        // turn a little to show their depth.
        o->SetEulerAngles({0, 20, 0});
        if (paths[i] == "Objects/Rainbow") o->SetLocalScale(Vector3(0.28f));
        // The creatures are as long as two blocks; the egg is big on its own screen.
        if (paths[i].rfind("Dragons/", 0) == 0) o->SetLocalScale(Vector3(0.6f));
        if (paths[i] == "Particles/Fairy" || paths[i] == "Particles/Fish" || paths[i] == "Particles/Seahorse")
            o->SetLocalScale(Vector3(3.0f));
        if (paths[i] == "Particles/Rain") {
            // World-space drops fall far: shown in a patch of sky a cell wide, falling a cell.
            o->SetLocalScale(Vector3(0.15f));
            o->SetPosition(o->position() + Vector3(0, 0.7f, 0));
            for (ParticleSystem* ps : o->FindComponentsBelow<ParticleSystem>()) ps->effect.lifetime = {0.1f, 0.14f};
        }
        // The breath points away from the camera, as from a dragon facing north.
        if (paths[i] == "Particles/FireBreath") o->SetEulerAngles({90, 0, 0});
        o->CreateComponent<GalleryCycle>();
        for (ParticleSystem* ps : o->FindComponentsBelow<ParticleSystem>())
            if (!ps->effect.playOnStart) ps->Play();
        items.push_back({paths[i], o});
    }

    SceneObject* camObject = scene.CreateObject("Main Camera");
    camObject->SetTag("MainCamera");
    const float height = static_cast<float>(rows - 1) * kSpacing * 0.9f;
    // Far enough back for the whole grid (55 degrees high, about 87 wide at 16:9), with a margin.
    const float width = static_cast<float>(kColumns) * kSpacing;
    const float back = std::max(9.5f, 1.2f * std::max(width * 0.5f / std::tan(0.76f), (height + kSpacing) * 0.5f / std::tan(0.48f)));
    camObject->SetPosition({0, height * 0.5f, -back});
    camObject->LookAt({0, height * 0.5f, 0});
    auto* cam = camObject->CreateComponent<Camera>();
    cam->backgroundColor = {0.16f, 0.18f, 0.24f, 1};
    cam->fieldOfView = 55.0f;

    SceneObject* sun = scene.CreateObject("Sun");
    sun->SetEulerAngles({45, -35, 0});
    sun->CreateComponent<Light>()->intensity = 1.0f;
    return items;
}

}  // namespace emberloft
