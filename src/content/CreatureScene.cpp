/*
 * Turns the registered dragon and pony models into spawnable creatures and builds the screens
 * around them: happiness meters, a creature panel and an egg-hatching stage. BuildCreatures
 * registers the templates first, then creates the manager, menus and egg controller and stores
 * pointers to them in the game manager. The template builders run later, at each spawn, adding
 * body, controller, effects and a fresh record to the model. The egg screen shows a stage far
 * above the world through a disabled camera that draws into a texture on request. Summon drives
 * the finished scene from scripts, and FillCreatureReport reads its live creatures back.
 */
#include "content/CreatureScene.h"

// Index: display names; animator wiring; templates; UI helpers; the happiness meters;
// the creature panel; the egg screen; assembly; summoning; the report.
#include <cctype>
#include <cmath>

#include "ads/PluginInterface.h"
#include "content/PlayerRig.h"
#include "ads/VideoAdsManager.h"
#include "game/AIHappiness.h"
#include "game/CreatureManager.h"
#include "game/EggController.h"
#include "game/GameManager.h"
#include "game/PonyMenu.h"
#include "game/VmAIController.h"
#include "game/VmDragonController.h"
#include "game/VmPonyController.h"
#include "platform/core/Log.h"
#include "platform/host/Host.h"
#include "platform/physics/CharacterBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ScriptedUi.h"
#include "world/Dragon.h"
#include "world/Pony.h"
#include "world/World.h"

