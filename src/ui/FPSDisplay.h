#pragma once
// A frame-time label in the top-left corner: the averaged frame time in milliseconds
// and the frames per second it gives, dark blue, 2 % of the screen high.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Text;

class FPSDisplay : public Component {
public:
    /// Exponential average of the unscaled frame time, in seconds.
    float deltaTime = 0.0f;

    /// The label's text for an averaged frame time, e.g. "16.7 ms (60 fps)".
    static std::string Label(float averagedSeconds);
    Text* label() const { return label_.Get(); }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    ObjectRef<Text> label_;
    ObjectRef<SceneObject> canvas_;
};

}  // namespace emberloft
