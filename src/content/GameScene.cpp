#include "content/GameScene.h"

#include <nlohmann/json.hpp>

#include "platform/host/Host.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"

namespace emberloft {

void BuildGameScene(Host& host, const GameSceneOptions&) {
    Scene& scene = host.scene();
    SceneObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({0, 30, -10});
    cam->SetEulerAngles({25, 0, 0});
    cam->AddComponent<Camera>();

    SceneObject* sun = scene.CreateObject("Sun");
    sun->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
}

void FillGameReport(Host&, nlohmann::json&) {}

}  // namespace emberloft
