#include "game/AIHappiness.h"

#include <algorithm>
#include <cmath>

#include "game/VmAIController.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "world/Creature.h"

namespace emberloft {

int AIHappiness::FaceIndex(float happiness, int faceCount) {
    if (faceCount <= 0) return -1;
    const int i = static_cast<int>(std::trunc((happiness + 0.1f) * static_cast<float>(faceCount - 1)));
    // With happiness in [0, 1] and up to 10 faces this is already inside the list; an
    // out-of-range happiness from an edited file must not pick a face that is not there.
    return std::clamp(i, 0, faceCount - 1);
}

void AIHappiness::SetPony(VmAIController* controller) { aiController = controller; }

void AIHappiness::OnUpdate(float) {
    VmAIController* c = aiController.Get();
    if (goAboveCharacter) {
        if (SceneObject* meter = happinessMeter.Get()) meter->SetActive(c != nullptr);
        if (c && c->creature) SetHappiness(c->creature->Happiness());
        // Set again by the main loop each frame: a frame without a target hides the meter.
        aiController = nullptr;
    } else if (c && c->creature) {
        SetHappiness(c->creature->Happiness());
    }
}

void AIHappiness::SetHappiness(float happiness) {
    if (Image* bar = fillBar.Get()) bar->SetFillAmount(happiness);
    for (const auto& face : emojiFaces)
        if (SceneObject* f = face.Get()) f->SetActive(false);
    const int i = FaceIndex(happiness, static_cast<int>(emojiFaces.size()));
    if (i >= 0)
        if (SceneObject* f = emojiFaces[static_cast<std::size_t>(i)].Get()) f->SetActive(true);

    VmAIController* c = aiController.Get();
    SceneObject* meter = happinessMeter.Get();
    if (!goAboveCharacter || !c || !c->sceneObject() || !meter) return;
    meter->SetPosition(c->sceneObject()->position() + Vector3(0, 2, 0));
    if (Camera* cam = Camera::main()) {
        Vector3 look = cam->sceneObject()->forward();
        look.y = 0;
        // Straight up or down there is no horizontal direction to face (only rounding
        // noise): keep the last one.
        if (glm::dot(look, look) > 1e-8f) meter->SetRotation(Math::LookRotation(glm::normalize(look), Vec3::up));
    }
}

}  // namespace emberloft
