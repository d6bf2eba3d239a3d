// The creature chat: the reply table and its fallbacks, sending, the screen, renaming
// and the banned-word list.
#include "chat/Chat.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "chat/ChatPanel.h"
#include "chat/DisableChatButton.h"
#include "chat/PonyReplies.h"
#include "chat/ProfanityFilter.h"
#include "chat/Scroller.h"
#include "content/ChatScene.h"
#include "game/VmAIController.h"
#include "game/VmFirstPersonController.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "platform/store/JsonValue.h"
#include "support/HostFixture.h"
#include "world/Creature.h"

namespace emberloft {
namespace {

// ---- the reply table

TEST(PonyRepliesTest, EveryKeywordRowAnswersAndEarlierRowsWin) {
    // The cases pin three habits of the table: case is ignored, a keyword matches inside a longer
    // word, and the first matching row answers. So "brunch" counts as "run", "white" as "hit" and
    // "whatever" as "hate". Moving a row or shortening a keyword can change replies that seem
    // unrelated.
    struct Case {
        const char* message;
        const char* reply;  // nullptr: no row holds
    };
    const Case cases[] = {
        {"WUBBA lubba", "I too am in great pain."},
        {"cut my life into pieces", "Realises it's their last resort."},
        {"what a dick", "*Thinks you should be ashamed of yourself*"},
        {"nice tits", "*Thinks you should be ashamed of yourself*"},
        {"I LOVE you", "*Loves you platonically*"},
        {"vorl is here", "*Thinks about how awesome Vorl is*"},
        {"kesk", "*Looks at you as if you were elderly*"},
        {"how is hoofhaven?", "It's good. Could be 20% cooler."},
        {"what is friendship?", "It is magic."},
        {"hello", "*Roars in greeting*"},
        {"hi there", "*Roars in greeting*"},
        {"race me", "*Roars in excitement!*"},
        {"run", "*Roars in excitement!*"},
        {"gallop", "*Roars in excitement!*"},
        {"pat", "*Snorts re-assuringly*"},
        {"pet", "*Snorts re-assuringly*"},
        {"stroke", "*Snorts re-assuringly*"},
        {"hit", "They back away. Why are you being so mean?"},
        {"punch", "They back away. Why are you being so mean?"},
        {"kick", "They back away. Why are you being so mean?"},
        {"slap", "They back away. Why are you being so mean?"},
        {"discord", "Looks around nervously"},
        {"nay", "Looks disappointed with your response."},
        {"no way", "Looks disappointed with your response."},
        {"never", "Looks disappointed with your response."},
        {"how are you?", "Blasts fire in joy!"},
        {"tell a joke", "Appears to be dragon their feet again."},
        {"my friend", "Licks you on your cheek!"},
        {"hate", "Steps away nervously..."},
        {"dislike", "Steps away nervously..."},
        {"sad", "*Warms your hand re-assuringly*"},
        {"worried", "*Warms your hand re-assuringly*"},
        {"concerned", "*Warms your hand re-assuringly*"},
        {"sugar", "Gets excited for food!"},
        {"food", "Gets excited for food!"},
        {"hay", "Gets excited for food!"},
        {"carrot", "Gets excited for food!"},
        {"dressage", "Breaks out into an elaborate dance routine."},
        {"adventure", "Can't wait to explore!"},
        {"walk", "Can't wait to explore!"},
        {"explore", "Can't wait to explore!"},
        {"sleep", "Slowly lowers its head to the ground."},
        {"tired", "Slowly lowers its head to the ground."},
        {"bored", "Slowly lowers its head to the ground."},
        {"build", "Sprints around excitedly at the thought of building things."},
        {"crafting", "Sprints around excitedly at the thought of building things."},
        {"oh crap", "Backs away disapprovingly."},
        {"oh shit", "They back away. Why are you being so mean?"},  // it holds "hit"
        {"fuck", "Backs away disapprovingly."},
        {"bitch", "Backs away disapprovingly."},
        {"bastard", "Backs away disapprovingly."},
        {"damn", "Backs away disapprovingly."},
        // Overlaps: the earlier row answers.
        {"Hello, how are you?", "*Roars in greeting*"},
        {"I love my friend", "*Loves you platonically*"},
        {"my lovely dragon", "*Loves you platonically*"},
        {"friendship", "Licks you on your cheek!"},
        {"friendship?", "It is magic."},
        {"hoofhaven", nullptr},
        {"brunch", "*Roars in excitement!*"},
        {"white", "They back away. Why are you being so mean?"},
        {"whatever", "Steps away nervously..."},
        {"no", nullptr},
        {"hi", nullptr},
        {"oh hi", nullptr},
        {"how are you", nullptr},
        {"你好", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto reply = PonyReplies::KeywordReply(c.message);
        if (c.reply) {
            // Fatal, because the next line reads the optional. The message names the input, since
            // all cases run in one test.
            ASSERT_TRUE(reply) << c.message;
            EXPECT_EQ(*reply, c.reply) << c.message;
        } else {
            EXPECT_FALSE(reply) << c.message << " -> " << reply.value_or("");
        }
    }
    // Every row but the unreachable "my lovely dragon" (it contains "love") is hit above.
    std::vector<bool> hit(PonyReplies::KeywordRows().size(), false);
    // A second pass finds out which row answers each message, repeating the lookup by hand: lower
    // the text, then stop at the first row that holds. Stopping there matters, because a later row
    // that also matches never gets to answer and mustn't count as covered.
    for (const Case& c : cases) {
        const std::string lower = PonyReplies::ToLower(c.message);
        for (std::size_t i = 0; i < PonyReplies::KeywordRows().size(); ++i)
            if (PonyReplies::KeywordRows()[i].Holds(lower)) {
                hit[i] = true;
                break;
            }
    }
    // Searching backwards from position 0 is a starts-with test; it exempts the one row that an
    // earlier keyword shadows. Rows are reported counting from 1. A new row without a case above
    // fails here, and the fixed count below fails too.
    for (std::size_t i = 0; i < hit.size(); ++i)
        EXPECT_TRUE(hit[i] || PonyReplies::KeywordRows()[i].reply.rfind("Continues running", 0) == 0) << "row " << i + 1;
    EXPECT_EQ(PonyReplies::KeywordRows().size(), 28u);
}

// The replies are picked by a drawn index, so both size and order matter: inserting an entry
// shifts what a given draw returns. The sizes 14, 17 and 14 are also the ranges that the scripted
// draws below expect to be asked for.
TEST(PonyRepliesTest, ListsHoldTheirRepliesInOrder) {
    EXPECT_EQ(PonyReplies::PositiveReplies().size(), 14u);
    EXPECT_EQ(PonyReplies::NegativeReplies().size(), 17u);
    EXPECT_EQ(PonyReplies::RandomReplies().size(), 14u);
    EXPECT_EQ(PonyReplies::PositiveReplies().front(), "Roars in agreement");
    EXPECT_EQ(PonyReplies::PositiveReplies().back(), "Laughs deeply");
    EXPECT_EQ(PonyReplies::NegativeReplies()[4], "Does a simple jig that you assume means no");
    EXPECT_EQ(PonyReplies::NegativeReplies().back(), "Flys Off");
    EXPECT_EQ(PonyReplies::RandomReplies().front(), "Foo Row Drah");
    EXPECT_EQ(PonyReplies::RandomReplies()[3], "Does a barrell roll");
    EXPECT_EQ(PonyReplies::RandomReplies().back(), "Rolls over like a dog");
}

// Draws from a list of answers, recording each range asked for.
struct ScriptedDraw {
    // The answers are used from the front, one per draw. There must be at least as many as the
    // code under test asks for, since taking from an empty queue is undefined.
    std::deque<int> answers;
    std::vector<int> ranges;
    // The returned function points back to this object, so the object must outlive it and must not
    // be moved while the function is in use.
    PonyReplies::Draw Fn() {
        return [this](int n) {
            ranges.push_back(n);
            int v = answers.front();
            answers.pop_front();
            return v;
        };
    }
};

// The order of draws is part of the contract: first an index into the 14 default replies, then for
// a question a number below 100, then an index into the list chosen. From 0 to 69 the answer is
// positive, from 70 to 99 negative; the cases with 69 and 70 sit on either side of that border.
TEST(PonyRepliesTest, FallbacksDrawTheDefaultFirstThenSplitQuestionsSeventyThirty) {
    const auto& pos = PonyReplies::PositiveReplies();
    const auto& neg = PonyReplies::NegativeReplies();
    const auto& rnd = PonyReplies::RandomReplies();
    struct Case {
        const char* message;
        std::deque<int> answers;
        std::string reply;
        std::vector<int> ranges;
    };
    const Case cases[] = {
        {"blue sky", {3}, rnd[3], {14}},
        {"blue sky?", {3, 0, 5}, pos[5], {14, 100, 14}},
        {"blue sky?", {3, 69, 13}, pos[13], {14, 100, 14}},
        {"blue sky?", {3, 70, 16}, neg[16], {14, 100, 17}},
        {"blue sky?", {0, 99, 0}, neg[0], {14, 100, 17}},
        {"hello?", {7}, "*Roars in greeting*", {14}},  // a keyword: the default is drawn, then replaced
    };
    for (const Case& c : cases) {
        // Each case starts with its own copy of the answers and an empty record, so the ranges
        // compared below belong to one reply.
        ScriptedDraw d{c.answers, {}};
        EXPECT_EQ(PonyReplies::Reply(c.message, d.Fn()), c.reply) << c.message;
        // Checks the number and order of the draws as well as the text. Skipping the default draw
        // for a keyword would give the same reply here, but would shift every later reply from a
        // seeded source.
        EXPECT_EQ(d.ranges, c.ranges) << c.message;
    }
}

TEST(PonyRepliesTest, SeededFallbacksRepeatAndStayInTheirLists) {
    auto seeded = [](unsigned seed) {
        // The engine is held by a shared pointer so that copies of the draw function advance one
        // common sequence. Captured by value, each copy would carry its own state and could give
        // the same numbers again.
        auto engine = std::make_shared<std::mt19937>(seed);
        return PonyReplies::Draw([engine](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*engine); });
    };
    std::vector<std::string> first, second;
    // Two engines with the same seed, used in step: both answer the same message in every round,
    // so their replies must agree throughout.
    auto a = seeded(42), b = seeded(42);
    int positive = 0, negative = 0;
    for (int i = 0; i < 400; ++i) {
        // Odd rounds ask a question and even rounds make a statement, 200 of each. Neither text
        // holds a keyword, so both reach the fallbacks.
        const char* message = i % 2 ? "what colour?" : "tell me";
        first.push_back(PonyReplies::Reply(message, a));
        second.push_back(PonyReplies::Reply(message, b));
        const auto& r = first.back();
        auto in = [&](const std::vector<std::string>& l) { return std::find(l.begin(), l.end(), r) != l.end(); };
        if (i % 2) {
            EXPECT_TRUE(in(PonyReplies::PositiveReplies()) || in(PonyReplies::NegativeReplies())) << r;
            positive += in(PonyReplies::PositiveReplies());
            negative += in(PonyReplies::NegativeReplies());
        } else {
            EXPECT_TRUE(in(PonyReplies::RandomReplies())) << r;
        }
    }
    EXPECT_EQ(first, second) << "the same seed gives the same replies";
    // 200 questions at 70 %: far outside 100..170 would mean a wrong split.
    EXPECT_GT(positive, 110);
    // At 70 in 100 about 140 of 200 are expected, with a spread of roughly 6.5, so the bounds are
    // more than four spreads away. They are bounds and not an exact count because standard
    // libraries may turn the same engine output into different numbers.
    EXPECT_LT(positive, 170);
    // This sum also shows that no reply stands in both lists: such a text would be counted twice
    // and take the total above 200.
    EXPECT_EQ(positive + negative, 200);
}

// ---- the banned words

TEST(ProfanityFilterTest, ParsingSkipsEmptyLinesAndStripsCarriageReturns) {
    // An empty word must never get into the list, because every name contains the empty string and
    // all of them would be refused. A line holding just a carriage return becomes empty when it is
    // stripped, so stripping has to come before the test for emptiness.
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {}},
        {"alpha\nbeta", {"alpha", "beta"}},
        {"alpha\nbeta\n", {"alpha", "beta"}},
        {"alpha\r\nbeta\r\n", {"alpha", "beta"}},
        {"\n\nalpha\n\n\nbeta\n\n", {"alpha", "beta"}},
        {"\r\n\r\nalpha\r\n", {"alpha"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ProfanityFilter::ParseWords(c.text), c.words) << c.text;
}

TEST(ProfanityFilterTest, NamesPassUnlessTheyContainAWord) {
    // The list is parsed from text with Windows line ends and a blank last line, so the check runs
    // on words that went through the same clean-up as a real file.
    const std::vector<std::string> words = ProfanityFilter::ParseWords("grr\r\nbad\r\n\r\n");
    struct Case {
        const char* name;
        bool passes;
    };
    // The word may stand anywhere in the name and in any case: "BADger" and "xgrrx" both fail.
    // Names in Chinese characters pass, as lower-casing must leave their bytes intact.
    for (const Case c : {Case{"Sparky", true}, Case{"BADger", false}, Case{"xgrrx", false}, Case{"小龙", true},
                         Case{"Good", true}}) {
        EXPECT_EQ(ProfanityFilter::Passes(c.name, words), c.passes) << c.name;
    }
}

TEST(ProfanityFilterTest, TheShippedListIsOneLowerCaseWordPerLine) {
    // This path serves the failure message; the load itself goes by the name relative to the
    // assets folder.
    const std::string path = Resources::AssetsDir() / "chat" / "badwords.txt";
    auto text = Resources::LoadText("chat/badwords.txt");
    ASSERT_TRUE(text) << path;
    const auto words = ProfanityFilter::ParseWords(*text);
    EXPECT_GE(words.size(), 5u);
    // The list is held to lower case because names are matched in that form. A space or tab would
    // mean two words on one line, which would then match as a single phrase.
    for (const std::string& w : words) {
        EXPECT_EQ(w, PonyReplies::ToLower(w));
        EXPECT_EQ(w.find_first_of(" \t\r"), std::string::npos) << w;
    }
    EXPECT_FALSE(ProfanityFilter::Passes("Shithead", words));
    EXPECT_TRUE(ProfanityFilter::Passes("Ember", words));
}

// ---- the chat component on a scene

class ChatTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The input state is shared by all tests, so focus or typed text left by an earlier one is
        // cleared before any field is made.
        UiInput::Reset();
        // The word list is served from memory, with carriage returns and a blank line, so these
        // tests don't depend on the shipped list.
        Resources::RegisterBytes("test/words.txt", Bytes("grr\r\n\r\nnasty\r\n"));
        Scene& s = host->scene();
        // Fills the root of each new bubble: a ChatPanel and two child texts for it to point to.
        // Bubbles() reads those same two texts, so without them it couldn't report anything.
        auto bubble = [](SceneObject& root) {
            auto* panel = root.CreateComponent<ChatPanel>();
            panel->Title = root.scene()->CreateObject("Title", &root)->CreateComponent<Text>();
            panel->Text = root.scene()->CreateObject("Text", &root)->CreateComponent<Text>();
        };
        auto* canvas = RectTransform::CreateObject("Chat Canvas");
        canvas->sceneObject()->CreateComponent<Canvas>();
        screen = RectTransform::CreateObject("Chat Screen", canvas)->sceneObject();
        // The screen starts hidden, and the holder, name label and input fields are made beneath
        // it. ToggleChat is what has to show it.
        screen->SetActive(false);
        holder = s.CreateObject("Holder", screen);
        // Bare objects standing for the parts of the game's UI that the chat hides. They have no
        // components, since the tests look at their active flag alone.
        controls = s.CreateObject("Controls");
        ponyInteract = s.CreateObject("Pony Panel");
        inventory = s.CreateObject("Inventory");
        popup = s.CreateObject("Popup");
        playerObject = s.CreateObject("Player");
        walker = playerObject->CreateComponent<VmFirstPersonController>();
        ponyObject = s.CreateObject("Dragon");
        pony = ponyObject->CreateComponent<VmAIController>();
        pony->creature = std::make_shared<Creature>();
        // The name mixes Latin letters and Chinese characters, so that every check of a title or
        // label also shows that upper-casing leaves the Chinese part alone.
        pony->creature->CreatureName = "Ember 小龙";
        // Half way leaves room on both sides: one message makes it 0.55, well short of the cap at
        // 1.
        pony->creature->happiness = 0.5f;
        renderCamera = s.CreateObject("Render Camera", ponyObject);
        renderCamera->SetActive(false);
        pony->RenderTextureCamera = renderCamera;

