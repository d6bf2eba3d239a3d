#pragma once
// 32 named layers; physics queries and cameras select them by mask.
#include <cstdint>
#include <string>
#include <string_view>

namespace emberloft {

using LayerMask = std::uint32_t;

namespace Layers {
constexpr int Default = 0;
constexpr int TransparentFX = 1;
constexpr int IgnoreRaycast = 2;
constexpr int Water = 4;
constexpr int UI = 5;
constexpr LayerMask AllLayers = 0xFFFFFFFFu;
constexpr LayerMask DefaultRaycastLayers = ~(1u << IgnoreRaycast);

/// Index of a layer by name, or -1.
int NameToLayer(std::string_view name);
std::string LayerToName(int layer);
/// Names a free layer slot (8..31); returns false when the index is out of range.
bool SetLayerName(int layer, std::string_view name);
constexpr LayerMask Mask(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
LayerMask GetMask(std::initializer_list<std::string_view> names);
}  // namespace Layers

}  // namespace emberloft
