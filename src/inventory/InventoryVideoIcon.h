#pragma once
// The badges on a menu button: the film badge with the number of videos still needed,
// and the "new" badge of a kind unlocked since the menu was last looked at.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace emberloft {

class InventoryVideoIcon : public Component {
public:
    ObjectRef<SceneObject> icon;
    ObjectRef<Text> videoAmount;
    ObjectRef<SceneObject> newTag;

    SceneObject* NewTag() const { return newTag.Get(); }
    void SetNewTag(SceneObject* tag) { newTag = tag; }

    void SetVideosLeft(int amount) {
        if (Text* t = videoAmount.Get()) t->text = std::to_string(amount);
    }
    void HideVideoIcon() {
        if (SceneObject* o = icon.Get()) o->SetActive(false);
    }
    void ShowNewIcon() {
        if (SceneObject* o = newTag.Get()) o->SetActive(true);
    }
    void HideNewIcon() {
        if (SceneObject* o = newTag.Get()) o->SetActive(false);
    }
    bool VideoIconShowing() const { return icon && icon->activeFlag(); }
    bool NewIconShowing() const { return newTag && newTag->activeFlag(); }
};

}  // namespace emberloft