        auto* field = RectTransform::CreateObject("Message", screen->FindComponent<RectTransform>());
        message = field->sceneObject()->CreateComponent<InputField>();
        auto* nameField = RectTransform::CreateObject("Name", screen->FindComponent<RectTransform>());
        rename = nameField->sceneObject()->CreateComponent<InputField>();

        // All fields are set before the first frame runs. The tests never load the word list
        // themselves, so the component must find badWordsFile already filled in when it starts.
        chat = s.CreateObject("Chat")->CreateComponent<Chat>();
        chat->PlayerChatPanelTemplate = {"Test/PlayerBubble", bubble};
        chat->PonyChatPanelTemplate = {"Test/PonyBubble", bubble};
        chat->chatHolder = holder;
        chat->chatScreen = screen;
        chat->ControlsUI = controls;
        chat->PonyInteract = ponyInteract;
        chat->Inventory = inventory;
        chat->popupVideo = popup;
        chat->PonyName = s.CreateObject("Name Label", screen)->CreateComponent<Text>();
        chat->inputField = message;
        chat->creatureInputField = rename;
        chat->player = playerObject;
        chat->badWordsFile = "test/words.txt";
        chat->TargetPony = pony;
        chat->draw = draw.Fn();
        Frames(1);
    }
    // Registered bytes belong to no scene and would stay visible to later tests if they weren't
    // removed here.
    void TearDown() override {
        Resources::UnregisterBytes("test/words.txt");
        HostTest::TearDown();
    }
    static std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
    /// The bubbles as "TITLE: text".
    std::vector<std::string> Bubbles() const {
        // Reads the bubbles in child order, which is the order in which they were added. Every
        // child of the holder is taken to carry a ChatPanel with both texts set, so nothing else
        // may be put under it.
        std::vector<std::string> out;
        for (std::size_t i = 0; i < holder->childCount(); ++i) {
            auto* p = holder->GetChild(i)->FindComponent<ChatPanel>();
            out.push_back(p->Title->text + ": " + p->Text->text);
        }
        return out;
    }
    // Counts 60 frames to the second and adds one, so that a wait ending exactly on the requested
    // time has surely passed: 1.2 seconds become 73 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f) + 1); }

