#pragma once
// Assembles the game scene on a host: what a scene file would hold (objects,
// components, their references and tuning values), written once here.
#include <nlohmann/json_fwd.hpp>

namespace emberloft {

class Host;

struct GameSceneOptions {
    bool headless = true;
};

/// Builds the game scene into host.scene().
void BuildGameScene(Host& host, const GameSceneOptions& options);
/// Adds the scene's facts to a run report (chunks loaded, player, ...).
void FillGameReport(Host& host, nlohmann::json& report);

}  // namespace emberloft
