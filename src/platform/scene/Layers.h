#pragma once
// 32 named layers; physics queries and cameras select them by mask.
#include <cstdint>
#include <string>
#include <string_view>

namespace emberloft {

using LayerMask = std::uint32_t;

namespace Layers {
constexpr int Default = 0;
constexpr int Effects = 1;
constexpr int NoRays = 2;
constexpr int Water = 4;
constexpr int UI = 5;
constexpr LayerMask AllLayers = 0xFFFFFFFFu;
constexpr LayerMask RayLayersByDefault = ~(1u << NoRays);

/// Index of a layer by name, or -1.
int LayerByName(std::string_view name);
std::string NameOfLayer(int layer);
/// Names a free layer slot (8..31); returns false when the index is out of range.
bool SetLayerName(int layer, std::string_view name);
constexpr LayerMask Mask(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
LayerMask MaskOf(std::initializer_list<std::string_view> names);
}  // namespace Layers

}  // namespace emberloft