    // Each draw gives 0, which is valid for any list and makes replies predictable: a statement
    // without a keyword gets the first random reply, and a question the first positive one, as 0
    // is below 70.
    struct Draws {
        PonyReplies::Draw Fn() {
            return [](int) { return 0; };
        }
    } draw;
    Chat* chat = nullptr;
    SceneObject *screen = nullptr, *holder = nullptr, *controls = nullptr, *ponyInteract = nullptr;
    SceneObject *inventory = nullptr, *popup = nullptr, *playerObject = nullptr, *ponyObject = nullptr;
    SceneObject* renderCamera = nullptr;
    VmFirstPersonController* walker = nullptr;
    VmAIController* pony = nullptr;
    InputField *message = nullptr, *rename = nullptr;
};

// Opening must switch several things at once, and closing must put every one of them back. A
// change that hides another part on opening needs its counterpart on closing, or the player
// returns to a game with missing UI or locked controls.
TEST_F(ChatTest, ToggleOpensTheScreenAndHidesTheGameUi) {
    chat->ToggleChat();
    EXPECT_TRUE(chat->isOpen());
    EXPECT_TRUE(screen->activeFlag());
    for (SceneObject* o : {controls, ponyInteract, inventory, popup}) EXPECT_FALSE(o->activeFlag()) << o->name();
    EXPECT_FALSE(walker->controlsEnabled);
    EXPECT_TRUE(pony->Chatting);
    EXPECT_TRUE(renderCamera->activeFlag()) << "the creature's picture is drawn while open";
    EXPECT_EQ(chat->PonyName->text, "EMBER 小龙");

    chat->ToggleChat();
    EXPECT_FALSE(chat->isOpen());
    for (SceneObject* o : {controls, ponyInteract, inventory, popup}) EXPECT_TRUE(o->activeFlag()) << o->name();
    EXPECT_TRUE(walker->controlsEnabled);
    EXPECT_FALSE(pony->Chatting);
    EXPECT_FALSE(renderCamera->activeFlag());
}

