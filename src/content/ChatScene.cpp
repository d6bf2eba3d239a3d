/*
 * Builds the chat screen's widgets in code, wires them to a Chat component, reports the
 * conversation and aims a camera at the creature talked to. BuildChatScreen registers the two
 * bubble templates, lays out both panels and hands Chat its references; the returned ChatScreen
 * carries the picture that GiveChatPicture later fills. GiveChatPicture can run again for another
 * creature: the texture stays with the picture, while each creature keeps its own camera.
 * FillChatReport finds the Chat through the scene and reads the bubbles from its holder.
 */
#include "content/ChatScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "chat/Chat.h"
#include "chat/ChatPanel.h"
#include "chat/ProfanityFilter.h"
#include "chat/Scroller.h"
#include "game/VmAIController.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/ColumnLayout.h"
#include "platform/ui/FitToContent.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutHints.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "world/Creature.h"

namespace emberloft {

namespace {
const Color kPanel{0.07f, 0.08f, 0.12f, 0.94f};
const Color kField{0.16f, 0.18f, 0.25f, 1.0f};
const Color kPlayerBubble{0.22f, 0.38f, 0.62f, 1.0f};
const Color kPonyBubble{0.5f, 0.26f, 0.2f, 1.0f};

// The anchor doubles as the pivot, so the offset runs between matching points of box and parent:
// anchor {1, 1} with offset {-10, -10} puts the box's top right corner 10 units in from the
// parent's top right corner.
RectTransform* Box(const char* name, RectTransform* parent, Vector2 anchor, Vector2 offset, Vector2 size) {
    auto* rt = RectTransform::CreateObject(name, parent);
    rt->SetAnchorsAndPivot(anchor);
    rt->anchorOffset = offset;
    rt->SetSize(size);
    return rt;
}
Image* Fill(RectTransform* rt, Color c, float radius) {
    auto* img = rt->sceneObject()->CreateComponent<Image>();
    img->color = c;
    img->cornerRadius = radius;
    return img;
}
Text* Label(RectTransform* rt, const std::string& s, int size, TextAlign align) {
    auto* t = rt->sceneObject()->CreateComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    return t;
}

// Builds a field from a tinted back and two stretched children, the typed text and the
// placeholder. Their negative sizeOverAnchors leaves a margin: in a field of 385 by 48 each child
// is 365 by 40.
InputField* Field(const char* name, RectTransform* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                  const char* placeholder, int maxChars) {
    auto* rt = Box(name, parent, anchor, offset, size);
    Image* back = Fill(rt, kField, 8.0f);
    auto* f = rt->sceneObject()->CreateComponent<InputField>();
    f->tintTarget = back;
    f->maxChars = maxChars;
    auto* text = RectTransform::CreateObject("Text", rt);
    text->StretchToParent();
    text->sizeOverAnchors = {-20, -8};
    f->textView = Label(text, "", 18, TextAlign::MiddleLeft);
    auto* ph = RectTransform::CreateObject("Placeholder", rt);
    ph->StretchToParent();
    ph->sizeOverAnchors = {-20, -8};
    Text* phText = Label(ph, placeholder, 18, TextAlign::MiddleLeft);
    phText->color = Color{0.7f, 0.72f, 0.8f, 0.7f};
    f->placeholder = phText;
    return f;
}

// A bubble: a title line and the wrapped message, sized by its text.
TemplateFactory Bubble(Color colour, TextAlign align) {
    // Colour and alignment are captured by value because the factory outlives this call and runs
    // later, when a bubble is made.
    return [colour, align](SceneObject& root) {
        auto* rt = root.CreateComponent<RectTransform>();
        rt->SetSize({500, 56});
        Fill(rt, colour, 10.0f);
        auto* hints = root.CreateComponent<LayoutHints>();
        hints->preferredHeight = 58;
        auto* panel = root.CreateComponent<ChatPanel>();
        // Measured down from the bubble's top, the title takes 4 to 22 and the message 22 to 54,
        // just inside the height of 56; change one of these numbers and the others must follow.
        auto* title = Box("Title", rt, {0, 1}, {10, -4}, {480, 18});
        panel->Title = Label(title, "", 13, align);
        panel->Title->bold = true;
        auto* text = Box("Text", rt, {0, 1}, {10, -22}, {480, 32});
        panel->Text = Label(text, "", 16, align);
    };
}
}  // namespace

ChatScreen BuildChatScreen(Scene& scene, const ChatSceneParts& parts) {
    // Both paths must be registered before the LoadTemplate calls further down ask for them.
    Resources::RegisterTemplate(kPlayerChatPanel, Bubble(kPlayerBubble, TextAlign::UpperRight));
    Resources::RegisterTemplate(kPonyChatPanel, Bubble(kPonyBubble, TextAlign::UpperLeft));

    auto* root = RectTransform::CreateObject("Chat Canvas");
    root->sceneObject()->CreateComponent<Canvas>()->drawOrder = 50;
    auto* screen = RectTransform::CreateObject("Chat Screen", root);
    screen->StretchToParent();
    Fill(screen, Color{0, 0, 0, 0.35f}, 0.0f);

    // Left: the creature.
    // Laid out for the 800 × 480 design size, the panels side by side below the close button.
    auto* left = Box("Creature", screen, {0, 0}, {10, 12}, {240, 400});
    Fill(left, kPanel, 14.0f);
    // Down the 400 units of the panel come the name at 8 to 40, the picture at 46 to 246 and the
    // meter at 256 to 272. The rename field hangs from the bottom edge instead and covers 342 to
    // 386.
    auto* name = Box("Pony Name", left, {0.5f, 1}, {0, -8}, {224, 32});
    Text* ponyName = Label(name, "", 22, TextAlign::MiddleCenter);
    ponyName->bold = true;
    auto* view = Box("Creature View", left, {0.5f, 1}, {0, -46}, {220, 200});
    auto* picture = view->sceneObject()->CreateComponent<RawImage>();
    picture->color = Color{0.2f, 0.24f, 0.32f, 1};  // until the creature's camera draws into it
    auto* meterBack = Box("Happiness Meter", left, {0.5f, 1}, {0, -256}, {220, 16});
    Fill(meterBack, Color{0.15f, 0.15f, 0.2f, 1}, 9.0f);
    auto* meterFill = RectTransform::CreateObject("Fill", meterBack);
    meterFill->StretchToParent();
    Image* meter = Fill(meterFill, Color{1, 0.45f, 0.55f, 1}, 9.0f);
    // The bar spans its whole background and fillAmount decides how much of it is drawn, so
    // whoever drives the meter sets that and not the size.
    meter->type = Image::Type::Filled;
    meter->fillAmount = 0.0f;
    InputField* rename = Field("Rename", left, {0.5f, 0}, {0, 14}, {220, 44}, "Rename / 改名", 20);

    // Right: the conversation.
    auto* right = Box("Conversation", screen, {1, 0}, {-10, 12}, {530, 400});
    // On the 800-unit design width the left panel covers x 10 to 250 and this one 260 to 790. Both
    // end 412 above the bottom, and the close button starts at 422, so no panel reaches under it.
    Fill(right, kPanel, 14.0f);
    auto* viewport = Box("Viewport", right, {0.5f, 1}, {0, -10}, {510, 320});
    // The holder can grow taller than the 320 units of the viewport; the clip keeps bubbles that
    // are scrolled out from drawing over the message field.
    viewport->sceneObject()->CreateComponent<ClipRect>();
    Fill(viewport, Color{0, 0, 0, 0.2f}, 8.0f);
    auto* holder = Box("Chat Holder", viewport, {0, 1}, {0, 0}, {510, 10});
    // The holder's height of 10 is only a start: FitToContent takes the preferred height from this
    // column. With its pivot at the top left, the holder grows downwards as bubbles are added.
    auto* column = holder->sceneObject()->CreateComponent<ColumnLayout>();
    column->spacing = 8;
    column->stretchChildWidths = true;
    column->sizeChildHeights = true;
    column->padding = RectOffset{6, 6, 6, 6};
    holder->sceneObject()->CreateComponent<FitToContent>()->verticalFit = FitToContent::FitMode::PreferredSize;
    auto* sv = viewport->sceneObject()->CreateComponent<ScrollView>();
    sv->content = holder;
    sv->horizontal = false;
    auto* scroller = viewport->sceneObject()->CreateComponent<Scroller>();
    scroller->scrollRect = sv;
    InputField* message = Field("Message", right, {0, 0}, {10, 12}, {385, 48}, "Say something / 说点什么", 120);
    auto* send = Box("Send", right, {1, 0}, {-10, 12}, {115, 48});
    Image* sendBack = Fill(send, Color{0.3f, 0.55f, 0.35f, 1}, 8.0f);
    auto* sendButton = send->sceneObject()->CreateComponent<Button>();
    sendButton->tintTarget = sendBack;
    Label(send, "Send 发送", 18, TextAlign::MiddleCenter);
    auto* close = Box("Close", screen, {1, 1}, {-10, -10}, {48, 48});
    Image* closeBack = Fill(close, Color{0.6f, 0.25f, 0.25f, 1}, 24.0f);
    auto* closeButton = close->sceneObject()->CreateComponent<Button>();
    closeButton->tintTarget = closeBack;
    Label(close, "X", 26, TextAlign::MiddleCenter);
    // Hidden until the chat is opened, and done after the whole screen is built.
    screen->sceneObject()->SetActive(false);

    // Chat sits on an object of its own outside the screen, so switching the screen off doesn't
    // switch off the component that has to open it again.
    SceneObject* chatObject = scene.CreateObject("Chat");
    auto* chat = chatObject->CreateComponent<Chat>();
    // Kept beside the chat as the game has always had it; the chat checks names with its own list.
    chatObject->CreateComponent<ProfanityFilter>();
    chat->PlayerChatPanelTemplate = Resources::LoadTemplate(kPlayerChatPanel);
    chat->PonyChatPanelTemplate = Resources::LoadTemplate(kPonyChatPanel);
    chat->chatHolder = holder->sceneObject();
    chat->scroll = scroller;
    chat->chatScreen = screen->sceneObject();
    chat->ControlsUI = parts.controlsUi;
    chat->PonyInteract = parts.ponyInteract;
    chat->Inventory = parts.inventory;
    chat->popupVideo = parts.popupVideo;
    chat->PonyName = ponyName;
    chat->inputField = message;
    chat->creatureInputField = rename;
    chat->player = parts.player;
    // The click handlers hold object handles, not raw pointers, so a click after the field or the
    // chat is destroyed finds null and does nothing.
    ObjectRef<InputField> field(message);
    // The button submits through the field itself, so it needs no sending code of its own.
    sendButton->onClick.Subscribe([field] {
        if (InputField* f = field.Get()) f->SubmitText();
    });
    ObjectRef<Chat> self(chat);
    closeButton->onClick.Subscribe([self] {
        // ToggleChat works both ways; without the isOpen test a click on a closed chat would open
        // it.
        if (Chat* c = self.Get(); c && c->isOpen()) c->ToggleChat();
    });
    return {chat, picture, meter};
}

void FillChatReport(Scene& scene, JsonValue& report) {
    JsonValue& out = report["chat"];
    Chat* chat = scene.FindComponentInScene<Chat>();
    const bool open = chat && chat->isOpen();
    out["open"] = open;
    // A closed or absent chat reports "open" as false and none of the other keys, so a reader must
    // check "open" first.
    if (!open) return;
    out["last_message"] = chat->lastMessage();
    out["last_reply"] = chat->lastReply();
    // The bubbles in order ("who: what"), and the creature talked to.
    JsonValue lines = JsonValue::MakeArray();
    if (SceneObject* holder = chat->chatHolder.Get())
        for (std::size_t i = 0; i < holder->childCount(); ++i)
            if (auto* panel = holder->GetChild(i)->FindComponentBelow<ChatPanel>(true)) {
                // A bubble whose label is gone still gets a line, with an empty string in its
                // place; children of the holder without a ChatPanel are passed over.
                const Text* who = panel->Title.Get();
                const Text* what = panel->Text.Get();
                lines.Push((who ? who->text : std::string()) + ": " + (what ? what->text : std::string()));
            }
    out["conversation"] = std::move(lines);
    // With no partner, or a partner without a creature, these three keys are left out.
    if (VmAIController* pony = chat->Partner(); pony && pony->creature) {
        out["creature"] = std::string(Creature::TypeName(pony->creature->Type));
        out["happiness"] = pony->creature->Happiness();
        out["picture"] = static_cast<bool>(pony->RenderTextureCamera) && pony->RenderTextureCamera->activeFlag();
    }
}

void GiveChatPicture(const ChatScreen& screen, VmAIController& creature, const SceneObject* viewer) {
    RawImage* picture = screen.creatureView;
    SceneObject* body = creature.sceneObject();
    if (!picture || !body) return;
    // The texture is made only when the picture has none, so later creatures draw into the same
    // one. At 264 by 240 it has the 1.1 ratio of the 220 by 200 view, so the image isn't
    // stretched.
    if (!picture->texture) {
        // The picture's own shape (220 x 200), one texture for whichever creature is talked to.
        auto target = std::make_shared<Texture>(264, 240);
        target->isRenderTarget = true;
        target->filter = TextureFilter::Bilinear;
        target->name = "Chat Creature View";
        picture->texture = std::move(target);
        // White replaces the dark placeholder colour, which would otherwise tint the creature's
        // image.
        picture->color = Color{1, 1, 1, 1};
    }
    SceneObject* o = creature.RenderTextureCamera.Get();
    Camera* cam = o ? o->FindComponent<Camera>() : nullptr;
    if (!o) {
        // As a child of the body the camera moves along with the creature between calls.
        o = body->scene()->CreateObject("Chat Camera", body);
        cam = o->CreateComponent<Camera>();
        cam->fieldOfView = 40.0f;
        cam->nearClipPlane = 0.2f;
        cam->farClipPlane = 80.0f;
        cam->clearWith = CameraClear::SkyFill;
        o->SetActive(false);
        creature.RenderTextureCamera = o;
    }
    // Set on every call, not just at creation, so a camera the creature already had also draws
    // into this screen's picture.
    if (cam) cam->renderTarget = picture->texture;

    // The creature's extent: its models' boxes in world space (a two-block creature without any).
    Vector3 lo(1e9f), hi(-1e9f);
    for (MeshRenderer* r : body->FindComponentsBelow<MeshRenderer>(true)) {
        // The camera's own object lies below the body, so it is left out of the extent being
        // framed.
        if (!r->mesh || r->sceneObject() == o) continue;
        const Vector3 a = r->mesh->boundsMin(), b = r->mesh->boundsMax();
        // The bits of i pick the corner: 5 is binary 101 and gives b.x, a.y, b.z. All eight are
        // needed because under rotation any corner can be the outermost in world space.
        for (int i = 0; i < 8; ++i) {
            const Vector3 p = r->sceneObject()->LocalToWorldPoint({i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z});
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    // The bounds start inverted, and the first point sets them right. If they are still inverted,
    // no mesh was measured, and a box 1.2 wide and 2 high standing on the body's position is used.
    if (lo.x > hi.x) {
        lo = body->position() - Vector3(0.6f, 0, 0.6f);
        hi = body->position() + Vector3(0.6f, 2.0f, 0.6f);
    }
    const Vector3 centre = (lo + hi) * 0.5f;
    // Half the diagonal of the box, so a turned creature still fits: the fallback box gives about
    // 1.31. The floor of 0.5 keeps the camera off very small models.
    const float radius = std::max(0.5f, glm::length(hi - lo) * 0.5f);
    // Towards the viewer, level: the picture shows the side the player sees.
    Vector3 towards = viewer ? viewer->position() - centre : body->forward();
    towards.y = 0;
    // A viewer straight above or below leaves a zero vector once y is cleared, and normalizing
    // that would give NaN; a fixed direction is used instead.
    towards = glm::length(towards) > 1e-3f ? glm::normalize(towards) : Vec3::forward;
    const float fov = glm::radians(cam ? cam->fieldOfView : 40.0f);
    // At radius / tan(half the angle) the radius fills half the picture's height; 0.9 moves a
    // little closer. Radius 1.31 at 40 degrees gives 1.31 / 0.364 * 0.9, about 3.24 units.
    const float distance = radius / std::tan(fov * 0.5f) * 0.9f;
    // Raised by about a third of the radius and then turned to the centre, the camera looks
    // slightly down; LookAt must come after the move, as it depends on the position.
    o->SetPosition(centre + towards * distance + Vector3(0, radius * 0.35f, 0));
    o->LookAt(centre);
}

}  // namespace emberloft
