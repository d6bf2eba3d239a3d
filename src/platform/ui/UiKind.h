#pragma once
// Which UI roles a component plays, found once per component class and then cached, so
// walks over large trees (the draw list, layout, hit-tests) test types with a table look-up
// instead of a dynamic_cast per component.
#include <typeinfo>

#include "platform/scene/Component.h"

namespace emberloft {

class RectTransform;
class Graphic;
class Selectable;
class Canvas;
class ClipRect;
class ChildLayout;
class FitToContent;
class ScrollView;
class LayoutHints;

namespace UiKind {
enum : unsigned {
    Rect = 1u << 0,
    Graphic = 1u << 1,
    Selectable = 1u << 2,
    Canvas = 1u << 3,
    Mask = 1u << 4,
    Layout = 1u << 5,
    Fitter = 1u << 6,
    Scroll = 1u << 7,
    Element = 1u << 8,
};

/// The roles of c's class (0 for a component that plays none).
unsigned Of(const Component& c);

template <class T> constexpr unsigned FlagOf();
template <> constexpr unsigned FlagOf<emberloft::RectTransform>() { return Rect; }
template <> constexpr unsigned FlagOf<emberloft::Graphic>() { return Graphic; }
template <> constexpr unsigned FlagOf<emberloft::Selectable>() { return Selectable; }
template <> constexpr unsigned FlagOf<emberloft::Canvas>() { return Canvas; }
template <> constexpr unsigned FlagOf<emberloft::ClipRect>() { return Mask; }
template <> constexpr unsigned FlagOf<emberloft::ChildLayout>() { return Layout; }
template <> constexpr unsigned FlagOf<emberloft::FitToContent>() { return Fitter; }
template <> constexpr unsigned FlagOf<emberloft::ScrollView>() { return Scroll; }
template <> constexpr unsigned FlagOf<emberloft::LayoutHints>() { return Element; }

/// c as a T when its class is one (T derives from Component along a single line).
template <class T>
T* As(Component* c) {
    return (c && (Of(*c) & FlagOf<T>())) ? static_cast<T*>(c) : nullptr;
}

/// The first live component of role T on o (like FindComponent<T>, without dynamic_cast).
template <class T, class Owner>
T* Find(const Owner& o) {
    for (auto& c : o.components())
        if (!c->IsDestroying())
            if (T* t = As<T>(c.get())) return t;
    return nullptr;
}
}  // namespace UiKind

}  // namespace emberloft
