/*
 * Runs the game frame by frame: RunFrame takes input, time, physics, callbacks, layout, drawing
 * and scene changes in a fixed order, and derived hosts fill in the delta, events, layout and
 * drawing through virtual calls. Scenes come from recipes, lists of steps applied to a Scene. A
 * switch or background load builds its scene aside, and AdvanceScenes puts it in place at the end
 * of a frame. Hosts nest through gCurrent, so they must be destroyed in reverse order of creation.
 */
#include "platform/host/Host.h"

#include <chrono>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiEventQueue.h"
#include "platform/ui/UiLayout.h"

namespace emberloft {

namespace {
Host* gCurrent = nullptr;
// A very long frame (a debugger pause, a slow load) must not trigger hundreds of physics steps.
constexpr double kMaxFixedStepsPerFrame = 8;
}  // namespace

Host::Host(std::unique_ptr<AudioDevice> audio, std::unique_ptr<Renderer> renderer) : previous_(gCurrent) {
    gCurrent = this;
    // First in, last out: everything below keeps its state in this context.
    context_ = std::make_unique<HostContext>();
    context_->Enter();
    // The scheduler outlives the scene: destroying components stops their routines.
    routines_ = std::make_unique<RoutineScheduler>();
    input_ = std::make_unique<Input>();
    physics_ = std::make_unique<PhysicsWorld>();
    audio_ = audio ? std::move(audio) : AudioDevice::CreateNull();
    renderer_ = renderer ? std::move(renderer) : Renderer::CreateNull();
    scene_ = std::make_unique<Scene>();
}

Host::~Host() {
    // Components may still talk to physics, audio and routines while they go.
    loadScene_.reset();
    nextScene_.reset();
    scene_.reset();
    physics_.reset();
    audio_.reset();
    renderer_.reset();
    input_.reset();
    routines_.reset();
    context_.reset();
    if (gCurrent == this) gCurrent = previous_;
}

Host* Host::Current() { return gCurrent; }

// Raises onQuit once however often quitting is requested; the flag is set before Invoke, so a
// handler that calls this again does not raise it twice. Run tests quitRequested_ between frames,
// so a frame under way still finishes.
void Host::RequestQuit() {
    if (!quitRaised_) {
        quitRaised_ = true;
        onQuit.Invoke();
    }
    quitRequested_ = true;
}

void Host::LayOutUi() { UiLayout::RebuildAll(*scene_, Screen::size()); }

void Host::RenderFrame() { renderer_->Render(*scene_); }

void Host::RunFrame() {
    using Clock = std::chrono::steady_clock;
    const float dt = NextFrameDelta();
    auto t0 = Clock::now();

    // 1. input
    ++Time::frameCount();
    PollEvents();
    Screen::size() = ScreenSize();
    input_->BeginFrame();
    // A windowed host queued its own pointer events; headless, the named Input feeds the UI.
    UiEventQueue::hostQueuesEvents() = !IsHeadless();
    UiEventQueue::Deliver();

    // 2. time
    Time::realDeltaTime() = dt;
    Time::realTime() += dt;
    Time::deltaTime() = dt * Time::timeScale();
    Time::time() += Time::deltaTime();
    fixedAccumulator_ += Time::deltaTime();
    // Drops the backlog beyond eight steps: with a fixed step of 0.02 s, 1 s of game time leaves
    // 0.16 s for physics, while Time::time still advances by the whole second.
    if (fixedAccumulator_ > Time::fixedDeltaTime() * kMaxFixedStepsPerFrame)
        fixedAccumulator_ = Time::fixedDeltaTime() * kMaxFixedStepsPerFrame;

    // 3. starts, then the due physics steps
    scene_->RunStarts();
    // Physics callbacks read the fixed step from Time::deltaTime, so the frame's scaled delta is
    // kept here and put back before RunUpdate.
    const float frameDelta = Time::deltaTime();
    // The tolerance lets a step run when rounding leaves the accumulator a hair short; a remainder
    // below one step carries over to the next frame.
    while (fixedAccumulator_ >= Time::fixedDeltaTime() - 1e-9) {
        fixedAccumulator_ -= Time::fixedDeltaTime();
        Time::physicsTime() += Time::fixedDeltaTime();
        Time::inPhysicsStep() = true;
        Time::deltaTime() = Time::fixedDeltaTime();
        scene_->RunPhysicsStep();
        physics_->Step(Time::fixedDeltaTime());
        Time::inPhysicsStep() = false;
    }
    Time::deltaTime() = frameDelta;

    // 4. per-frame callbacks
    scene_->RunUpdate();
    // 5. routines
    routines_->ResumeFrame();
    // 6. late callbacks, then the UI layout (after them: the message box shows there)
    scene_->RunAfterUpdate();
    LayOutUi();
    audio_->Update(dt);
    auto t1 = Clock::now();

    // 7. render, the draw requests it served, then end-of-frame routines
    RenderFrame();
    auto t2 = Clock::now();
    renderer_->CompleteDrawRequests();
    routines_->ResumeEndOfFrame();

    // 8. deferred destroys, then a scene switch or a step of a background load
    scene_->FlushDestroys();
    AdvanceScenes();
    auto t3 = Clock::now();

    // Leaves out RenderFrame, and NextFrameDelta too, because t0 is taken after it.
    std::chrono::duration<float, std::milli> logic = (t1 - t0) + (t3 - t2);
    frameSummary_.Add(logic.count());
    if (keepFrameTimes_) frameMs_.push_back(logic.count());
}

// ---- scenes

float SceneLoad::progress() const {
    if (done_) return 1.0f;
    if (steps_.empty()) return 0.9f;
    // The last tenth stands for activation: 3 of 4 steps give 0.675, and all 4 give 0.9 until the
    // scene takes over.
    return 0.9f * static_cast<float>(stepsDone_) / static_cast<float>(steps_.size());
}

void Host::RegisterScene(std::string name, SceneRecipe recipe) {
    for (auto& [n, r] : recipes_)
        if (n == name) {
            r = std::move(recipe);
            return;
        }
    recipes_.emplace_back(std::move(name), std::move(recipe));
}

const SceneRecipe* Host::RecipeOf(std::string_view name) const {
    for (auto& [n, r] : recipes_)
        if (n == name) return &r;
    return nullptr;
}

bool Host::HasScene(std::string_view name) const { return RecipeOf(name) != nullptr; }

// Runs the steps at once on the scene already in place, without replacing it.
bool Host::StartWithScene(std::string_view name) {
    const SceneRecipe* recipe = RecipeOf(name);
    if (!recipe) return false;
    for (const SceneStep& step : (*recipe)()) step(*scene_);
    sceneName_ = std::string(name);
    return true;
}

// Builds the whole scene within this call, though it takes over only in AdvanceScenes. A second
// successful call before then discards the scene built first.
bool Host::SwitchToScene(std::string_view name) {
    const SceneRecipe* recipe = RecipeOf(name);
    if (!recipe) return false;
    auto next = std::make_unique<Scene>(Scene::Aside{});
    {
        Scene::CurrentFor current(*next);
        for (const SceneStep& step : (*recipe)()) step(*next);
    }
    nextScene_ = std::move(next);
    nextSceneName_ = std::string(name);
    return true;
}

std::shared_ptr<SceneLoad> Host::LoadSceneInBackground(std::string_view name) {
    // One load at a time: asking again for the name being loaded returns the same handle, and
    // another name gets nullptr until that load is done.
    if (load_ && !load_->done_) return load_->name_ == name ? load_ : nullptr;
    const SceneRecipe* recipe = RecipeOf(name);
    if (!recipe) return nullptr;
    load_ = std::make_shared<SceneLoad>();
    load_->name_ = std::string(name);
    load_->steps_ = (*recipe)();
    loadScene_ = std::make_unique<Scene>(Scene::Aside{});
    return load_;
}

void Host::AdvanceScenes() {
    // A pending switch uses up this frame's turn; a background load keeps its place and goes on
    // next frame.
    if (nextScene_) {
        Scene::Replace(scene_, std::move(nextScene_));
        sceneName_ = std::move(nextSceneName_);
        Log::Message("Host: the scene \"" + sceneName_ + "\" runs");
        return;
    }
    if (!load_ || load_->done_) return;
    if (load_->stepsDone_ < load_->steps_.size()) {
        Scene::CurrentFor current(*loadScene_);
        // One step per frame keeps the game running meanwhile: three steps take three frames, and
        // the scene takes over in the fourth at the earliest.
        load_->steps_[load_->stepsDone_++](*loadScene_);
        return;
    }
    if (!load_->allowActivation) return;
    Scene::Replace(scene_, std::move(loadScene_));
    sceneName_ = load_->name_;
    Log::Message("Host: the scene \"" + sceneName_ + "\" runs, assembled in the background");
    load_->done_ = true;
    // Frees the steps and whatever they captured; progress tests done_ first, so it still reports
    // 1 with the list empty.
    load_->steps_.clear();
}

void Host::Run(std::int64_t maxFrames) {
    for (std::int64_t i = 0; !quitRequested_ && (maxFrames <= 0 || i < maxFrames); ++i) RunFrame();
}

}  // namespace emberloft
