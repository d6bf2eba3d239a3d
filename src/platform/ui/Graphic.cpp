/*
 * Finds a graphic's rectangle and canvas, asking the RectTransform first and searching upwards
 * itself when there is none.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace emberloft {

RectTransform* Graphic::rectTransform() const { return FindComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
    if (auto* rt = rectTransform()) return rt->topCanvas();
    return FindComponentAbove<Canvas>();
}

}  // namespace emberloft
