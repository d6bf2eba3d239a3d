/*
 * Presents a batch of unlocked blocks on a screen that takes over from the game, then hands the
 * game back. ShowRewardScreen hides the world, builds one button per block and starts
 * Presentation, which reveals them in turn and ends by showing a way to continue.
 * CloseRewardScreen either skips to that end or, once it is reached, tears the screen down. The
 * flag unlockButtonEnabled tells these methods whether one more video may still be asked for, and
 * presenting_ holds the running routine so that it can be stopped.
 */
#include "inventory/VideoWatchReward.h"

#include <algorithm>
#include <string>

#include "blocks/BlockObj.h"
#include "game/GameAudioController.h"
#include "inventory/InventoryController.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ScaleBounce.h"

namespace emberloft {

namespace {
void Show(const ObjectRef<SceneObject>& o, bool on) {
    if (SceneObject* s = o.Get()) s->SetActive(on);
}
void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
template <class C>
void ShowOf(const ObjectRef<C>& c, bool on) {
    if (C* x = c.Get()) x->sceneObject()->SetActive(on);
}
template <class C>
void EnableOf(const ObjectRef<C>& c, bool on) {
    if (C* x = c.Get()) x->SetEnabled(on);
}
bool Showing(const ObjectRef<SceneObject>& o) { return o && o->activeFlag(); }
ScaleBounce* BounceOf(const ObjectRef<SceneObject>& o) { return o ? o->FindComponent<ScaleBounce>() : nullptr; }
// Clears at once rather than later, because Presentation walks the holder's children by index and
// would reveal leftovers from an earlier batch.
void DestroyChildren(SceneObject* holder) {
    if (!holder) return;
    Scene* scene = holder->scene();
    while (holder->childCount() > 0) {
        SceneObject* c = holder->GetChild(holder->childCount() - 1);
        if (scene) scene->DestroyNow(c);
    }
}
}  // namespace

void VideoWatchReward::OnSwitchedOn() {
    StopAllRoutines();
    presenting_ = 0;
    firstClick = true;
    // A batch that came from the reward screen's own video keeps the flag as UnlockMoreBlocks left
    // it, so the extra video is not offered again.
    if (!videoFromRewardScreen) unlockButtonEnabled = true;
    secondVideo = false;
}

void VideoWatchReward::Update() {}

void VideoWatchReward::ShowRewardScreen(const std::vector<BlockObj*>& blocks, bool fromRewardScreen) {
    videoFromRewardScreen = fromRewardScreen;
    if (!fromRewardScreen) unlockButtonEnabled = true;
    DestroyChildren(blockHolder.Get());
    // Sized up front to run parallel to blocks; a button that cannot be made leaves an empty
    // reference, which the later loops skip.
    blockButtons.assign(blocks.size(), {});
    blockObjs.clear();
    for (BlockObj* b : blocks) blockObjs.emplace_back(b);

    Show(rewardScreen, true);
    // What is switched off from here, and the music, is restored by the closing branch of
    // CloseRewardScreen; anything added to one needs its counterpart in the other.
    Show(directionalLight, false);
    Show(worldSpaceCanvas, false);
    Show(screenSpaceCanvas, false);
    Show(playerControls, false);
    GameAudioController::PauseMusic();
    Show(darkPanel, false);
    EnableOf(blockText, false);
    ShowOf(blockText, false);
    ShowOf(unlockMoreBlocksButton, false);
    Show(continueButton, false);
    Show(continueText, false);

    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SceneObject* button = blockButtonTemplate ? Instantiate(blockButtonTemplate, blockHolder.Get()) : nullptr;
        if (!button) continue;
        button->SetName(std::string(BlockObj::BlockTypeName(blocks[i]->type)));
        if (SceneObject* label = button->Find("Text"))
            if (Text* t = label->FindComponent<Text>()) t->text.clear();
        if (RawImage* img = button->FindComponentBelow<RawImage>(true)) {
            blocks[i]->CreateMenuIcon(renderCamera.Get(), img);
            img->takesPointer = false;
            if (Button* b = button->FindComponentBelow<Button>(true)) b->tintTarget = img;
        }
        // Presentation and CloseRewardScreen look for this component on each button, so a template
        // without one still gets its bounce.
        if (!button->FindComponent<ScaleBounce>()) button->CreateComponent<ScaleBounce>();
        button->SetActive(false);
        blockButtons[i] = button;
    }
    if (SceneObject* holder = blockHolder.Get()) {
        static constexpr float kInset[] = {0, 0, 10, 40, 50};
        // The table is indexed by the number of blocks, with four or more sharing the last entry:
        // two blocks give 10, three give 40, seven give 50.
        if (auto* grid = holder->FindComponent<GridLayout>())
            grid->padding.left = kInset[std::min<std::size_t>(blocks.size(), 4)];
        if (auto* rect = holder->FindComponent<RectTransform>())
            rect->SetSize({200.0f * static_cast<float>(blocks.size()), rect->height()});
    }
    if (ScaleBounce* t = blockText.Get())
        if (Text* text = t->sceneObject()->FindComponent<Text>())
            text->text = std::to_string(blocks.size()) + "个方块已解锁";
    presenting_ = StartRoutine(Presentation());
}

