// The consent popup and its routines: the answer, the EEA check and the waiting without
// internet or without an address.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"
#include "ui/SettingsController.h"

namespace emberloft {
namespace {

// The hooks given to the settings capture this fixture and read its fields when they are called,
// so a test can change online, answer or answerFails after SetUp and the next call sees it. Both
// handed and requested grow for the whole test unless it clears them.
class ConsentTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        popup = host->scene().CreateObject("Consent Popup");
        popup->SetActive(false);
        settings = host->scene().CreateObject("Settings")->CreateComponent<SettingsController>();
        settings->gdprPopup = popup;
        settings->setConsent = [this](const std::string& c) { handed.push_back(c); };
        settings->internetReachable = [this] { return online; };
        settings->consentConfigAddress = "https://consent.example.org/config";
        // A request that answers after `framesToAnswer` polls.
        settings->startRequest = [this](const std::string& url) {
            // Recorded when the request starts, not when it is answered, so requested.size() also
            // counts requests that fail.
            requested.push_back(url);
            // std::function needs a copyable callable, and the shared pointer keeps one poll count
            // across its copies. Every request gets a fresh count.
            auto polls = std::make_shared<int>(0);
            return std::function<SettingsController::WebAnswer()>([this, polls] {
                SettingsController::WebAnswer a;
                // With framesToAnswer at 2, the first two polls are unfinished and the third is
                // done.
                a.done = ++*polls > framesToAnswer;
                a.failed = a.done && answerFails;
                a.body = answer;
                return a;
            });
        };
        Frames(1);
    }
    SceneObject* popup = nullptr;
    SettingsController* settings = nullptr;
    std::vector<std::string> handed, requested;
    bool online = true;
    int framesToAnswer = 2;
    bool answerFails = false;
    std::string answer = R"({"is_request_in_eea_or_unknown": true})";
};

TEST_F(ConsentTest, TheAnswerIsStoredHandedOnAndHidesThePopup) {
    struct Case {
        bool given;
        int stored;
        const char* handed;
    };
    for (Case c : {Case{true, 1, "1"}, Case{false, 0, "0"}}) {
        popup->SetActive(true);
        // Without this the second case would find the 1 that the first case stored and prove
        // nothing.
        prefs->DeleteKey(SettingsController::popupShownKey);
        settings->GDPRConsent(c.given);
        EXPECT_EQ(prefs->GetInt(SettingsController::popupShownKey, 0), 1);
        // The default of -1 tells a stored refusal, which is 0, from no stored answer.
        EXPECT_EQ(prefs->GetInt(SettingsController::consentKey, -1), c.stored);
        EXPECT_EQ(handed.back(), c.handed);
        EXPECT_FALSE(popup->activeFlag());
    }
}

TEST_F(ConsentTest, TheServicesAnswerIsRead) {
    // An empty optional means the answer could not be read as an object, while false means it
    // could but holds no true flag. "[true]" is valid JSON yet still counts as unreadable.
    struct Case {
        const char* json;
        std::optional<bool> inEea;
    };
    const std::vector<Case> cases = {
        {R"({"is_request_in_eea_or_unknown": true})", true},
        {R"({"is_request_in_eea_or_unknown": false})", false},
        {R"({"other": 1})", false},
        {R"({"is_request_in_eea_or_unknown": "true"})", false},  // a text is not the flag
        {"not json", std::nullopt},
        {"[true]", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SettingsController::ParseEeaAnswer(c.json), c.inEea) << c.json;
}

TEST_F(ConsentTest, InTheEeaThePopupShowsOnceTheLocationIsKnown) {
    struct Case {
        const char* json;
        bool shown;
        int stored;
    };
    for (Case c : {Case{R"({"is_request_in_eea_or_unknown": true})", true, 1},
                   Case{R"({"is_request_in_eea_or_unknown": false})", false, 0}}) {
        SCOPED_TRACE(c.json);
        // These two flags are static, so the first case's true would carry over into the second.
        SettingsController::downloadedEEALocation() = false;
        SettingsController::locationReceived() = false;
        answer = c.json;
        // The popup starts in the opposite state, so the last check passes only if the routine
        // really switched it.
        popup->SetActive(!c.shown);
        settings->StartRoutine(settings->TryShowConsentForm());
        host->SetFrameSeconds(0.25f);
        Frames(3);
        EXPECT_TRUE(SettingsController::downloadedEEALocation());
        EXPECT_TRUE(SettingsController::locationReceived());
        EXPECT_EQ(prefs->GetInt(SettingsController::inEeaKey, -1), c.stored);
        Frames(5);  // the next try, a second later, shows or hides the popup
        EXPECT_EQ(popup->activeFlag(), c.shown);
    }
    // The list is not cleared between the cases, so two means one each: the later try that
    // switches the popup uses the stored location and asks nothing.
    EXPECT_EQ(requested.size(), 2u) << "one request a routine";
}

TEST_F(ConsentTest, WithoutInternetOrAddressItWaitsWithoutRequests) {
    struct Case {
        bool online;
        const char* address;
    };
    for (Case c : {Case{false, "https://consent.example.org/config"}, Case{true, ""}}) {
        SCOPED_TRACE(c.address);
        online = c.online;
        settings->consentConfigAddress = c.address;
        // The routine of the previous case is still waiting and would run beside the new one.
        settings->StopAllRoutines();
        settings->StartRoutine(settings->TryShowConsentForm());
        host->SetFrameSeconds(0.5f);
        // Ten seconds of game time, enough for many tries at one a second.
        Frames(20);
        EXPECT_TRUE(requested.empty());
        EXPECT_FALSE(SettingsController::downloadedEEALocation());
        EXPECT_FALSE(popup->activeFlag());
    }
}

TEST_F(ConsentTest, AFailedOrUnreadableAnswerStoresNothingAndTheRoutineTriesAgain) {
    struct Case {
        bool fails;
        const char* body;
    };
    // The first case has a good body, so only the failed flag can keep it from being stored; the
    // second arrives without failure but cannot be parsed.
    for (Case c : {Case{true, R"({"is_request_in_eea_or_unknown": true})"}, Case{false, "<html>"}}) {
        SCOPED_TRACE(c.body);
        requested.clear();
        answerFails = c.fails;
        answer = c.body;
        settings->StopAllRoutines();
        settings->StartRoutine(settings->TryShowConsentForm());
        host->SetFrameSeconds(0.5f);
        // Nine half-second frames make 4.5 s. One request at once and one after each full second
        // give the upper bound of 5.
        Frames(9);  // about four seconds
        EXPECT_FALSE(prefs->HasKey(SettingsController::inEeaKey));
        EXPECT_FALSE(SettingsController::downloadedEEALocation());
        EXPECT_GE(requested.size(), 3u);
        EXPECT_LE(requested.size(), 5u) << "one request a second at most";
    }
}

}  // namespace
}  // namespace emberloft
