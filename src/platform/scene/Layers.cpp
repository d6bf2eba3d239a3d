/*
 * Keeps a table of 32 layer names for each host and turns names into indices and bit masks; slots
 * 0 to 7 cannot be renamed here.
 */
#include "platform/scene/Layers.h"

#include <array>

#include "platform/core/HostContext.h"

namespace emberloft::Layers {
namespace {
// The scene assembly names its own layers, so the table is kept per host.
struct LayerNames {
    std::array<std::string, 32> n = [] {
        std::array<std::string, 32> a{};
        a[0] = "Default";
        a[1] = "Effects";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
};
std::array<std::string, 32>& Names() { return HostContext::Current().Part<LayerNames>().n; }
}  // namespace

int LayerByName(std::string_view name) {
    auto& n = Names();
    // Unnamed slots are skipped, so an empty name gives -1 rather than slot 3; of duplicate names
    // the lowest index wins.
    for (std::size_t i = 0; i < n.size(); ++i)
        if (!n[i].empty() && n[i] == name) return static_cast<int>(i);
    return -1;
}
std::string NameOfLayer(int layer) {
    return layer >= 0 && layer < 32 ? Names()[static_cast<std::size_t>(layer)] : std::string();
}
bool SetLayerName(int layer, std::string_view name) {
    if (layer < 8 || layer >= 32) return false;
    Names()[static_cast<std::size_t>(layer)] = std::string(name);
    return true;
}
LayerMask MaskOf(std::initializer_list<std::string_view> names) {
    LayerMask m = 0;
    // "Water" and "UI" give 16 | 32 = 48; an unknown name is -1, which Mask turns into no bits.
    for (auto n : names) m |= Mask(LayerByName(n));
    return m;
}
}  // namespace emberloft::Layers
