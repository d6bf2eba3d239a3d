/*
 * Works out a component's UI roles by trying each dynamic_cast once per class and remembering the
 * resulting bits. The typed look-ups built on Of replace the cast by a static_cast when the bit is
 * set, so a bit may only be set where the cast really succeeds.
 */
#include "platform/ui/UiKind.h"

#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/FitToContent.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutHints.h"
#include "platform/ui/ChildLayout.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"

namespace emberloft::UiKind {

unsigned Of(const Component& c) {
    // One entry per component class. Classes are few (tens), so a flat list scanned by
    // address beats hashing.
    static std::vector<std::pair<const std::type_info*, unsigned>> cache;
    const std::type_info* type = &typeid(c);
    // If one class had two type_info addresses it would just get two equal entries, never a wrong
    // answer.
    for (const auto& [t, k] : cache)
        if (t == type) return k;
    auto* p = const_cast<Component*>(&c);
    // Bits add up, so a class with several roles gets each of them. A class with none is cached as
    // 0 and is not probed again.
    unsigned kinds = 0;
    if (dynamic_cast<emberloft::RectTransform*>(p)) kinds |= Rect;
    if (dynamic_cast<emberloft::Graphic*>(p)) kinds |= Graphic;
    if (dynamic_cast<emberloft::Selectable*>(p)) kinds |= Selectable;
    if (dynamic_cast<emberloft::Canvas*>(p)) kinds |= Canvas;
    if (dynamic_cast<emberloft::ClipRect*>(p)) kinds |= Mask;
    if (dynamic_cast<emberloft::ChildLayout*>(p)) kinds |= Layout;
    if (dynamic_cast<emberloft::FitToContent*>(p)) kinds |= Fitter;
    if (dynamic_cast<emberloft::ScrollView*>(p)) kinds |= Scroll;
    if (dynamic_cast<emberloft::LayoutHints*>(p)) kinds |= Element;
    cache.emplace_back(type, kinds);
    return kinds;
}

}  // namespace emberloft::UiKind