Routine VideoWatchReward::Presentation() {
    EnableOf(congratulations, true);
    ShowOf(congratulations, true);
    co_await NextFrame{};
    if (ScaleBounce* c = congratulations.Get()) c->StartBounce();
    co_await Seconds{1.0f};
    co_await NextFrame{};
    if (ScaleBounce* c = congratulations.Get()) c->StopBounce();
    EnableOf(blockText, true);
    ShowOf(blockText, true);
    std::size_t i = 0;
    co_await Seconds{0.5f};
    SceneObject* holder = blockHolder.Get();
    // One button bounces at a time: each is shown, and a frame later the one before it stops as it
    // starts. The last has no successor, so it is stopped after the loop.
    while (holder && i < holder->childCount()) {
        Show(holder->GetChild(i), true);
        co_await NextFrame{};
        if (i > 0)
            if (SceneObject* prev = holder->GetChild(i - 1))
                if (ScaleBounce* b = prev->FindComponent<ScaleBounce>()) b->StopBounce();
        if (SceneObject* cur = holder->GetChild(i))
            if (ScaleBounce* b = cur->FindComponent<ScaleBounce>()) b->StartBounce();
        ++i;
        co_await Seconds{0.5f};
        // Fetched again after the wait, since the holder may have gone in the meantime.
        holder = blockHolder.Get();
    }
    if (holder && holder->childCount() > 0)
        if (ScaleBounce* b = holder->GetChild(holder->childCount() - 1)->FindComponent<ScaleBounce>()) b->StopBounce();
    co_await Seconds{1.0f};
    if (unlockButtonEnabled) {
        ShowOf(unlockMoreBlocksButton, false);
        co_await Seconds{1.5f};
        // From this point a tap closes the screen instead of skipping, and the rest of this
        // routine is cut short.
        Show(continueText, true);
        co_await Seconds{4.5f};
        if (ScaleBounce* u = unlockMoreBlocksButton.Get()) {
            u->largeScale = {1.1f, 1.1f, 1.1f};
            u->StartBounce();
        }
        co_await Seconds{0.5f};
        if (ScaleBounce* u = unlockMoreBlocksButton.Get()) u->StopBounce();
        float waited = 0;
        // Each frame closes a deltaTime share of the gap to 1, so the gap falls to about 0.14 of
        // itself in two seconds. From 1.1 that leaves roughly 1.013, still above the 1.01 limit,
        // so the time cap ends the loop and the line after it sets exactly 1.
        while (waited < 2.0f) {
            ScaleBounce* u = unlockMoreBlocksButton.Get();
            if (!u || !unlockButtonEnabled) break;
            SceneObject* o = u->sceneObject();
            const float x = o->localScale().x;
            if (x <= 1.01f) break;
            const float nx = Math::Lerp(x, 1.0f, Time::deltaTime());
            o->SetLocalScale({nx, nx, nx});
            co_await NextFrame{};
            waited += Time::deltaTime();
        }
        if (ScaleBounce* u = unlockMoreBlocksButton.Get()) u->sceneObject()->SetLocalScale({1, 1, 1});
        unlockButtonEnabled = false;
        firstClick = false;
    } else {
        Show(continueButton, true);
        firstClick = false;
    }
    // Zero means no presentation is running, so StopPresentation will not try to stop a finished
    // one.
    presenting_ = 0;
}

