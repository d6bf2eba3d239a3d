#pragma once
// The creatures' models, by their paths under models/: "Dragons/<kind>" and "Objects/Egg".
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/model/ModelData.h"

namespace modelgen {
std::vector<std::pair<std::string, std::function<emberloft::ModelData()>>> CreatureModels();
}