TEST_F(ChatTest, ANearerCreatureOfferedWhileOpenDoesNotTakeOverTheConversation) {
    chat->ToggleChat();
    // The game manager goes on offering the nearest creature it sees as the target.
    SceneObject* otherObject = host->scene().CreateObject("Other");
    auto* other = otherObject->CreateComponent<VmAIController>();
    other->creature = std::make_shared<Creature>();
    other->creature->CreatureName = "Zorur";
    other->creature->happiness = 0.2f;
    SceneObject* otherCamera = host->scene().CreateObject("Other Camera", otherObject);
    otherCamera->SetActive(false);
    other->RenderTextureCamera = otherCamera;
    // The target may change at any time, but the partner was fixed when the chat opened. Without
    // that, the reply, the happiness and the camera to switch off would all pass to another
    // creature in the middle of a conversation.
    chat->TargetPony = other;
    EXPECT_EQ(chat->Partner(), pony);

    ASSERT_TRUE(UiInput::Submit(message, "Hello, how are you?"));
    Seconds(1.2f);
    // The gain goes to the first creature, 0.5 + 0.05, while the new target keeps its 0.2.
    EXPECT_FLOAT_EQ(pony->creature->happiness, 0.55f);
    EXPECT_FLOAT_EQ(other->creature->happiness, 0.2f);
    EXPECT_EQ(Bubbles().back(), "EMBER 小龙: *Roars in greeting*");

    chat->ToggleChat();
    // Closing must switch off the camera that opening switched on. Using the current target here
    // would leave the first creature's camera running and its Chatting flag set.
    EXPECT_FALSE(renderCamera->activeFlag()) << "the first creature's picture stops";
    EXPECT_FALSE(pony->Chatting);
    EXPECT_FALSE(otherCamera->activeFlag());
    EXPECT_FALSE(other->Chatting);
    EXPECT_EQ(chat->Partner(), other) << "closed: the target again";
}

