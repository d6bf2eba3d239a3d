#include "platform/ui/UiKind.h"

#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

namespace emberloft::UiKind {

unsigned Of(const Component& c) {
    // One entry per component class. Classes are few (tens), so a flat list scanned by
    // address beats hashing.
    static std::vector<std::pair<const std::type_info*, unsigned>> cache;
    const std::type_info* type = &typeid(c);
    for (const auto& [t, k] : cache)
        if (t == type) return k;
    auto* p = const_cast<Component*>(&c);
    unsigned kinds = 0;
    if (dynamic_cast<emberloft::RectTransform*>(p)) kinds |= Rect;
    if (dynamic_cast<emberloft::Graphic*>(p)) kinds |= Graphic;
    if (dynamic_cast<emberloft::Selectable*>(p)) kinds |= Selectable;
    if (dynamic_cast<emberloft::Canvas*>(p)) kinds |= Canvas;
    if (dynamic_cast<emberloft::RectMask2D*>(p)) kinds |= Mask;
    if (dynamic_cast<emberloft::LayoutGroup*>(p)) kinds |= Layout;
    if (dynamic_cast<emberloft::ContentSizeFitter*>(p)) kinds |= Fitter;
    if (dynamic_cast<emberloft::ScrollRect*>(p)) kinds |= Scroll;
    if (dynamic_cast<emberloft::LayoutElement*>(p)) kinds |= Element;
    cache.emplace_back(type, kinds);
    return kinds;
}

}  // namespace emberloft::UiKind