namespace emberloft {

using CT = Creature::CreatureType;

// ---- display names

std::string CreatureTemplates::DisplayName(CT type) {
    // Puts a space before each capital except the first letter and raises the rest, so a type name
    // "RedBlackDragon" becomes "RED BLACK DRAGON". Capitals in a row are split too: "ABc" gives "A
    // BC".
    const std::string_view name = Creature::TypeName(type);
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // The cast matters: isupper and toupper are undefined for negative values, which a plain
        // char can hold.
        if (i > 0 && std::isupper(static_cast<unsigned char>(c))) out += ' ';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// ---- animator wiring

void CreatureTemplates::WireAnimator(Animator& a) {
    // Flying blends the flap into the glide by "DragoFloat".
    int flyState = a.StateIndex("Fly");
    // StateIndex gives a negative index for a clip the model lacks. Without Glide, flyState stays
    // on the plain Fly state; without Fly it stays negative and the Fly rule below adds no
    // transition.
    const int glide = a.StateIndex("Glide");
    if (flyState >= 0 && glide >= 0) {
        // Starts from a copy of the Fly state, so its other settings carry over and the original
        // stays as it was. At DragoFloat 0 the blend is at the flap end, at 1 at the glide end.
        AnimatorState blended = *a.State(flyState);
        blended.name = "FlyGlide";
        blended.blendClip = a.State(glide)->clip;
        blended.blendParam = Animator::ParamId("DragoFloat");
        blended.blendFrom = 0.0f;
        blended.blendTo = 1.0f;
        // From here on flyState names the blended state, so the rule table leads to it and not to
        // plain Fly.
        flyState = a.AddState(std::move(blended));
    }
    // One row of the priority table: the state to enter, the condition that wants it, and the
    // opposite condition, which the rows after it must also meet.
    struct Rule {
        int to;
        AnimatorCondition when, otherwise;
    };
    auto isTrue = [](const char* p) { return AnimatorCondition{ConditionKind::IsTrue, Animator::ParamId(p), 0, 0}; };
    auto isFalse = [](const char* p) { return AnimatorCondition{ConditionKind::IsFalse, Animator::ParamId(p), 0, 0}; };
    auto equals = [](int v) { return AnimatorCondition{ConditionKind::Equals, Animator::ParamId("DragoInt"), 0, v}; };
    auto differs = [](int v) { return AnimatorCondition{ConditionKind::NotEquals, Animator::ParamId("DragoInt"), 0, v}; };
    const int vertical = Animator::ParamId("Vertical");
    // First match wins: each rule also holds the opposite of every rule before it, so
    // exactly one state is wanted at a time and a held state is never left for a lower one.
    const Rule rules[] = {
        {a.StateIndex("Hatch1"), equals(-1), differs(-1)},
        {a.StateIndex("Hatch2"), equals(-2), differs(-2)},
        {a.StateIndex("Hatch3"), equals(-3), differs(-3)},
        {a.StateIndex("Swim"), isTrue("Swim"), isFalse("Swim")},
        {flyState, isTrue("Fly"), isFalse("Fly")},
        {a.StateIndex("Jump"), isTrue("Jump"), isFalse("Jump")},
        {a.StateIndex("Fall"), isTrue("Fall"), isFalse("Fall")},
        {a.StateIndex("Stand"), isTrue("Stand"), isFalse("Stand")},
        {a.StateIndex("Walk"), {ConditionKind::Above, vertical, 0.1f, 0}, {ConditionKind::Below, vertical, 0.1f, 0}},
    };
    // Collects the opposites of the rows already passed. Fly, the fifth row, thus needs five
    // conditions: DragoInt is not -1, -2 or -3, Swim is false, and Fly is true.
    std::vector<AnimatorCondition> before;
    for (const Rule& r : rules) {
        if (r.to >= 0) {
            AnimatorTransition t;
            t.to = r.to;
            // A copy, because the list goes on growing for the later rows.
            t.conditions = before;
            t.conditions.push_back(r.when);
            t.fadeSeconds = 0.15f;
            a.AddTransition(std::move(t));
        }
        // Added even when the model lacks the state. With no Swim clip, these transitions leave
        // the creature in its current state while Swim is true, instead of letting a lower rule
        // such as Walk take over in the water.
        before.push_back(r.otherwise);
    }
    // Standing still with nothing else going on.
    if (const int stand = a.StateIndex("Stand"); stand >= 0) {
        AnimatorTransition t;
        t.to = stand;
        // The list now holds the opposites of all nine rows, so this leads back to Stand even when
        // the "Stand" parameter is false, as long as no other row wants a state.
        t.conditions = before;
        t.fadeSeconds = 0.2f;
        a.AddTransition(std::move(t));
    }
}

// Each state is entered on its own value of "State", and the two values exclude each other. Other
// values start no transition here, so the egg stays in the state it was in. A clip that is missing
// is skipped.
void CreatureTemplates::WireEggAnimator(Animator& a) {
    const int state = Animator::ParamId("State");
    for (auto [name, value] : {std::pair{"Open", 1}, std::pair{"Wobble", 2}}) {
        const int to = a.StateIndex(name);
        if (to < 0) continue;
        AnimatorTransition t;
        t.to = to;
        t.conditions.push_back({ConditionKind::Equals, state, 0, value});
        a.AddTransition(std::move(t));
    }
}

// ---- templates

static SceneObject* FindNamedBelow(SceneObject& o, std::string_view name) {
    // Depth first: a child is tested before its own descendants, and its whole branch before the
    // next sibling. With duplicate names the first in that order wins; the starting object itself
    // is not tested.
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        SceneObject* c = o.GetChild(i);
        if (c->name() == name) return c;
        if (SceneObject* below = FindNamedBelow(*c, name)) return below;
    }
    return nullptr;
}

// Registers one builder per kind and builds nothing yet. The models must already be registered,
// since a kind without one is logged, skipped and left out of the count.
int CreatureTemplates::Register() {
    int count = 0;
    for (int i = 0; i < Creature::kCreatureTypeCount; ++i) {
        const auto type = static_cast<CT>(i);
        const std::string model = "Dragons/" + std::string(Creature::TypeName(type));
        if (!Resources::HasTemplate(model)) {
            Log::Warning("CreatureTemplates: no model " + model + "; that kind cannot be spawned");
            continue;
        }
        Template modelTemplate = Resources::LoadTemplate(model);
        // The builder captures the model template and type by value because it runs at spawn time,
        // long after these loop variables are gone. Wiring the animator in here gives each spawned
        // creature its own transitions.
        Resources::RegisterTemplate(CreatureManager::TemplatePath(type), [modelTemplate, type](SceneObject& root) {
            modelTemplate.build(root);
            if (auto* a = root.FindComponent<Animator>()) WireAnimator(*a);
            // The body first, so the controller finds it when it is added.
            auto* body = root.CreateComponent<CharacterBody>();
            body->radius = 0.45f;
            body->height = 1.5f;
            body->center = {0, 0.78f, 0};
            // This one flag picks both the controller class and the record class. The static casts
            // further down rely on it, so a new kind of controller has to change all these places
            // together.
            const bool pony = type == CT::ZorurEvuvar;
            VmAIController* controller = pony ? static_cast<VmAIController*>(root.CreateComponent<VmPonyController>())
                                              : static_cast<VmAIController*>(root.CreateComponent<VmDragonController>());
            // Dragons take the rider into the air; the pony gallops.
            controller->Flying = !pony;
            // Their own rays must not stop on the creature, the rider or the walk-through faces.
            root.SetLayerInTree(kCreatureLayer);
            // Begins with the layers rays hit by default and clears the bits of the player,
            // no-walk and creature layers. Both controller classes get the same mask.
            const LayerMask voxelLayers = Layers::RayLayersByDefault & ~Layers::Mask(kPlayerLayer) &
                                          ~Layers::Mask(kNoWalkLayer) & ~Layers::Mask(kCreatureLayer);
            // The effects are optional: if a template is missing, its particle field is left unset
            // and the creature is still built.
            SceneObject* trail = Instantiate("Particles/FlyingTrail", &root);
            if (trail) trail->SetLocalPosition({0, 0.6f, -0.6f});
            if (pony) {
                auto* c = static_cast<VmPonyController*>(controller);
                c->voxelLayers = voxelLayers;
                if (trail) c->FlyingParticles = trail->FindComponent<ParticleSystem>();
                if (SceneObject* hearts = Instantiate("Particles/Hearts", &root)) {
                    hearts->SetLocalPosition({0, 2.2f, 0});
                    c->heartParticles = hearts->FindComponent<ParticleSystem>();
                }
            } else {
                auto* c = static_cast<VmDragonController*>(controller);
                c->voxelLayers = voxelLayers;
                if (trail) c->FlyingParticles = trail->FindComponent<ParticleSystem>();
                // The breath comes out of the snout, so it follows the head's animation. The
                // effect sprays along its own +y: turned forward and tilted up, so from the
                // saddle it streams from the flying head, below the view, through the middle
                // of the view (about 3.5 ahead), where the rider's shots go.
                SceneObject* head = FindNamedBelow(root, "Head");
                // With no "Head" in the model the breath hangs from the root instead, and the
                // larger offset, 1.4 up and 1.2 forward, stands in for the head's position.
                if (SceneObject* breath = Instantiate("Particles/FireBreath", head ? head : &root)) {
                    breath->SetLocalPosition(head ? Vector3{0, -0.02f, 0.6f} : Vector3{0, 1.4f, 1.2f});
                    // A turn of 90 about x would lay the effect's +y axis level and forward; 57
                    // leaves it 33 degrees above level, measured in the frame of the head or root
                    // it hangs from.
                    breath->SetLocalEulerAngles({57, 0, 0});
                    c->fire = breath->FindComponent<ParticleSystem>();
                }
            }
            // Made inside the builder, so each spawned creature owns a separate record and two of
            // the same kind do not share name or happiness.
            std::shared_ptr<Creature> record = pony ? std::shared_ptr<Creature>(std::make_shared<Pony>())
                                                    : std::shared_ptr<Creature>(std::make_shared<Dragon>());
            record->Type = type;
            record->CreatureName = DisplayName(type);
            controller->creature = std::move(record);
        });
        ++count;
    }
    return count;
}

namespace {

// ---- UI helpers

RectTransform* Rect(const char* name, RectTransform* parent, Vector2 anchor, Vector2 offset, Vector2 size) {
    RectTransform* r = RectTransform::CreateObject(name, parent);
    // Anchor and pivot are the same point, so the offset runs between matching points of parent
    // and child. With anchor {1, 0.5} and offset {-20, 40}, the right edge sits 20 inside the
    // parent's right edge and the centre 40 above its middle. As the anchors coincide, the size is
    // the full size.
    r->SetAnchorsAndPivot(anchor);
    r->anchorOffset = offset;
    r->sizeOverAnchors = size;
    return r;
}

Image* Fill(RectTransform* r, Color c, float corner = 0.0f) {
    auto* img = r->sceneObject()->CreateComponent<Image>();
    img->color = c;
    img->cornerRadius = corner;
    return img;
}

Text* Label(RectTransform* r, std::string s, int size, Color c = {1, 1, 1, 1}) {
    auto* t = r->sceneObject()->CreateComponent<Text>();
    t->text = std::move(s);
    t->fontSize = size;
    t->color = c;
    t->bold = true;
    t->shadow = true;
    t->alignment = TextAlign::MiddleCenter;
    return t;
}

Button* MakeButton(const char* name, RectTransform* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                   const char* text, Color c) {
    RectTransform* r = Rect(name, parent, anchor, offset, size);
    Image* img = Fill(r, c, 12);
    img->outlineWidth = 3;
    img->outlineColor = {1, 1, 1, 0.85f};
    auto* b = r->sceneObject()->CreateComponent<Button>();
    b->tintTarget = img;
    // The caption is a child stretched over the button, so its centred text follows the button's
    // size.
    RectTransform* label = RectTransform::CreateObject("Text", r);
    label->StretchToParent();
    Label(label, text, 22);
    return b;
}

// ---- the happiness meters: a bar with five faces from sad to glad.

constexpr int kFaces = 5;
// Indexed together with kFaceMarks, saddest first; both must keep the same order and length.
const Color kFaceColors[kFaces] = {{0.85f, 0.25f, 0.25f, 1}, {0.95f, 0.55f, 0.2f, 1}, {0.95f, 0.85f, 0.25f, 1},
                                   {0.55f, 0.85f, 0.3f, 1},  {0.3f, 0.8f, 0.45f, 1}};
const char* const kFaceMarks[kFaces] = {"T_T", ":(", ":|", ":)", ":D"};

// Shared by both meters. Inside a root 200 wide, the bar spans -55 to 95 and the face -98 to -58
// from the centre, so they sit side by side with 3 units between them.
void BuildMeter(AIHappiness& meter, RectTransform* root) {
    RectTransform* back = Rect("Bar", root, {0.5f, 0.5f}, {20, 0}, {150, 26});
    Fill(back, {0.1f, 0.1f, 0.15f, 0.8f}, 8);
    RectTransform* fill = RectTransform::CreateObject("Fill", back);
    fill->StretchToParent();
    Image* bar = Fill(fill, {1.0f, 0.45f, 0.7f, 1}, 8);
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    meter.fillBar = bar;
    for (int i = 0; i < kFaces; ++i) {
        // The five faces lie on the same spot and start hidden, so the meter can show one by
        // switching objects on and off.
        RectTransform* face = Rect(("Face" + std::to_string(i)).c_str(), root, {0.5f, 0.5f}, {-78, 0}, {40, 40});
        Fill(face, kFaceColors[i], 20);
        RectTransform* mark = RectTransform::CreateObject("Mark", face);
        mark->StretchToParent();
        Label(mark, kFaceMarks[i], 16, {0.1f, 0.1f, 0.1f, 1});
        face->sceneObject()->SetActive(false);
        // The position in the list is the face's rank, so faces have to be added from sad to glad.
        meter.emojiFaces.emplace_back(face->sceneObject());
    }
}

AIHappiness* BuildFloatingMeter(Scene& scene) {
    SceneObject* holder = scene.CreateObject("Happiness Meters");
    // The component sits on the holder and not on the canvas it controls. The canvas can be hidden
    // while the holder stays active, and the egg screen can hide the whole holder without touching
    // the canvas's own switch.
    auto* meter = holder->CreateComponent<AIHappiness>();
    RectTransform* root = RectTransform::CreateObject("Happiness Meter", holder);
    auto* canvas = root->sceneObject()->CreateComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::InWorld;
    root->sizeOverAnchors = {200, 44};
    // 200 canvas units across one and a half blocks.
    root->sceneObject()->SetLocalScale(Vector3(0.0075f));
    BuildMeter(*meter, root);
    meter->happinessMeter = root->sceneObject();
    root->sceneObject()->SetActive(false);
    return meter;
}

AIHappiness* BuildChatMeter(Scene& scene) {
    // The chat screen's copy: it refreshes while a creature is set; the chat screen shows it.
    RectTransform* root = RectTransform::CreateObject("Chat Happiness");
    (void)scene;
    auto* canvas = root->sceneObject()->CreateComponent<Canvas>();
    canvas->drawOrder = 20;
    RectTransform* meterRect = Rect("Meter", root, {0.5f, 1.0f}, {0, -40}, {200, 44});
    auto* meter = root->sceneObject()->CreateComponent<AIHappiness>();
    // This copy has a fixed place at the top of the screen, so it must not be moved above the
    // creature as the floating one is.
    meter->goAboveCharacter = false;
    BuildMeter(*meter, meterRect);
    // The meter's switch is the inner rectangle, while the canvas root is hidden separately below.
    // Both have to be active for it to be seen.
    meter->happinessMeter = meterRect->sceneObject();
    root->sceneObject()->SetActive(false);
    return meter;
}

// ---- the creature panel, shown while a creature is targeted

struct Panel {
    // The root is the whole canvas, which the egg screen hides; the panel and mount button go to
    // the game manager, to be switched separately.
    SceneObject* root = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* mount = nullptr;
};

Panel BuildCreaturePanel(PonyMenu& menu) {
    Panel p;
    RectTransform* root = RectTransform::CreateObject("Creature Canvas");
    auto* canvas = root->sceneObject()->CreateComponent<Canvas>();
    canvas->drawOrder = 10;
    RectTransform* panel = Rect("Creature Panel", root, {1.0f, 0.5f}, {-20, 40}, {170, 190});
    const Color pink{0.93f, 0.42f, 0.64f, 0.95f}, blue{0.3f, 0.55f, 0.9f, 0.95f}, gold{0.95f, 0.7f, 0.2f, 0.95f};
    // Three buttons 54 high at the top, middle and bottom of a panel 190 high leave gaps of 14
    // between them.
    Button* mount = MakeButton("Mount", panel, {0.5f, 1.0f}, {0, 0}, {160, 54}, "RIDE", blue);
    Button* chat = MakeButton("Chat", panel, {0.5f, 0.5f}, {0, 0}, {160, 54}, "CHAT", pink);
    Button* love = MakeButton("Love", panel, {0.5f, 0.0f}, {0, 0}, {160, 54}, "LOVE", gold);
    // The click handlers hold a reference instead of a raw pointer and look the menu up at each
    // click, so a click does nothing once Get gives null.
    ObjectRef<PonyMenu> m = &menu;
    mount->onClick.Subscribe([m] { if (PonyMenu* x = m.Get()) x->MountPony(); });
    chat->onClick.Subscribe([m] { if (PonyMenu* x = m.Get()) x->ToggleChat(); });
    love->onClick.Subscribe([m] { if (PonyMenu* x = m.Get()) x->LoveButton(); });
    panel->sceneObject()->SetActive(false);
    // Hidden by its own switch as well as through the panel: showing the panel alone brings up
    // CHAT and LOVE, and RIDE needs its own activation.
    mount->sceneObject()->SetActive(false);
    p.root = root->sceneObject();
    p.panel = panel->sceneObject();
    p.mount = mount->sceneObject();
    return p;
}

// ---- the egg screen: a stage far above the world, drawn into a picture behind the screen's buttons

constexpr float kStageHeight = 3000.0f;

// Asks for the stage's picture every frame while the egg screen shows.
// The stage has its own light, on while the screen shows (the world's sun is off then).
class EggStageDraw : public Component {
public:
    ObjectRef<Camera> camera;
    ObjectRef<SceneObject> screen;
    ObjectRef<SceneObject> light;

protected:
    void Update() override {
        SceneObject* s = screen.Get();
        const bool showing = s && s->activeInTree();
        // Touches the light only when its state differs from the screen's. This comes before the
        // camera and host checks, so the light goes off with the screen even if nothing can be
        // drawn.
        if (SceneObject* l = light.Get(); l && l->activeFlag() != showing) l->SetActive(showing);
        Camera* c = camera.Get();
        Host* host = Host::Current();
        // The camera is disabled, so its picture is renewed only by such requests. The check keeps
        // a second request from being queued while one is pending.
        if (showing && c && host && !host->renderer().HasDrawRequest(*c)) host->renderer().RequestDraw(*c);
    }
};

// Builds the 3D stage first, then the canvas showing its picture, and last the component that
// joins the two. The controller's fields are filled along the way and the canvas ends up hidden.
void BuildEggScreen(Scene& scene, EggController& eggs) {
    SceneObject* stage = scene.CreateObject("Egg Stage");
    stage->SetPosition({0, kStageHeight, 0});
    SceneObject* egg = Instantiate("Objects/Egg", stage);
    // Without the egg template the rest of the screen is still built, with the animator and shadow
    // left unset.
    if (egg) {
        egg->SetLocalScale(Vector3(3.2f));
        if (auto* a = egg->FindComponent<Animator>()) {
            CreatureTemplates::WireEggAnimator(*a);
            eggs.eggAnimator = a;
        }
        eggs.eggShadow = egg->Find("Shadow");
    }
    SceneObject* holder = scene.CreateObject("Egg Holder", stage);
    eggs.eggHolder = holder;
    SceneObject* camObject = scene.CreateObject("Egg Camera", stage);
    // Back far enough for the grown creature (four times its size) beside the egg.
    camObject->SetLocalPosition({0, 5.0f, -19.0f});
    // LookAt takes a world position, hence the stage's own position is added. From 5 high and 19
    // back to a point 3.2 high, the view tilts down about 5 degrees.
    camObject->LookAt(stage->position() + Vector3(0, 3.2f, 0));
    SceneObject* light = scene.CreateObject("Egg Light", stage);
    light->SetEulerAngles({40, 30, 0});
    light->CreateComponent<Light>()->intensity = 1.1f;
    light->SetActive(false);
    auto* cam = camObject->CreateComponent<Camera>();
    // At the aim point, about 19 away, 50 degrees covers a height of nearly 18 units.
    cam->fieldOfView = 50.0f;
    // Fog thickens toward the far plane: far beyond the stage it hardly tints it, and the
    // world, thousands below, stays out of reach.
    cam->farClipPlane = 400.0f;
    cam->clearWith = CameraClear::ColorFill;
    cam->backgroundColor = {0.55f, 0.42f, 0.72f, 1};
    // Shared by the camera, which draws into it, and the RawImage below, which shows it. Bilinear
    // filtering smooths the 960 by 540 picture when it is stretched over a larger screen.
    auto target = std::make_shared<Texture>(960, 540);
    target->isRenderTarget = true;
    target->filter = TextureFilter::Bilinear;
    target->name = "Egg Stage";
    cam->renderTarget = target;
    // Drawn only on request: it must never be taken for the main camera.
    cam->SetEnabled(false);

    RectTransform* root = RectTransform::CreateObject("Egg Canvas");
    auto* canvas = root->sceneObject()->CreateComponent<Canvas>();
    canvas->drawOrder = 60;
    // The order of the children matters, as later ones lie over earlier ones: the picture, the
    // full-screen tap area, the title and buttons, then the dark panel. Moving the tap area later
    // would cover the buttons.
    RectTransform* picture = RectTransform::CreateObject("Stage", root);
    picture->StretchToParent();
    picture->sceneObject()->CreateComponent<RawImage>()->texture = target;
    // The whole screen is the egg: a tap anywhere hatches it.
    RectTransform* tap = RectTransform::CreateObject("Egg Button", root);
    tap->StretchToParent();
    // Fully transparent, so the stage picture shows through the tap area.
    Fill(tap, {0, 0, 0, 0});
    auto* eggButton = tap->sceneObject()->CreateComponent<Button>();
    eggs.eggButton = eggButton;
    ObjectRef<EggController> e = &eggs;
    eggButton->onClick.Subscribe([e] { if (EggController* x = e.Get()) x->OnButtonClick(); });

    RectTransform* titleRect = Rect("Pony Title", root, {0.5f, 1.0f}, {-90, -30}, {520, 70});
    eggs.title = Label(titleRect, EggController::tapToHatch, 40);
    eggs.ponyTitle = titleRect;
    const Color gold{0.95f, 0.7f, 0.2f, 0.95f}, green{0.3f, 0.75f, 0.4f, 0.95f};
    Button* hatch = MakeButton("Hatch Pony Button", root, {1.0f, 1.0f}, {-20, -25}, {190, 60}, "MORE EGGS", gold);
    hatch->onClick.Subscribe([e] { if (EggController* x = e.Get()) x->WatchVideo(); });
    eggs.hatchPonyButton = hatch->sceneObject();
    Button* more = MakeButton("Unlock More Button", root, {0.5f, 0.0f}, {0, 100}, {240, 60}, "UNLOCK MORE", gold);
    more->onClick.Subscribe([e] { if (EggController* x = e.Get()) x->WatchVideo(); });
    eggs.unlockMoreButton = more->sceneObject();
    // Shares the bottom-centre spot with the Continue button, which spans 30 to 90 above the edge;
    // UNLOCK MORE starts at 100, just clear of both.
    RectTransform* cont = Rect("Continue Text", root, {0.5f, 0.0f}, {0, 30}, {400, 50});
    Label(cont, "TAP TO CONTINUE", 28);
    eggs.continueText = cont->sceneObject();
    Button* contButton = MakeButton("Continue Button", root, {0.5f, 0.0f}, {0, 30}, {220, 60}, "CONTINUE", green);
    contButton->onClick.Subscribe([e] { if (EggController* x = e.Get()) x->Hide(); });
    eggs.continueButton = contButton->sceneObject();
    // Over everything while a video is asked for, catching taps.
    RectTransform* dark = RectTransform::CreateObject("Dark Panel", root);
    dark->StretchToParent();
    Fill(dark, {0, 0, 0, 0.75f});
    dark->sceneObject()->CreateComponent<Button>();
    RectTransform* waitText = RectTransform::CreateObject("Text", dark);
    waitText->StretchToParent();
    Label(waitText, "LOADING VIDEO...", 30);
    eggs.darkPanel = dark->sceneObject();
    // These four begin hidden within the canvas, while the title and the MORE EGGS button appear
    // as soon as the canvas is switched on.
    for (SceneObject* o : {more->sceneObject(), cont->sceneObject(), contButton->sceneObject(), dark->sceneObject()})
        o->SetActive(false);
    eggs.eggCanvas = root->sceneObject();
    root->sceneObject()->SetActive(false);

    // Placed on the stage, which stays active, and not on the canvas: it must keep updating after
    // the canvas is hidden to switch the stage light off again.
    auto* draw = stage->CreateComponent<EggStageDraw>();
    draw->camera = cam;
    draw->screen = root->sceneObject();
    draw->light = light;
}

CreatureManager* ManagerOf(Scene& scene) { return scene.FindComponentInScene<CreatureManager>(); }

}  // namespace

// ---- assembly

CreatureParts BuildCreatures(Scene& scene, const CreatureSceneOptions& options) {
    CreatureParts parts;
    // Comes before UseRegisteredTemplates below, so that the creature templates exist by then. The
    // models themselves must have been registered before this function is called.
    CreatureTemplates::Register();

    SceneObject* object = scene.CreateObject("Creatures");
    auto* manager = object->CreateComponent<CreatureManager>();
    manager->world = options.world;
    manager->gameManager = options.manager;
    manager->UseRegisteredTemplates();
    parts.manager = manager;

    parts.meter = BuildFloatingMeter(scene);
    if (options.player) parts.meter->playerTran = options.player;
    parts.chatMeter = BuildChatMeter(scene);

    auto* menu = object->CreateComponent<PonyMenu>();
    menu->gameManager = options.manager;
    // Looks the ads manager up at each call, so it need not exist yet when the scene is built;
    // without one the request does nothing.
    menu->showVideo = [](const std::string& id) {
        if (VideoAdsManager* v = PluginInterface::VideoAdsInstance()) v->ShowVideo(id);
    };
    parts.menu = menu;
    Panel panel = BuildCreaturePanel(*menu);
    parts.ponyPanel = panel.panel;
    parts.ponyMount = panel.mount;

    auto* eggs = object->CreateComponent<EggController>();
    eggs->creatureManager = manager;
    BuildEggScreen(scene, *eggs);
    eggs->directionalLight = options.sun;
    // This is the floating meter's holder, so hiding it takes the meter along whatever the
    // canvas's own state.
    eggs->worldSpaceCanvas = parts.meter->sceneObject();
    eggs->screenSpaceCanvas = panel.root;
    // Looked up once, here: the touch controls have to be in the scene already, or the reference
    // stays empty and Summon passes over it.
    eggs->playerControls = scene.Find("Touch Controls");
    parts.eggs = eggs;

    // Without a game manager the parts are still built and returned, just not linked to it.
    if (GameManager* gm = options.manager) {
        gm->creatureManager = manager;
        gm->aiHappiness = parts.meter;
        gm->chatAIHappiness = parts.chatMeter;
        gm->eggController = eggs;
        gm->ponyPanel = parts.ponyPanel;
        gm->ponyMount = parts.ponyMount;
    }

    // Captures no scene: the verb finds the current one at each call and reports failure when
    // there is none.
    ScriptedUi::SetVerb("Summon", [](std::string_view kind) {
        Scene* current = Scene::Current();
        return current && Summon(*current, kind);
    });
    return parts;
}

// ---- summoning

bool Summon(Scene& scene, std::string_view kind) {
    // Handled before the creature kinds, so opening the egg screen needs neither a player nor a
    // creature manager.
    if (kind == "Egg") {
        EggController* eggs = scene.FindComponentInScene<EggController>();
        if (!eggs) return false;
        // As the reward of the "Egg" video opens it: the world's light and screens go.
        eggs->StopAllRoutines();
        // With the sun off, the stage is lit by its own light, which EggStageDraw turns on once
        // the egg canvas is showing. The references may be empty, so each is tested before use.
        if (SceneObject* l = eggs->directionalLight.Get()) l->SetActive(false);
        eggs->StartHatching(false);
        for (const auto* o : {&eggs->screenSpaceCanvas, &eggs->worldSpaceCanvas, &eggs->playerControls})
            if (SceneObject* p = o->Get()) p->SetActive(false);
        return true;
    }
    const auto type = Creature::TypeFromName(kind);
    CreatureManager* manager = ManagerOf(scene);
    SceneObject* player = scene.Find("Player");
    // All three are checked before the type is dereferenced below. The name comes from the caller
    // and may be long, so the warning clips it to 40 characters.
    if (!type || !manager || !player) {
        Log::Warning("Summon: no creature kind \"" + Log::Clip(kind, 40) + "\" to call, or no player");
        return false;
    }
    // The true returned after this means the request was handed on; no result of the placing is
    // looked at.
    manager->PlaceCreature(*player, *type);
    return true;
}

// ---- the report

void FillCreatureReport(const Scene& scene, JsonValue& report) {
    // With no manager the report gets no "creatures" key at all, whereas a manager without
    // creatures gives an empty list.
    const CreatureManager* manager = scene.FindComponentInScene<CreatureManager>();
    if (!manager) return;
    World* world = scene.FindComponentInScene<World>();
    JsonValue list = JsonValue::MakeArray();
    for (const auto& ref : manager->ActiveAIControllers) {
        const VmAIController* c = ref.Get();
        // Passes over references whose controller is gone and controllers that have no record or
        // object.
        if (!c || !c->creature || !c->sceneObject()) continue;
        // The ground lookup below takes the block half a unit under this point: at y 64.0,
        // floor(63.5) gives block 63. Floor also keeps negative positions right, as -0.5 lies in
        // block -1 where a plain cast gives 0. Without a world, or with a coordinate that is NaN
        // or a million or more from the origin, "ground_loaded" is left out, because converting a
        // float outside the range of int is undefined.
        const Vector3 p = c->sceneObject()->position();
        JsonValue item;
        item["kind"] = std::string(Creature::TypeName(c->creature->Type));
        item["name"] = c->creature->CreatureName;
        item["position"] = JsonValue::MakeArray({p.x, p.y, p.z});
        item["happiness"] = c->creature->Happiness();
        item["can_mount"] = c->creature->CanMount();
        // Whether the chunk under its feet is loaded (a far-off creature's chunk is unloaded).
        if (world && std::fabs(p.x) < 1e6f && std::fabs(p.y) < 1e6f && std::fabs(p.z) < 1e6f)
            item["ground_loaded"] = world->GetChunk(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y - 0.5f)),
                                                    static_cast<int>(std::floor(p.z))) != nullptr;
        list.Push(std::move(item));
    }
    report["creatures"] = std::move(list);
}

}  // namespace emberloft