TEST_F(ChatTest, SubmittedMessageIsAnsweredASecondLaterAndCheersTheCreature) {
    chat->ToggleChat();
    ASSERT_TRUE(UiInput::Submit(message, "Hello, how are you?"));
    EXPECT_EQ(message->text(), "") << "the field is cleared";
    EXPECT_EQ(Bubbles(), std::vector<std::string>{"USER: Hello, how are you?"});
    // The creature is cheered at the moment of sending; the reply bubble comes later.
    EXPECT_FLOAT_EQ(pony->creature->happiness, 0.55f);
    EXPECT_EQ(chat->lastMessage(), "Hello, how are you?");
    // 55 frames are a little under a second, so the reply must still be outstanding. The next wait
    // adds 13 frames, 68 in all, and carries the test past the mark.
    Frames(55);
    EXPECT_EQ(Bubbles().size(), 1u) << "not before a second";
    Seconds(0.2f);
    EXPECT_EQ(Bubbles(), (std::vector<std::string>{"USER: Hello, how are you?", "EMBER 小龙: *Roars in greeting*"}));
    EXPECT_EQ(chat->lastReply(), "*Roars in greeting*");

    // Typed through the field as a player would, Chinese included.
    ASSERT_TRUE(message->StartEditing());
    // This message holds no keyword and no question mark, so the answer is the random reply at the
    // drawn index 0.
    UiInput::TypeText("你好 blue");
    UiInput::SubmitFocused();
    Seconds(1.1f);
    EXPECT_EQ(Bubbles().back(), "EMBER 小龙: " + PonyReplies::RandomReplies()[0]);
}

