/*
 * Gives a rewarded-video button its stored key and takes the button away once it is earned. Start
 * hooks the click and settles key; a click opens the reward panel, whose callback stores 1 under
 * that key, and Update polls the store and deactivates the object.
 */
#include "inventory/ADButton.h"

#include <cstdio>

#include "ads/AdEmpty.h"
#include "persistence/Serialization.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

namespace emberloft {

std::string ADButton::NewGuid() {
    std::string out;
    static constexpr int kGroups[] = {8, 4, 4, 4, 12};
    for (int g = 0; g < 5; ++g) {
        if (g) out += '-';
        for (int i = 0; i < kGroups[g]; ++i) out += "0123456789abcdef"[Random::RangeExclusive(0, 16)];
    }
    return out;
}

void ADButton::Start() {
    if (Button* b = sceneObject()->FindComponent<Button>()) {
        ObjectRef<ADButton> self(this);
        b->onClick.Subscribe([self] {
            if (ADButton* a = self.Get()) a->UnlockRewardAD();
        });
    }
    switch (adKeyType) {
        case AdKeyType::Guid: key = NewGuid(); break;
        case AdKeyType::ParentName:
            key = sceneObject()->parent() ? sceneObject()->parent()->name() : std::string();
            break;
        // Leaves key as it was set from outside.
        case AdKeyType::Input: break;
    }
}

void ADButton::Update() {
    if (!key.empty() && Serialization::GetInt(key, 0) == 1) sceneObject()->SetActive(false);
}

void ADButton::UnlockRewardAD() {
    AdEmpty* ads = AdEmpty::Get();
    if (!ads) return;
    // Copied so that the callback does not need this component when the reward arrives.
    const std::string k = key;
    ads->ShowRewardPanel("观看视频解锁", [k] {
        Log::Message("解锁");
        if (!k.empty()) Serialization::SetInt(k, 1);
    });
}

}  // namespace emberloft
