#pragma once
// The host owns the frame loop. One frame, always in this order:
//   1. poll input: the host's events (queued, UI ones included), the screen facts, the
//      named controls, then the UI's queued events are delivered, each once;
//   2. advance time (frame time scaled by Time::timeScale(); fixed 0.02 s steps accumulated);
//   3. pending Start callbacks, then for each due physics step: PhysicsStep callbacks,
//      then the physics world steps;
//   4. Update callbacks of components, in creation order;
//   5. routines waiting for the next frame, or whose wait is over, resume;
//   6. AfterUpdate callbacks, then the UI is laid out for this frame (LayOutUi: what the
//      render draws and what the next frame's pointer hits; the desktop host decides the
//      mouse capture there);
//   7. render (nothing headless; it only reads the scene), then the draw requests it
//      served read as done, then routines waiting for the end of the frame resume;
//   8. deferred destroys happen.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/HostContext.h"
#include "platform/core/Routine.h"
#include "platform/host/FrameTimes.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"

namespace emberloft {

class PhysicsWorld;
class AudioDevice;
class Renderer;

/// One piece of a scene's assembly, run with the scene being assembled current.
using SceneStep = std::function<void(Scene&)>;
/// What makes a scene: its steps in order (a scene loading in the background runs one a frame).
using SceneRecipe = std::function<std::vector<SceneStep>()>;

/// A scene assembled over frames while another runs. It takes over once every step ran and
/// activation is allowed; until then progress stops at 0.9.
class SceneLoad {
public:
    const std::string& name() const { return name_; }
    /// 0.9 × the steps done, 1 once it runs.
    float progress() const;
    bool isDone() const { return done_; }
    bool allowActivation = false;

private:
    friend class Host;
    std::string name_;
    std::vector<SceneStep> steps_;
    std::size_t stepsDone_ = 0;
    bool done_ = false;
};

class Host {
public:
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host* Current();

    Scene& scene() { return *scene_; }
    RoutineScheduler& routines() { return *routines_; }
    Input& input() { return *input_; }
    PhysicsWorld& physics() { return *physics_; }
    AudioDevice& audio() { return *audio_; }
    Renderer& renderer() { return *renderer_; }
    /// The state this host's subsystems keep (time, settings, registries, single instances).
    HostContext& context() { return *context_; }

    virtual bool IsHeadless() const = 0;
    /// Runs one whole frame.
    void RunFrame();
    /// Runs frames until quit is requested or maxFrames frames ran (0: no limit).
    void Run(std::int64_t maxFrames = 0);

    /// Asks the loop to end after this frame; the quit event fires once first.
    void RequestQuit();
    bool QuitRequested() const { return quitRequested_; }
    /// Raised once when the application quits (the game's quit path saves here).
    Event<> onQuit;
    /// Raised when the application goes to the background (true) or comes back (false).
    Event<bool> onPause;

    // Device facts and operations the game may ask of the host.
    virtual void SetKeepScreenOn(bool on) { keepScreenOn_ = on; }
    bool keepScreenOn() const { return keepScreenOn_; }
    /// Locks a phone's display to landscape; a desktop window has no orientation.
    virtual void SetLandscapeOrientation() {}
    virtual Vector2 ScreenSize() const { return {1280, 720}; }
    /// Whether the application has input focus; look and move input are ignored
    /// without it. The desktop host follows its window's focus; headless always has it.
    bool focused() const { return focused_; }
    void SetFocused(bool on) { focused_ = on; }
    /// Whether the phone-in-headset stereo mode is on (VR mode switches it).
    bool vrEnabled() const { return vrEnabled_; }
    void SetVrEnabled(bool on) { vrEnabled_ = on; }
    /// Chooses the headset the stereo mode renders for (by name); the desktop has one kind.
    void LoadVrDevice(std::string name) { vrDevice_ = std::move(name); }
    const std::string& vrDevice() const { return vrDevice_; }
    /// The window's display mode. A host without a window only remembers the choice;
    /// the desktop host applies it to its window and swap interval.
    virtual void SetFullscreen(bool on) { fullscreen_ = on; }
    virtual bool fullscreen() const { return fullscreen_; }
    virtual void SetVsync(bool on) { vsync_ = on; }
    virtual bool vsync() const { return vsync_; }

    // Scenes by name. A switch and an activation happen at the end of a frame, after the
    // deferred destroys: the old scene's components are destroyed, then the new one runs.
    void RegisterScene(std::string name, SceneRecipe recipe);
    bool HasScene(std::string_view name) const;
    /// Assembles the named scene into the running one at once (the start, before the first frame).
    bool StartWithScene(std::string_view name);
    /// Assembles the named scene at once and runs it from the next frame.
    bool SwitchToScene(std::string_view name);
    /// Starts assembling the named scene, one step at the end of each frame; one load at a time
    /// (a second one for the same name returns the first).
    std::shared_ptr<SceneLoad> LoadSceneInBackground(std::string_view name);
    /// The running scene's name (empty when it was built without a name).
    const std::string& sceneName() const { return sceneName_; }

    /// Lines the game adds to a debug overlay (the desktop host's F3), asked for only
    /// while the overlay shows.
    void SetDebugFacts(std::function<std::string()> facts) { debugFacts_ = std::move(facts); }
    std::string DebugFacts() const { return debugFacts_ ? debugFacts_() : std::string(); }

    /// Logic time (ms) of the frames run so far: steps 1-6 and 8, without rendering.
    const std::vector<float>& FrameLogicMs() const { return frameMs_; }
    /// Whether FrameLogicMs keeps every frame (it grows with the run; off for long runs).
    void KeepFrameTimes(bool on) { keepFrameTimes_ = on; }
    /// The same times of every frame in fixed memory, kept either way.
    const FrameTimes& FrameLogicSummary() const { return frameSummary_; }

protected:
    Host(std::unique_ptr<AudioDevice> audio, std::unique_ptr<Renderer> renderer);
    /// Seconds of unscaled time this frame.
    virtual float NextFrameDelta() = 0;
    virtual void PollEvents() {}
    /// Step 6: lays out every root canvas for the screen.
    virtual void LayOutUi();
    virtual void RenderFrame();

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<Renderer> renderer_;

private:
    std::unique_ptr<HostContext> context_;
    double fixedAccumulator_ = 0.0;
    bool quitRequested_ = false;
    bool quitRaised_ = false;
    bool keepScreenOn_ = false;
    bool focused_ = true;
    bool vrEnabled_ = false;
    bool fullscreen_ = false;
    std::string vrDevice_;
    bool vsync_ = true;
    bool keepFrameTimes_ = true;
    std::vector<float> frameMs_;
    FrameTimes frameSummary_;
    std::function<std::string()> debugFacts_;
    void AdvanceScenes();
    std::vector<std::pair<std::string, SceneRecipe>> recipes_;
    const SceneRecipe* RecipeOf(std::string_view name) const;
    std::string sceneName_;
    std::unique_ptr<Scene> nextScene_;
    std::string nextSceneName_;
    std::shared_ptr<SceneLoad> load_;
    std::unique_ptr<Scene> loadScene_;
    Host* previous_ = nullptr;
};

}  // namespace emberloft
