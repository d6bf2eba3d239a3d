/*
 * Draws the headset view: each screen camera is rendered once per eye into that eye's texture, the
 * UI goes into a texture of its own, and a lens shader lays both onto the two halves of the
 * window. GlRenderer::DrawStereo runs the sequence: BlankEye or Eye followed by DrawCamera for
 * each eye, then BeginUi and the overlay callback, then Finish. One Camera object serves both eyes
 * and is set up again by each of those calls, so a result has to be drawn before the next is asked
 * for. uiDrawn_ tells Finish whether BeginUi produced an image this frame.
 */
#include "platform/render/gl/StereoPass.h"

#include <epoxy/gl.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/PostEffects.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

namespace {

// The same pre-warp as StereoLens::SourcePoint, then the UI over the eye's image, and a
// short fade to black where the warp runs off the image.
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uEye;
uniform sampler2D uUi;
uniform bool uUiOn;
uniform vec4 uUiArea;
uniform float uAspect;
uniform float uK1;
uniform float uK2;
uniform float uFit;
void main() {
    vec2 p = vec2((vUv.x * 2.0 - 1.0) * uAspect, vUv.y * 2.0 - 1.0);
    float r2 = dot(p, p);
    vec2 q = p * ((1.0 + uK1 * r2 + uK2 * r2 * r2) / uFit);
    vec2 src = vec2(q.x / uAspect * 0.5 + 0.5, q.y * 0.5 + 0.5);
    float edge = min(min(src.x, 1.0 - src.x), min(src.y, 1.0 - src.y));
    if (edge <= 0.0) {
        fragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec3 c = texture(uEye, src).rgb;
    if (uUiOn) {
        vec2 u = (src - uUiArea.xy) / (uUiArea.zw - uUiArea.xy);
        if (u.x >= 0.0 && u.x <= 1.0 && u.y >= 0.0 && u.y <= 1.0) {
            // The UI's image holds colour already multiplied by its coverage.
            vec4 ui = texture(uUi, u);
            c = ui.rgb + c * (1.0 - ui.a);
        }
    }
    fragColor = vec4(c * smoothstep(0.0, 0.015, edge), 1.0);
}
)";

}  // namespace

StereoPass::StereoPass() : program_(std::make_unique<GlProgram>()) {
    std::string error;
    ok_ = program_->Build(kFullViewTriangleVertex, kFragment, &error);
    if (!ok_) Log::Error("StereoPass: the lens shader did not build: " + error);
    // A core profile context draws nothing without a bound vertex array, even though this one has
    // no attributes set up.
    glGenVertexArrays(1, &vao_);
    rig_ = std::make_unique<Scene>(Scene::Aside{});
    eye_ = rig_->CreateObject("Stereo Eye")->CreateComponent<Camera>();
}

// The eye camera belongs to rig_, so the raw pointer is dropped before its scene goes. The deletes
// need the GL context to be current.
StereoPass::~StereoPass() {
    eye_ = nullptr;
    rig_.reset();
    if (uiFbo_) glDeleteFramebuffers(1, &uiFbo_);
    if (uiTex_) glDeleteTextures(1, &uiTex_);
    glDeleteVertexArrays(1, &vao_);
}

// Creates the eye's texture on first use and resizes it only when the pixel size changes, so an
// unchanged window costs one comparison per call. Since the shared pointer in images_ is reused,
// EyeImage hands out this same texture later in the frame.
const std::shared_ptr<Texture>& StereoPass::SizedImage(EyeSide side, Vector2 screen) {
    const Vector2 size = StereoRig::EyePixelSize(screen);
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    auto& image = images_[Index(side)];
    if (!image) {
        image = std::make_shared<Texture>();
        image->name = side == EyeSide::Left ? "Left Eye" : "Right Eye";
        image->isRenderTarget = true;
        // Sampled between pixels by the lens.
        image->filter = TextureFilter::Bilinear;
    }
    if (image->width() != w || image->height() != h) {
        image->Resize(w, h);
        // Only the GPU copy is drawn into; the CPU pixels would sit unused.
        image->pixels().clear();
        // clear() alone keeps the vector's capacity; this asks for the memory to be given back.
        image->pixels().shrink_to_fit();
    }
    return image;
}

Camera& StereoPass::Eye(const Camera& head, EyeSide side, Vector2 screen) {
    StereoRig::PlaceEye(head, *eye_, side, SizedImage(side, screen));
    return *eye_;
}

Camera& StereoPass::BlankEye(EyeSide side, Vector2 screen) {
    eye_->renderTarget = SizedImage(side, screen);
    eye_->clearWith = CameraClear::ColorFill;
    eye_->backgroundColor = {0, 0, 0, 1};
    eye_->drawnLayers = 0;
    return *eye_;
}