TEST_F(ChatTest, EmptyMessageOnlyClearsTheField) {
    message->SetText("");
    // Called directly, without the field. The wait afterwards matters: a reply scheduled by
    // mistake would show up only after a second.
    chat->ChatReceived("");
    Seconds(1.2f);
    EXPECT_TRUE(Bubbles().empty());
    EXPECT_FLOAT_EQ(pony->creature->happiness, 0.5f);
    EXPECT_EQ(chat->lastMessage(), "");
}

TEST_F(ChatTest, HappinessIsCappedAtOneAndReachingItIsRecorded) {
    // A gain of 0.05 would lead to 1.03, so this message both reaches the cap and needs clamping.
    // The handler is subscribed before the message is sent, because the event is raised during the
    // call.
    pony->creature->happiness = 0.98f;
    int raised = 0;
    pony->creature->MaxHappiness.Subscribe([&] { ++raised; });
    chat->ChatReceived("walk");
    EXPECT_FLOAT_EQ(pony->creature->happiness, 1.0f);
    EXPECT_TRUE(pony->creature->HasBeenMaxHappiness);
    EXPECT_EQ(raised, 1);
    chat->ChatReceived("walk");
    // At the cap a further message leaves the value exactly at 1 instead of adding to it.
    EXPECT_FLOAT_EQ(pony->creature->happiness, 1.0f);
}

TEST_F(ChatTest, NoReplyBubbleWhenTheCreatureIsGoneByThen) {
    chat->ChatReceived("hello");
    // The chat was never opened, so the partner is simply the current target. Dropping it within
    // the second before the reply means that the delayed step must look again for a creature and
    // cope with finding none.
    chat->TargetPony.Reset();
    Seconds(1.2f);
    EXPECT_EQ(Bubbles(), std::vector<std::string>{"USER: hello"});
}

