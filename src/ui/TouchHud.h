#pragma once
// The touch controls as the player sees them, while they are shown (a finger has
// touched the screen; the mouse hides them): a disk and a ring per control with its
// label fitted inside, and the move pad's knob on top. It reads the on-screen control
// rig of the named Input and takes no clicks (the rig gets the fingers the UI leaves).
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Image;
class RectTransform;
class Text;

class TouchHud : public Component {
public:
    /// Drawn with the crosshair, above the game's other canvases.
    static constexpr int kSortingOrder = 1000;
    /// A screen canvas in pixel units holding the controls, in the current scene.
    static TouchHud* Create();

    bool shown() const;
    /// The drawn controls, in the rig's order (for tests).
    struct Control {
        ObjectRef<Image> disk;
        ObjectRef<Image> ring;
        ObjectRef<Text> label;
    };
    const std::vector<Control>& controls() const { return controls_; }
    Image* knob() const { return knob_.Get(); }

protected:
    void AfterUpdate() override;

private:
    Control& ControlAt(std::size_t i);
    ObjectRef<SceneObject> content_;
    ObjectRef<Image> knob_;
    std::vector<Control> controls_;
};

}  // namespace emberloft
