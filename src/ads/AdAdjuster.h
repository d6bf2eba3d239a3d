#pragma once
// Keeps a UI element clear of the banner: every few seconds its anchored position
// becomes the banner's height in a layout 480 units high (negated below the banner).
#include <functional>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class RectTransform;

class AdAdjuster : public Component {
public:
    int timeBetweenChecks = 1;
    float timeSinceCheck = 0.0f;
    bool belowAd = false;
    /// The element moved (its own RectTransform when unset).
    ObjectRef<RectTransform> element;

    /// Pixel height of what the main camera draws to.
    static inline std::function<float()> ScreenHeight;

    /// Moves the element now.
    void Adjust();

protected:
    void Update() override;
};

}  // namespace emberloft