TEST_F(ChatTest, TypedTextIsShownExactlyAsTyped) {
    // The text is full of things another layer might interpret: format specifiers, braces, colour
    // markup and a backslash followed by n, which is two characters here and not a line break. A
    // player's words must never be used as a format string or as markup.
    const std::string typed = "%s %n {0} {{name}} <color=red>red</color> \\n 龙";
    chat->ChatReceived(typed);
    ASSERT_EQ(Bubbles().size(), 1u);
    EXPECT_EQ(Bubbles()[0], "USER: " + typed);
}

TEST_F(ChatTest, RenamingPassesFailsOrIsEmpty) {
    struct Case {
        const char* typed;
        const char* name;   // the record's name afterwards
        const char* label;  // what the name label shows
        bool resetLogged;
    };
    // The cases build on each other: the first sets "Sparky", and the refused names after it must
    // leave that in place. An empty name is refused in the same way as a banned one.
    const Case cases[] = {
        {"Sparky", "Sparky", "SPARKY", false},
        {"GRRmaw", "Sparky", "SPARKY", true},
        {"", "Sparky", "SPARKY", true},
        {"so nasty", "Sparky", "SPARKY", true},
        {"小火", "小火", "小火", false},
    };
    chat->ToggleChat();
    for (const Case& c : cases) {
        // A new capture for each case, so that a message logged by an earlier refusal can't
        // satisfy this one.
        LogCapture log;
        ASSERT_TRUE(rename->StartEditing());
        rename->SetText(c.typed);
        // Setting the text alone doesn't rename; leaving the field does. The pair of StartEditing
        // and StopEditing is therefore needed in every round.
        rename->StopEditing();  // the end of editing renames
        EXPECT_EQ(pony->creature->CreatureName, c.name) << c.typed;
        EXPECT_EQ(chat->PonyName->text, c.label) << c.typed;
        // The logged text carries the label's upper-case form, not the creature's stored name.
        EXPECT_EQ(log.Contains(std::string("Reset creature text ") + c.label), c.resetLogged) << c.typed;
    }
    EXPECT_TRUE(chat->ProfanityCheck("fine"));
    EXPECT_FALSE(chat->ProfanityCheck("GrR"));
    EXPECT_EQ(chat->badWords, (std::vector<std::string>{"grr", "nasty"}));
}

TEST_F(ChatTest, SmallComponentsDoTheirOneThing) {
    SceneObject* button = host->scene().CreateObject("Chat Button");
    button->CreateComponent<DisableChatButton>();
    auto* filter = host->scene().CreateObject("Filter")->CreateComponent<ProfanityFilter>();
    // The file name is set before the first frame, since the component fills badWords by itself
    // during Frames(1).
    filter->badWordsFile = "test/words.txt";
    Frames(1);
    EXPECT_FALSE(button->activeFlag());
    EXPECT_EQ(filter->badWords, (std::vector<std::string>{"grr", "nasty"}));

    LogCapture log;
    std::vector<std::string> none;
    // A missing file isn't fatal: the list stays empty and a warning is logged. With no words in
    // it, no name is refused.
    ProfanityFilter::LoadInto(none, "test/missing.txt");
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no word list"));
}

