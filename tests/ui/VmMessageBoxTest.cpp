/*
 * Checks how the message box queues requests, shows them one at a time and hands each answer to
 * the handler that came with the request. A first request waits for the end of the frame, but once
 * a box is answered or closed the next one in the queue appears at once. Answers come from the
 * buttons, the back key or a countdown that runs out. The fixture supplies one complete box and a
 * simulated back key; some tests strip or destroy that box to see what becomes of requests then.
 * Since the tests read the widgets directly, a frame must run between a first request and a look
 * at its text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiLayout.h"
#include "support/HostFixture.h"
#include "ui/VmMessageBox.h"
#include "ui/VmMessageBoxTemplate.h"

namespace emberloft {
namespace {

// Presses the back key for exactly one frame.
struct BackKey : InputSource {
    bool press = false;
    void Poll(Input& in) override {
        in.SetButton("Back", press);
        press = false;
    }
};

class VmMessageBoxTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        auto key = std::make_unique<BackKey>();
        // Fetched before the host takes ownership of the source in the next line.
        back = key.get();
        host->input().AddSource(std::move(key));
        box = VmMessageBoxTemplate::Create();
    }

    VmMsgBoxHandler Record() {
        return [this](VmMsgBoxResponse r) { answers.push_back(r); };
    }
    // The flag alone does nothing; the frame is needed for the host to poll it and for the box to
    // react.
    void PressBack() {
        back->press = true;
        Frames(1);
    }
    // Reads the label, not the request, so titles come back in the upper case in which they are
    // shown.
    std::string Title() const { return box->TitleLabel_ugui->text; }
    std::string Body() const { return box->MainTextLabel_ugui->text; }
    // Takes the parents into account: a button whose own flag is on still counts as hidden when
    // the panel above it is off.
    bool Shown(const ObjectRef<Button>& b) const { return b->sceneObject()->activeInTree(); }

    // The scene owns the box. A test that destroys it must point this at a new box before using
    // the helpers above.
    VmMessageBox* box = nullptr;
    BackKey* back = nullptr;
    std::vector<VmMsgBoxResponse> answers;
};

TEST_F(VmMessageBoxTest, SecondRequestOfAFrameFollowsTheFirstAnswerAtOnce) {
    VmMessageBox::Show("first", "one", VmMsgBoxType::YES_NO, Record());
    VmMessageBox::Show("second", "two", VmMsgBoxType::OK, Record());
    EXPECT_FALSE(VmMessageBox::IsShowingDialog()) << "queued requests show at the end of the frame";
    Frames(1);
    ASSERT_TRUE(VmMessageBox::IsShowingDialog());
    EXPECT_EQ(Title(), "FIRST");
    EXPECT_TRUE(box->PanelParent->activeFlag());

    // The click runs the whole chain before it returns: the first request's handler is called, and
    // then the second request is put on show.
    ASSERT_TRUE(UiInput::Click(box->ButtonYes.Get()));
    EXPECT_EQ(answers, (std::vector<VmMsgBoxResponse>{VmMsgBoxResponse::YES}));
    EXPECT_EQ(Title(), "SECOND") << "no frame in between";
    EXPECT_EQ(Body(), "two");
    EXPECT_TRUE(Shown(box->ButtonOk));
    EXPECT_FALSE(Shown(box->ButtonYes));

    UiInput::Click(box->ButtonOk.Get());
    EXPECT_EQ(answers.back(), VmMsgBoxResponse::OK);
    EXPECT_FALSE(VmMessageBox::IsShowingDialog());
    EXPECT_FALSE(box->PanelParent->activeFlag());
}

TEST_F(VmMessageBoxTest, RequestMadeInsideACallbackIsShownRightAfterIt) {
    // The handler makes its request while the first box is still being answered. The queue has to
    // be looked at after the handler has run, or the new request would not be up right after the
    // click.
    VmMessageBox::Show("ask", "?", VmMsgBoxType::YES_NO, [](VmMsgBoxResponse r) {
        if (r == VmMsgBoxResponse::YES) VmMessageBox::Show("thanks", "done");
    });
    Frames(1);
    UiInput::Click(box->ButtonYes.Get());
    EXPECT_TRUE(VmMessageBox::IsShowingDialog());
    EXPECT_EQ(Title(), "THANKS");
}

TEST_F(VmMessageBoxTest, TitleIsShownInUpperCaseAndTheMessageKeepsItsCase) {
    const struct {
        const char* title;
        const char* shown;
    } cases[] = {
        {"summon dragon", "SUMMON DRAGON"},
        {"召唤龙", "召唤龙"},
        {"ça va, Zoë", "ÇA VA, ZOË"},
        {"Vr Enabled 7", "VR ENABLED 7"},
    };
    // 召唤龙 has no upper case and stays as it is. In UTF-8, "ç" and "ë" take two bytes each, so
    // raising the text byte by byte would miss them.
    for (const auto& c : cases) {
        VmMessageBox::Show(c.title, "Place Device In VR Headset");
        Frames(1);
        EXPECT_EQ(Title(), c.shown);
        EXPECT_EQ(Body(), "Place Device In VR Headset");
        // Frees the box, so that the next row's request is shown and not queued behind this one.
        VmMessageBox::Close();
    }
}

TEST_F(VmMessageBoxTest, CountdownOfSevenRoundsHalvesToEvenAndAnswersOkAtTheEnd) {
    // A quarter second is exact in binary floating point, so the steps add up without error and 28
    // of them make exactly 7 s.
    host->SetFrameSeconds(0.25f);
    VmMessageBox::Show("VR ENABLED", "Place Device In VR Headset", VmMsgBoxType::COUNTDOWN, Record(), 7);
    // The frame that brings the box up takes nothing off the countdown, which starts with the
    // frame after it.
    Frames(1);
    ASSERT_TRUE(box->CountdownText->sceneObject()->activeFlag());
    EXPECT_EQ(box->CountdownText->text, "7");
    for (const auto* button : {&box->ButtonYes, &box->ButtonNo, &box->ButtonOk, &box->ButtonAdvert})
        EXPECT_FALSE(Shown(*button));
    // Time left after each frame, and the label: 6.5 shows 6, 5.5 shows 6, 2.5 shows 2, 0.5 shows 0.
    const char* expected[] = {"7", "6", "6", "6", "6", "6", "5", "5", "5", "4", "4", "4", "4", "4",
                              "3", "3", "3", "2", "2", "2", "2", "2", "1", "1", "1", "0", "0"};
    // 27 frames are 6.75 s. With 0.25 s left the label already reads 0, but the answer must wait
    // for the 28th frame.
    for (int i = 0; i < 27; ++i) {
        Frames(1);
        ASSERT_TRUE(answers.empty()) << "answered early, after frame " << i + 1;
        EXPECT_EQ(box->CountdownText->text, expected[i]) << "after " << static_cast<float>(i + 1) * 0.25f << " s";
    }
    Frames(1);
    EXPECT_EQ(answers, (std::vector<VmMsgBoxResponse>{VmMsgBoxResponse::OK}));
    EXPECT_FLOAT_EQ(box->timeLeft, 0.0f);
    EXPECT_FALSE(VmMessageBox::IsShowingDialog());

    // The next countdown without a length of its own also lasts 7 s.
    VmMessageBox::Show("again", "", VmMsgBoxType::COUNTDOWN, Record());
    Frames(1);
    EXPECT_EQ(box->CountdownText->text, "7");
    // The same 27 frames without an answer and one more with it measure the length as 7 s, carried
    // over from the request before. The 10 s of a box that was never given a length would still be
    // running.
    Frames(27);
    EXPECT_EQ(answers.size(), 1u);
    Frames(1);
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(VmMessageBoxTest, CountdownLabelShowsTheLengthAsAFloatText) {
    VmMessageBox::Show("t", "", VmMsgBoxType::COUNTDOWN);
    Frames(1);
    // Without a length, a box that has not been given one before counts from 10. The label shows
    // no decimals for a whole number.
    EXPECT_EQ(box->CountdownText->text, "10");
    VmMessageBox::Close();
    VmMessageBox::Show("t", "", VmMsgBoxType::COUNTDOWN, nullptr, 2.5f);
    Frames(1);
    // When the box appears, the label gives the length as it is; rounding to whole seconds starts
    // once the countdown runs.
    EXPECT_EQ(box->CountdownText->text, "2.5");
}

TEST_F(VmMessageBoxTest, BackKeyAnswersEachKindOfBox) {
    const struct {
        VmMsgBoxType type;
        // For ADVERT the back key gives ADVERT, although that box also shows a No button.
        VmMsgBoxResponse answer;
        bool logsNo;
    } cases[] = {
        {VmMsgBoxType::YES_NO, VmMsgBoxResponse::NO, true},
        {VmMsgBoxType::ADVERT, VmMsgBoxResponse::ADVERT, false},
        {VmMsgBoxType::OK, VmMsgBoxResponse::OK, false},
        {VmMsgBoxType::COUNTDOWN, VmMsgBoxResponse::OK, false},
    };
    for (const auto& c : cases) {
        answers.clear();
        // The length of 30 keeps the countdown far from its end, so its OK must come from the key.
        VmMessageBox::Show("t", "m", c.type, Record(), 30);
        Frames(1);
        // Starts after the box is up, so that a "no" in the log belongs to the key press.
        LogCapture log;
        PressBack();
        EXPECT_EQ(answers, (std::vector<VmMsgBoxResponse>{c.answer})) << static_cast<int>(c.type);
        EXPECT_EQ(log.Contains(LogLevel::Message, "no"), c.logsNo);
        EXPECT_FALSE(VmMessageBox::IsShowingDialog());
    }
    PressBack();
    // The one answer is still that of the last row; a stray reaction to the key would have made it
    // two.
    EXPECT_EQ(answers.size(), 1u) << "the back key does nothing without a box";
}

TEST_F(VmMessageBoxTest, EachTypeShowsItsButtons) {
    const struct {
        VmMsgBoxType type;
        // The columns follow the order of the checks below. A countdown box shows no button at
        // all, so it is left to the back key or to its time running out.
        bool yes, no, ok, advert, countdown;
    } cases[] = {
        {VmMsgBoxType::YES_NO, true, true, false, false, false},
        {VmMsgBoxType::OK, false, false, true, false, false},
        {VmMsgBoxType::COUNTDOWN, false, false, false, false, true},
        {VmMsgBoxType::ADVERT, false, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        VmMessageBox::Show("t", "m", c.type);
        Frames(1);
        EXPECT_EQ(Shown(box->ButtonYes), c.yes);
        EXPECT_EQ(Shown(box->ButtonNo), c.no);
        EXPECT_EQ(Shown(box->ButtonOk), c.ok);
        EXPECT_EQ(Shown(box->ButtonAdvert), c.advert);
        EXPECT_EQ(box->CountdownText->sceneObject()->activeInTree(), c.countdown);
        VmMessageBox::Close();
    }
}

TEST_F(VmMessageBoxTest, ButtonsAnswerThroughThePointerAndTheBoxBlocksWhatIsBehindIt) {
    // A button of another screen, under where the box's buttons appear.
    auto* rt = RectTransform::CreateObject("Screen", static_cast<SceneObject*>(nullptr));
    rt->sceneObject()->CreateComponent<Canvas>();
    auto* under = RectTransform::CreateObject("Under", rt);
    // Filling the whole screen puts this button beneath the box's buttons and also beneath the
    // point at 5, 5 used further down.
    under->StretchToParent();
    under->sceneObject()->CreateComponent<Image>();
    int underClicks = 0;
    under->sceneObject()->CreateComponent<Button>()->onClick.Subscribe([&] { ++underClicks; });

    VmMessageBox::Show("t", "m", VmMsgBoxType::ADVERT, Record());
    Frames(1);
    const Vector2 screen = Canvas::CurrentScreenSize();
    UiLayout::RebuildAll(host->scene(), screen);  // the button row lays out the shown buttons
    // The first round presses Advert, which answers the request and takes the box away. The second
    // presses the spot where No was and reaches the screen behind, so the handler has one answer
    // and the button below one click.
    for (auto* b : {box->ButtonAdvert.Get(), box->ButtonNo.Get()}) {
        Vector2 centre = b->FindComponent<RectTransform>()->GetScreenRect(screen).center();
        UiInput::PointerDown(centre);
        UiInput::PointerUp(centre);
    }
    EXPECT_EQ(answers, (std::vector<VmMsgBoxResponse>{VmMsgBoxResponse::ADVERT}));
    EXPECT_EQ(underClicks, 1) << "the No button went away with the answered box; the screen behind took it";

    VmMessageBox::Show("t", "m");
    Frames(1);
    // A point near the corner, away from the box's buttons. The same press is made again after
    // Close, and then it gets through and raises the count to 2.
    UiInput::PointerDown({5, 5});
    UiInput::PointerUp({5, 5});
    EXPECT_EQ(underClicks, 1) << "the dimmed backdrop takes the press";
    VmMessageBox::Close();
    UiInput::PointerDown({5, 5});
    UiInput::PointerUp({5, 5});
    EXPECT_EQ(underClicks, 2);
}

TEST_F(VmMessageBoxTest, NativeRequestNeedsTitleAndMessage) {
    // The text is split at "#": the first part is the title, the second the message, and whatever
    // follows is dropped.
    VmMessageBox::ShowOkDialogFromExternalRequest("new version#please update#ignored");
    Frames(1);
    ASSERT_TRUE(VmMessageBox::IsShowingDialog());
    EXPECT_EQ(Title(), "NEW VERSION");
    EXPECT_EQ(Body(), "please update");
    EXPECT_TRUE(Shown(box->ButtonOk));
    VmMessageBox::Close();

    VmMessageBox::ShowOkDialogFromExternalRequest("no separator here");
    // Two frames leave ample time for a queued request to appear, and the empty queue shows that
    // it was dropped, not delayed.
    Frames(2);
    EXPECT_FALSE(VmMessageBox::IsShowingDialog());
    EXPECT_TRUE(box->m_MessageBoxQueue.empty());

    // The separator is there, so the message counts as given even though it is empty, and the box
    // is shown.
    VmMessageBox::ShowOkDialogFromExternalRequest("title only#");
    Frames(1);
    EXPECT_EQ(Title(), "TITLE ONLY");
    EXPECT_EQ(Body(), "");
}

TEST_F(VmMessageBoxTest, MissingPartIsReportedAndTheRequestAnsweredAtOnce) {
    const struct {
        const char* warning;
        // Lambdas without captures convert to plain function pointers, so each row can carry the
        // code that removes its own part.
        void (*clear)(VmMessageBox&);
    } parts[] = {
        {"VmMsgBox: PanelParent is null", [](VmMessageBox& b) { b.PanelParent.Reset(); }},
        {"VmMsgBox: ScaleParent is null", [](VmMessageBox& b) { b.ScaleParent.Reset(); }},
        {"VmMsgBox: TitleLabel is null", [](VmMessageBox& b) { b.TitleLabel_ugui.Reset(); }},
        {"VmMsgBox: MainTextLabel is null", [](VmMessageBox& b) { b.MainTextLabel_ugui.Reset(); }},
        {"VmMsgBox: ButtonYes is null", [](VmMessageBox& b) { b.ButtonYes.Reset(); }},
        {"VmMsgBox: ButtonNo is null", [](VmMessageBox& b) { b.ButtonNo.Reset(); }},
        {"VmMsgBox: ButtonOk is null", [](VmMessageBox& b) { b.ButtonOk.Reset(); }},
    };
    for (const auto& p : parts) {
        SCOPED_TRACE(p.warning);
        // A removed part is not put back, so each row starts from a new, complete box.
        DestroyNow(box->sceneObject());
        box = VmMessageBoxTemplate::Create();
        p.clear(*box);
        // An OK request is answered with OK and the other two with YES, even the advert, whose box
        // has no Yes button.
        for (auto [type, answer] : {std::pair{VmMsgBoxType::OK, VmMsgBoxResponse::OK},
                                    std::pair{VmMsgBoxType::YES_NO, VmMsgBoxResponse::YES},
                                    std::pair{VmMsgBoxType::ADVERT, VmMsgBoxResponse::YES}}) {
            answers.clear();
            LogCapture log;
            VmMessageBox::Show("t", "m", type, Record());
            // No frame has run yet: when the box cannot be shown, the handler is called from
            // within Show itself.
            EXPECT_EQ(answers, (std::vector<VmMsgBoxResponse>{answer}));
            // The missing part is named first and the note about the skipped box follows. One
            // missing part must not give more than one warning.
            ASSERT_EQ(log.Lines().size(), 2u);
            EXPECT_EQ(log.Lines()[0].text, p.warning);
            EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
            EXPECT_EQ(log.Lines()[1].text, "VmMsgBox: Show() - Could not show message box so invoking function");
        }
        Frames(1);
        // A request left in the queue could be answered a second time later on.
        EXPECT_TRUE(box->m_MessageBoxQueue.empty());
        EXPECT_FALSE(box->m_CurrentMessage.has_value());
    }
}

TEST_F(VmMessageBoxTest, ChecksPartsInOrderAndIgnoresTheOptionalOnes) {
    SceneObject* bare = host->scene().CreateObject("bare");
    auto* empty = bare->CreateComponent<VmMessageBox>();
    {
        LogCapture log;
        EXPECT_FALSE(empty->CanMsgBoxShow());
        // Every part of this box is missing, yet one line is logged: the check stops at the first
        // gap, and PanelParent comes first.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, "VmMsgBox: PanelParent is null");
    }
    DestroyNow(bare);
    // With the later component destroyed there is no instance at all, not even the box from SetUp,
    // so a new one is made before anything is requested.
    EXPECT_EQ(VmMessageBox::_Instance(), nullptr);
    box = VmMessageBoxTemplate::Create();
    box->ButtonAdvert.Reset();
    box->CountdownText.Reset();
    LogCapture log;
    EXPECT_TRUE(box->CanMsgBoxShow());
    // One frame shows the box and the next uses up the 0.01 s. The countdown has to finish and
    // answer even though its label is gone.
    VmMessageBox::Show("t", "m", VmMsgBoxType::COUNTDOWN, Record(), 0.01f);
    Frames(2);
    EXPECT_EQ(answers, (std::vector<VmMsgBoxResponse>{VmMsgBoxResponse::OK}));
    EXPECT_EQ(log.CountOf(LogLevel::Warning), 0u);
}

TEST_F(VmMessageBoxTest, WithoutABoxRequestsAreLostWithAWarning) {
    DestroyNow(box->sceneObject());
    ASSERT_EQ(VmMessageBox::_Instance(), nullptr);
    LogCapture log;
    VmMessageBox::Show("t", "m", VmMsgBoxType::YES_NO, Record());
    // Unlike a box with a missing part, no box at all means that the handler is never called, so a
    // caller waiting for an answer gets none.
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "VmMsgBox: Show() - _Instance is null!!!"));
    EXPECT_FALSE(VmMessageBox::IsShowingDialog());
    VmMessageBox::Close();  // harmless
}

TEST_F(VmMessageBoxTest, CloseSkipsTheCallbackAndShowsTheNextRequest) {
    VmMessageBox::Show("a", "", VmMsgBoxType::YES_NO, Record());
    VmMessageBox::Show("b", "", VmMsgBoxType::YES_NO, Record());
    Frames(1);
    // Close brings up "b" by itself, with no frame in between; the second Close finds the queue
    // empty and leaves no box showing.
    VmMessageBox::Close();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(Title(), "B");
    VmMessageBox::Close();
    EXPECT_FALSE(VmMessageBox::IsShowingDialog());
    EXPECT_TRUE(answers.empty());
}

TEST_F(VmMessageBoxTest, CloseFromInsideACallbackDoesNotLoseTheNextRequest) {
    // The handler calls Close while its own box is already being answered. That Close must not hit
    // "b", which would then vanish without being seen or answered.
    VmMessageBox::Show("a", "", VmMsgBoxType::YES_NO, [](VmMsgBoxResponse) { VmMessageBox::Close(); });
    VmMessageBox::Show("b", "", VmMsgBoxType::OK, Record());
    Frames(1);
    UiInput::Click(box->ButtonYes.Get());
    ASSERT_TRUE(VmMessageBox::IsShowingDialog());
    EXPECT_EQ(Title(), "B");
    UiInput::Click(box->ButtonOk.Get());
    EXPECT_EQ(answers, (std::vector<VmMsgBoxResponse>{VmMsgBoxResponse::OK}));
}

TEST_F(VmMessageBoxTest, SummonPromptHelperMakesABoxWhenNoneLives) {
    DestroyNow(box->sceneObject());
    VmMessageBoxTemplate::ShowSummonDragonPrompt();
    ASSERT_NE(VmMessageBox::_Instance(), nullptr);
    // The old box was destroyed above, so the helpers need the pointer to the one the prompt has
    // just made.
    box = VmMessageBox::_Instance();
    Frames(1);
    EXPECT_EQ(Title(), "召唤龙");
    EXPECT_EQ(Body(), "你想把你的龙召唤到你的位置吗?");
    EXPECT_TRUE(Shown(box->ButtonYes));
    EXPECT_TRUE(Shown(box->ButtonNo));
    EXPECT_EQ(box->ButtonYes->FindComponentBelow<Text>()->text, "是");
}

}  // namespace
}  // namespace emberloft
