#pragma once
// A world header using a format library directly: the layer check must refuse it.
#include <nlohmann/json.hpp>