void VideoWatchReward::StopPresentation() {
    if (presenting_) StopRoutine(presenting_);
    presenting_ = 0;
}

// Hides the parts before switching off its own object, which comes last. Buttons already destroyed
// are empty references here and are passed over.
void VideoWatchReward::Reset() {
    if (ScaleBounce* c = congratulations.Get()) c->sceneObject()->SetLocalScale({1, 1, 1});
    ShowOf(congratulations, false);
    ShowOf(blockText, false);
    for (const ObjectRef<SceneObject>& b : blockButtons) Show(b, false);
    ShowOf(unlockMoreBlocksButton, false);
    Show(continueButton, false);
    Show(continueText, false);
    Show(rewardScreen, false);
    sceneObject()->SetActive(false);
}

// Handles two kinds of tap, told apart by whether a continue prompt is showing. A tap midway stops
// the routine, jumps to the final layout and shows a prompt; the next tap finds that prompt and
// closes.
void VideoWatchReward::CloseRewardScreen() {
    if (Showing(continueText) || Showing(continueButton)) {
        firstClick = true;
        // Must come before the children are destroyed, or the routine could go on working through
        // the holder.
        StopPresentation();
        DestroyChildren(blockHolder.Get());
        Reset();
        Show(directionalLight, true);
        Show(worldSpaceCanvas, true);
        Show(screenSpaceCanvas, true);
        Show(playerControls, true);
        GameAudioController::ResumeMusic();
        return;
    }
    // A tap during the presentation skips to its end.
    StopPresentation();
    if (ScaleBounce* c = congratulations.Get()) {
        c->StopBounce();
        c->sceneObject()->SetLocalScale({1, 1, 1});
        c->sceneObject()->SetActive(true);
    }
    ShowOf(blockText, true);
    for (const ObjectRef<SceneObject>& b : blockButtons) {
        if (!b) continue;
        if (ScaleBounce* sb = BounceOf(b)) sb->StopBounce();
        b->SetLocalScale({1.5f, 1.5f, 1.5f});
        b->SetActive(true);
    }
    // Either prompt will do for the next tap; the flag picks the same one Presentation would have
    // ended with.
    if (unlockButtonEnabled) {
        if (ScaleBounce* u = unlockMoreBlocksButton.Get()) {
            u->StopBounce();
            u->sceneObject()->SetLocalScale({1, 1, 1});
            u->sceneObject()->SetActive(false);
        }
        Show(continueText, true);
    } else {
        Show(continueButton, true);
    }
    firstClick = false;
}

Routine VideoWatchReward::CloseTimer() {
    Show(darkPanel, true);
    co_await Seconds{5.0f};
    Show(darkPanel, false);
    // Kept as the last step, because closing can switch off the object this routine runs on.
    CloseRewardScreen();
}

// Clearing the flag first makes a second press return at once, and also ends the shrinking loop in
// Presentation. The video's category is taken from the first block of the batch; with no such
// block no video is asked for, yet the timer still runs.
void VideoWatchReward::UnlockMoreBlocks() {
    if (!unlockButtonEnabled) return;
    firstClick = false;
    unlockButtonEnabled = false;
    secondVideo = true;
    if (InventoryController* inv = inventoryController.Get())
        if (!blockObjs.empty() && blockObjs.front())
            inv->PlayRewardScreenVideo(BlockObj::BlockCategoryName(blockObjs.front()->category));
    StartRoutine(CloseTimer());
}

}  // namespace emberloft