// The live picture: the talked-to creature gets one camera, drawing into the screen's picture
// while the chat is open.
TEST_F(ChatTest, TheGameScreenShowsTheTalkedToCreatureThroughItsOwnCamera) {
    ChatScreen built = BuildChatScreen(host->scene(), {});
    // The fixture brought its own chat, which is removed so that the built screen's chat is the
    // one left to act.
    host->scene().DestroyNow(chat->sceneObject());
    Frames(1);
    SceneObject* bodies[2] = {host->scene().CreateObject("Dragon A"), host->scene().CreateObject("Dragon B")};
    VmAIController* creatures[2];
    for (int i = 0; i < 2; ++i) {
        bodies[i]->SetPosition({10.0f * static_cast<float>(i), 12, 5});
        creatures[i] = bodies[i]->CreateComponent<VmAIController>();
        creatures[i]->creature = std::make_shared<Creature>();
    }
    for (VmAIController* c : creatures) {
        // Called twice to show that the camera is reused: the creature must still have exactly one
        // child afterwards.
        GiveChatPicture(built, *c);
        GiveChatPicture(built, *c);  // once only
        SceneObject* camObject = c->RenderTextureCamera.Get();
        ASSERT_TRUE(camObject);
        EXPECT_EQ(camObject->parent(), c->sceneObject());
        EXPECT_EQ(c->sceneObject()->childCount(), 1u);
        EXPECT_FALSE(camObject->activeFlag()) << "off until the chat opens";
        Camera* cam = camObject->FindComponent<Camera>();
        ASSERT_TRUE(cam);
        ASSERT_TRUE(built.creatureView->texture);
        // All cameras draw into one texture, so at most one of them may be active at a time. Each
        // is therefore off until its creature's chat opens and off again on closing.
        EXPECT_EQ(cam->renderTarget, built.creatureView->texture) << "one picture for every creature";
        // In front of the creature, looking back at it.
        const Vector3 toCreature = c->sceneObject()->position() + Vector3(0, 1, 0) - camObject->position();
        // The aim point lies 1 above the creature's position. A dot product above 0.95 allows the
        // camera to be about 18 degrees off.
        EXPECT_GT(glm::dot(glm::normalize(toCreature), camObject->forward()), 0.95f);
        EXPECT_NE(Camera::main(), cam) << "never the main camera";

        built.chat->TargetPony = c;
        built.chat->ToggleChat();
        EXPECT_TRUE(camObject->activeFlag());
        // Closed before the loop moves on, because an open chat keeps its partner and would ignore
        // the next target.
        built.chat->ToggleChat();
        EXPECT_FALSE(camObject->activeFlag());
    }
    // Aimed again from the player's side at every opening.
    SceneObject* player = host->scene().CreateObject("Player");
    // Two sides at a right angle to each other, so a camera that stayed where the first call put
    // it would fail the second.
    for (const Vector3 side : {Vector3(-8, 0, 0), Vector3(0, 0, 8)}) {
        player->SetPosition(bodies[0]->position() + side);
        GiveChatPicture(built, *creatures[0], player);
        SceneObject* camObject = creatures[0]->RenderTextureCamera.Get();
        const Vector3 offset = camObject->position() - bodies[0]->position();
        // The height is dropped from the offset because the camera may stand above the creature;
        // just the compass direction has to match the player's, to within about 8 degrees.
        EXPECT_GT(glm::dot(glm::normalize(Vector3(offset.x, 0, offset.z)), glm::normalize(side)), 0.99f);
        const Vector3 toCreature = bodies[0]->position() + Vector3(0, 1, 0) - camObject->position();
        EXPECT_GT(glm::dot(glm::normalize(toCreature), camObject->forward()), 0.99f);
        // Aiming again moves the existing camera and doesn't add another one.
        EXPECT_EQ(bodies[0]->childCount(), 1u);
    }
}

// The chat screen as the game scene builds it, and what the run report says of it.
TEST_F(ChatTest, TheGameScreenReportsItsConversationWhileOpen) {
    ChatScreen built = BuildChatScreen(host->scene(), {});
    built.chat->TargetPony = pony;
    // The built chat has its own draw function, separate from the fixture's, so it gets a fixed
    // one too.
    built.chat->draw = [](int) { return 0; };
    Frames(1);
    // Makes a new report on each call and turns it into text, so one comparison covers the keys,
    // the values and the absence of anything more.
    auto dump = [&] {
        JsonValue report;
        FillChatReport(host->scene(), report);
        return report.Dump();
    };
    // The fixture's own chat is first in the scene: take it out of the way.
    host->scene().DestroyNow(chat->sceneObject());
    EXPECT_EQ(dump(), R"({"chat":{"open":false}})");
    built.chat->ToggleChat();
    ASSERT_TRUE(UiInput::Submit(built.chat->inputField.Get(), "I love my friend"));
    Seconds(1.1f);
    // The long happiness value is the float 0.55 widened to double, which shows the digits that a
    // float can't hold exactly. The message contains both "love" and "friend", and the earlier row
    // gives the reply.
    EXPECT_EQ(dump(), R"({"chat":{"conversation":["USER: I love my friend","EMBER 小龙: *Loves you platonically*"],)"
                      R"("creature":"ZorurEvuvar","happiness":0.550000011920929,"last_message":"I love my friend",)"
                      R"("last_reply":"*Loves you platonically*","open":true,"picture":true}})");
    EXPECT_EQ(built.chat->chatHolder->childCount(), 2u);
    EXPECT_TRUE(built.chat->PlayerChatPanelTemplate);
    // Once closed, the report shrinks back to the open flag: the conversation and the last message
    // are left out, although a talk has taken place.
    built.chat->ToggleChat();
    EXPECT_EQ(dump(), R"({"chat":{"open":false}})");
}

}  // namespace
}  // namespace emberloft
