/*
 * Animates the loading texts and takes the panel down when told to. OnAdded registers the screen
 * and raises the shared Showing flag, Update steps the texts while the flag is set, and Hide
 * clears it and starts a routine that switches the panel off later.
 */
#include "ui/Loading.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace emberloft {

namespace {
// The reference is taken by value because the routine outlives the call to Hide, and it is
// resolved only after the wait, when the panel may be gone.
Routine HidePanelLater(ObjectRef<SceneObject> panel, float delay) {
    co_await Seconds{delay};
    if (SceneObject* p = panel.Get()) p->SetActive(false);
}
}  // namespace

std::vector<std::string> Loading::DefaultSubTexts() {
    return {"CARVING CAVES",        "LAYING DOWN LAKES",   "MOULDING MOUNTAINS", "CRAFTING CLOUDS",
            "PRANCIFYING PONIES",   "GROWING GRASS",       "VOXELIZING VISTAS",  "VORLIFYING MINES",
            "COORDINATING COMPASS", "FORMING FAIRIES",     "WETTING WATER",      "SCULPTING SKY",
            "RECTIFYING ROCKS",     "CONJURING CUBES",     "FABRICATING FLOWERS", "SAMPLING SPARKLES"};
}

void Loading::OnAdded() {
    _Instance() = this;
    Showing() = true;
}

void Loading::Start() {
    // The first sub-text stays in the list: the cycle may show it again once.
    if (Text* sub = LoadingSubText.Get(); sub && !loadingSubTextStrings.empty()) {
        int n = static_cast<int>(loadingSubTextStrings.size());
        sub->text = loadingSubTextStrings[static_cast<std::size_t>(Random::RangeExclusive(0, n))];
    }
}

void Loading::Update() {
    if (!Showing()) return;
    timeSinceLoadingTextUpdate += Time::deltaTime();
    if (timeSinceLoadingTextUpdate < timeBetweenLoadingTextUpdate) return;
    // Subtracting the period keeps the remainder: 0.65 s leaves 0.05. Each frame takes one step at
    // most, so a 1.5 s frame leaves 0.9 and the next frame steps again.
    timeSinceLoadingTextUpdate -= timeBetweenLoadingTextUpdate;
    loadingCycleCount = (loadingCycleCount + 1) % 4;
    if (Text* label = LoadingText.Get())
        label->text = "BUILDING WORLD" + std::string(static_cast<std::size_t>(loadingCycleCount), '.');
    // The dot count returns to zero every fourth step, so with the default 0.6 s a new sub-text
    // comes every 2.4 s until the list is empty; the last one then stays.
    if (loadingCycleCount != 0 || loadingSubTextStrings.empty()) return;
    int n = static_cast<int>(loadingSubTextStrings.size());
    auto pick = static_cast<std::size_t>(Random::RangeExclusive(0, n));
    if (Text* sub = LoadingSubText.Get()) sub->text = loadingSubTextStrings[pick];
    // Removing the pick is what prevents repeats, and it has to follow the copy into the label.
    loadingSubTextStrings.erase(loadingSubTextStrings.begin() + static_cast<std::ptrdiff_t>(pick));
}

void Loading::OnDestroy() {
    // Clears the slot only if it still holds this screen, so destroying an older one does not
    // unregister its successor.
    if (_Instance().Get() == this) _Instance() = nullptr;
}

void Loading::Hide() {
    Loading* screen = _Instance().Get();
    if (!screen || !screen->isSwitchedOn()) return;
    if (!Showing()) return;  // already going: one hide routine is enough
    // Cleared before the delay, so the texts stand still while the panel remains for its last
    // second.
    Showing() = false;
    screen->StartRoutine(HidePanelLater(screen->loadingPanel, hideDelay));
}

}  // namespace emberloft
