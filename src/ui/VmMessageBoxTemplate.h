#pragma once
// The game's own message box: a dimmed screen, a rounded cream panel with a warm
// orange title band, the message, the countdown and the four buttons ("是", "否",
// "确定", "观看视频"), on a canvas above the rest of the UI.
#include <string_view>

namespace emberloft {

class SceneObject;
class VmMessageBox;

namespace VmMessageBoxTemplate {
inline constexpr std::string_view kPath = "UI/MessageBox";

/// Builds the box's tree under root and wires its parts into a VmMessageBox on root.
void Build(SceneObject& root);
/// Registers the template under kPath.
void Register();
/// A new box in the current scene (under parent, or as a root); nullptr without a scene.
VmMessageBox* Create(SceneObject* parent = nullptr);
/// Makes a box if none lives and asks it for the summon prompt of the block menu
/// ("召唤龙", YES_NO); it appears at the end of the frame. For screenshots and demos.
void ShowSummonDragonPrompt();
}  // namespace VmMessageBoxTemplate

}  // namespace emberloft
