#pragma once
// The headset view on a desktop window: each screen camera is drawn twice, once from
// each eye (StereoRig), into an image per eye; the UI is drawn once into its own image;
// then each eye's image, with the UI over it, goes through the lens pre-warp onto its
// half of the window, left eye on the left. Needs a current GL context.
//
// GlRenderer::DrawStereo (defined in StereoPass.cpp) drives it from the frame.
#include <array>
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/StereoRig.h"

namespace emberloft {

class Camera;
class GlProgram;
class Scene;
class Texture;

class StereoPass {
public:
    StereoPass();
    ~StereoPass();
    StereoPass(const StereoPass&) = delete;
    StereoPass& operator=(const StereoPass&) = delete;
    /// False when the lens shader did not build (the window then shows the flat view).
    bool ok() const { return ok_; }

    /// The eye camera, placed as one eye of `head` and drawing into that eye's image,
    /// sized for a screen of this size.
    Camera& Eye(const Camera& head, EyeSide side, Vector2 screen);
    /// The eye camera set to clear that eye's image to black and draw nothing.
    Camera& BlankEye(EyeSide side, Vector2 screen);
    const std::shared_ptr<Texture>& EyeImage(EyeSide side) const { return images_[Index(side)]; }

    /// Binds the UI's image (screen-sized, cleared to transparent) as the draw target;
    /// false when it can't be had (the eyes then show no UI).
    bool BeginUi(int width, int height);
    /// Draws both eyes through the lens to the window (framebuffer 0), with the UI if
    /// BeginUi was called this frame. leftTex, rightTex: the eye images' GL textures.
    void Finish(unsigned leftTex, unsigned rightTex, int width, int height);

    StereoLens lens;

private:
    static std::size_t Index(EyeSide side) { return side == EyeSide::Left ? 0 : 1; }
    const std::shared_ptr<Texture>& SizedImage(EyeSide side, Vector2 screen);

    bool ok_ = false;
    std::unique_ptr<GlProgram> program_;
    unsigned vao_ = 0;
    unsigned uiFbo_ = 0, uiTex_ = 0;
    int uiW_ = 0, uiH_ = 0;
    bool uiFailed_ = false;
    bool uiDrawn_ = false;
    // The eye camera lives in a scene of its own that never runs: nothing finds it.
    std::unique_ptr<Scene> rig_;
    Camera* eye_ = nullptr;
    std::array<std::shared_ptr<Texture>, 2> images_;
};

}  // namespace emberloft
