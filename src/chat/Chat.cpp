/*
 * Runs the exchange between the player and one creature: a submitted message becomes a bubble,
 * raises happiness at once and starts a routine that adds the answer after a delay. ToggleChat
 * settles which creature that is, and messages, replies and renaming ask Partner for it, so a chat
 * opened for one creature stays with it while the screen is open. Scene references are tested
 * before use, so an unset one just skips its step.
 */
#include "chat/Chat.h"

#include <algorithm>

#include "chat/ChatPanel.h"
#include "chat/ProfanityFilter.h"
#include "chat/Scroller.h"
#include "game/VmAIController.h"
#include "game/VmFirstPersonController.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "world/Creature.h"

namespace emberloft {

std::string Chat::ToUpper(std::string_view text) {
    std::string out(text);
    // Only a to z change, so the bytes of multi-byte UTF-8 characters pass through untouched.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void Chat::Start() {
    ProfanityFilter::LoadInto(badWords, badWordsFile);
    // The handlers hold an ObjectRef and look the chat up on each event; a raw this could dangle
    // once the component is gone.
    ObjectRef<Chat> self(this);
    if (InputField* f = inputField.Get())
        f->onSubmit.Subscribe([self](std::string t) {
            if (Chat* c = self.Get()) c->ChatReceived(std::move(t));
        });
    if (InputField* f = creatureInputField.Get())
        f->onEditDone.Subscribe([self](const std::string&) {
            if (Chat* c = self.Get()) c->ChangeCreatureName();
        });
}

bool Chat::isOpen() const {
    SceneObject* screen = chatScreen.Get();
    return screen && screen->activeFlag();
}

VmAIController* Chat::Partner() const {
    // If the screen was opened with nothing targeted, talkingTo_ is empty and this follows
    // TargetPony even while open.
    if (isOpen() && talkingTo_) return talkingTo_.Get();
    return TargetPony.Get();
}

void Chat::ToggleChat() {
    // Read before anything is switched: Partner depends on isOpen and talkingTo_, and both change
    // below.
    const bool opening = !isOpen();
    // Closing lets go of the creature it was opened for, even if another is targeted now
    // (its camera would otherwise keep drawing).
    VmAIController* partner = opening ? TargetPony.Get() : Partner();
    talkingTo_ = opening ? partner : nullptr;
    if (VmAIController* pony = partner) {
        if (SceneObject* cam = pony->RenderTextureCamera.Get()) cam->SetActive(opening);
        if (Text* name = PonyName.Get(); name && pony->creature) name->text = ToUpper(pony->creature->CreatureName);
        pony->Chatting = opening;
    }
    if (SceneObject* screen = chatScreen.Get()) screen->SetActive(opening);
    for (const ObjectRef<SceneObject>* o : {&ControlsUI, &Inventory, &PonyInteract, &popupVideo})
        if (SceneObject* obj = o->Get()) obj->SetActive(!opening);
    if (SceneObject* p = player.Get())
        if (auto* walker = p->FindComponent<VmFirstPersonController>()) walker->controlsEnabled = !walker->controlsEnabled;
}

void Chat::ChatReceived(std::string text) {
    if (InputField* f = inputField.Get()) f->SetText("");
    if (text.empty()) return;
    lastMessage_ = text;
    AddBubble(PlayerChatPanelTemplate, playerTitle, text);
    StartRoutine(PonyReply(text));
    StartRoutine(Scroll());
    // Capped at 1: from 0.98 a message gives 1.0, not 1.03.
    if (VmAIController* pony = Partner(); pony && pony->creature)
        pony->creature->Happiness(std::min(pony->creature->Happiness() + happinessPerMessage, 1.0f));
}

// The reply is chosen before the wait but the partner is looked up after it, so the bubble names
// whoever is current by then. With no partner nothing is shown and lastReply_ keeps its old value.
Routine Chat::PonyReply(std::string text) {
    const std::string reply = PonyReplies::Reply(text, draw);
    co_await Seconds{replyDelay};
    VmAIController* pony = Partner();
    if (!pony || !pony->creature) co_return;
    AddBubble(PonyChatPanelTemplate, ToUpper(pony->creature->CreatureName), reply);
    lastReply_ = reply;
    // The scroll started by ChatReceived does not wait for this later bubble, so the reply does
    // its own.
    co_await EndOfFrame{};
    if (Scroller* s = scroll.Get()) s->Scroll();
}

Routine Chat::Scroll() {
    co_await EndOfFrame{};
    if (Scroller* s = scroll.Get()) s->Scroll();
}

void Chat::AddBubble(const Template& bubble, std::string_view title, std::string_view text) {
    SceneObject* holder = chatHolder.Get();
    if (!holder || !bubble) return;
    SceneObject* o = Instantiate(bubble, holder);
    if (!o) return;
    if (auto* panel = o->FindComponentBelow<ChatPanel>(true)) {
        if (Text* t = panel->Title.Get()) t->text = std::string(title);
        if (Text* t = panel->Text.Get()) t->text = std::string(text);
    }
}

bool Chat::ProfanityCheck(std::string_view message) const { return ProfanityFilter::Passes(message, badWords); }

void Chat::ChangeCreatureName() {
    InputField* field = creatureInputField.Get();
    VmAIController* pony = Partner();
    const std::string name = field ? field->text() : std::string();
    // An accepted name is stored as typed and capitalised only on the label. An empty or banned
    // one falls through to the reset, which puts the stored name back.
    if (pony && pony->creature && !name.empty() && ProfanityCheck(name)) {
        pony->creature->CreatureName = name;
        if (Text* label = PonyName.Get()) label->text = ToUpper(name);
        return;
    }
    ResetCreatureText();
}

void Chat::ResetCreatureText() {
    VmAIController* pony = Partner();
    if (!pony || !pony->creature) return;
    const std::string label = ToUpper(pony->creature->CreatureName);
    if (Text* name = PonyName.Get()) name->text = label;
    if (InputField* field = creatureInputField.Get()) field->SetTextQuietly("");
    Log::Message("Reset creature text " + label);
}

}  // namespace emberloft