// uiDrawn_ is lowered first, so any early return makes Finish draw the eyes without a UI. A
// failure is remembered in uiFailed_, and later calls give up at once, at any size, instead of
// retrying and warning every frame.
bool StereoPass::BeginUi(int width, int height) {
    uiDrawn_ = false;
    if (!ok_ || uiFailed_) return false;
    // The framebuffer and texture names are made once; a new size only gives the same texture new
    // storage. The attachment is colour only, so nothing drawn into it can rely on a depth buffer.
    if (!uiFbo_ || width != uiW_ || height != uiH_) {
        if (!uiFbo_) {
            glGenFramebuffers(1, &uiFbo_);
            glGenTextures(1, &uiTex_);
        }
        uiW_ = width;
        uiH_ = height;
        glBindTexture(GL_TEXTURE_2D, uiTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Only level 0 has storage, so the texture is told to expect no further mip levels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, uiFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, uiTex_, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // The eyes still show the world; only the UI is missing from them.
            Log::Warning("StereoPass: no offscreen buffer for the UI on this GPU; the headset view shows none");
            uiFailed_ = true;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, uiFbo_);
    glViewport(0, 0, width, height);
    // Scissor and colour mask both limit glClear, so leftovers from earlier drawing would keep
    // parts of the last UI in the image.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Alpha has to start at zero: the lens shader computes ui.rgb + c * (1 - ui.a), so an
    // untouched pixel leaves the eye's colour as it was.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    uiDrawn_ = true;
    return true;
}

// Sets all the state it depends on, because the cameras and the overlay ran just before it. The
// whole window is cleared first, which also removes what the filter step left in its corner.
void StereoPass::Finish(unsigned leftTex, unsigned rightTex, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const Vector2 screen(static_cast<float>(width), static_cast<float>(height));
    const Vector2 eye = StereoRig::EyePixelSize(screen);
    // The aspect is that of one eye, not of the window: an eye 640 wide and 720 high gives about
    // 0.89. The shader scales x by it so the lens distortion is round on the screen.
    const float aspect = eye.x / eye.y;
    const Vector4 area = StereoRig::UiArea(eye, screen);
    GlProgram& p = *program_;
    glUseProgram(p.id());
    glUniform1i(p.Uniform("uEye"), 0);
    glUniform1i(p.Uniform("uUi"), 1);
    glUniform1i(p.Uniform("uUiOn"), uiDrawn_ ? 1 : 0);
    glUniform4f(p.Uniform("uUiArea"), area.x, area.y, area.z, area.w);
    glUniform1f(p.Uniform("uAspect"), aspect);
    glUniform1f(p.Uniform("uK1"), lens.k1);
    glUniform1f(p.Uniform("uK2"), lens.k2);
    glUniform1f(p.Uniform("uFit"), lens.Fit(aspect));
    // Unit 1 is set up first and unit 0 is left active, so the loop below can swap the eye
    // textures with a plain bind.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, uiDrawn_ ? uiTex_ : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // The right eye is placed from the window's right edge. With a width of 1281 and w of 640 it
    // starts at 641, and column 640 keeps the clear colour.
    const int w = static_cast<int>(eye.x), h = static_cast<int>(eye.y);
    // An odd pixel column stays black between the eyes.
    const int x[2] = {0, width - w};
    const unsigned tex[2] = {leftTex, rightTex};
    for (int i = 0; i < 2; ++i) {
        glViewport(x[i], 0, w, h);
        glBindTexture(GL_TEXTURE_2D, tex[i]);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    // Depth writes are turned back on because glClear skips the depth buffer while they are off.
    glDepthMask(GL_TRUE);
    glViewport(0, 0, width, height);
    // The UI image counts for one frame only; a frame that doesn't call BeginUi must not show the
    // old one.
    uiDrawn_ = false;
}

// ---------------------------------------------------------------------------- the renderer's side

void GlRenderer::SetStereo(bool on) {
    // Turning stereo off destroys the pass and its GL objects, so the context must be current here
    // too. The next DrawStereo builds a new pass.
    stereoOn_ = on;
    if (!on) stereo_.reset();
}

// Returns false before drawing anything if the lens shader failed. The failed pass is kept, so the
// shader isn't built again each frame, only after stereo has been switched off and on.
bool GlRenderer::DrawStereo(const Scene& scene, const std::vector<Camera*>& screen) {
    if (!stereo_) stereo_ = std::make_unique<StereoPass>();
    if (!stereo_->ok()) return false;
    StereoPass& s = *stereo_;
    const Vector2 size(static_cast<float>(screenW_), static_cast<float>(screenH_));
    // A camera's filters (underwater, lens drops) over an eye's image: the filter pass
    // reads its own buffer and writes to the window, so the image goes through it and
    // comes back from the window's corner, which the lens pass overwrites afterwards.
    auto filter = [&](const Camera& head, const std::shared_ptr<Texture>& image) {
        if (!post_) return;
        const FilterSettings f = post_->Gather(head, static_cast<float>(Time::time()));
        if (!f.Any()) return;
        GpuTexture* g = Prepare(image);
        // Each early return leaves the eye's image as the camera drew it, without filters.
        if (!g || !g->fbo || !post_->Begin(g->width, g->height)) return;
        const int w = g->width, h = g->height;
        // Only the read binding changes here, so the copy lands in the draw target that Begin left
        // bound.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g->fbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        post_->Finish(f);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g->fbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    for (EyeSide side : {EyeSide::Left, EyeSide::Right}) {
        // Without a first camera that fills the picture, the eye starts black, as the
        // flat screen does behind a loading screen.
        const bool fills = !screen.empty() && (screen.front()->clearWith == CameraClear::SkyFill ||
                                                screen.front()->clearWith == CameraClear::ColorFill);
        // With no cameras at all this call is also what creates the eye's image, which Finish
        // needs below.
        if (!fills) DrawCamera(scene, s.BlankEye(side, size));
        for (Camera* c : screen) {
            DrawCamera(scene, s.Eye(*c, side, size));
            // Filtering after each camera means it covers everything in the image so far, while
            // cameras later in the list draw over the result unfiltered.
            filter(*c, s.EyeImage(side));
        }
    }
    // The overlay draws into whatever framebuffer is bound, so it runs only once BeginUi has bound
    // the UI image.
    if (overlay_ && s.BeginUi(screenW_, screenH_)) overlay_();
    s.Finish(TextureHandle(s.EyeImage(EyeSide::Left)), TextureHandle(s.EyeImage(EyeSide::Right)), screenW_, screenH_);
    return true;
}

}  // namespace emberloft
