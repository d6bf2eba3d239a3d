// The creatures' models: the pony (ZorurEvuvar), the dragon in twenty colour schemes,
// and the egg of the hatch screen. Built from boxes like the other models, shading
// baked into vertex colours. Every creature has the same clip set, which the creature
// templates wire to the controllers' animator parameters: Stand, Walk, Jump, Fly,
// Glide, Fall, Swim and the three hatch poses Hatch1-3.
//
// Index: scheme table · dragon · pony · egg · the list.
#include "CreatureModels.h"

#include <cmath>
#include <string>

#include "ModelBuilder.h"

using namespace emberloft;

namespace modelgen {
namespace {

// --- scheme table: body, belly and wing skin, horns and spikes, eyes.
struct Scheme {
    // Appended to "Dragons/" by CreatureModels() to form the model's name, so renaming a kind
    // renames the model it yields.
    const char* kind;
    Color body, belly, accent, eye;
    // When true, Dragon() takes the colours it asks band() for from kRainbowBands: the body, neck,
    // head, legs, tail, back spikes and wing skin. Belly plates, horns, wing bones, claws and eyes
    // still use the row's own colours. The default lets the other rows leave it out.
    bool rainbow = false;
};

const Color kEye = Rgb(25, 25, 35);
// The transparent material of a creature draws its shadow on the ground.
const char* const kShadowMaterial = "Shadow";

// Each row follows the member order kind, body, belly, accent, eye. CreatureModels() keeps
// references to these rows inside the functions it returns, so the table has to stay at namespace
// scope and outlive them.
const Scheme kSchemes[] = {
    {"AquaDragon", Rgb(60, 200, 200), Rgb(185, 245, 230), Rgb(25, 115, 140), kEye},
    {"BananaDragon", Rgb(245, 220, 80), Rgb(255, 246, 185), Rgb(125, 90, 40), kEye},
    {"BlueDragon", Rgb(45, 85, 210), Rgb(150, 180, 245), Rgb(230, 232, 250), kEye},
    {"BlueOrangeDragon", Rgb(40, 95, 205), Rgb(250, 150, 40), Rgb(250, 150, 40), kEye},
    {"DarkPurpleDragon", Rgb(62, 28, 92), Rgb(135, 88, 168), Rgb(205, 175, 235), Rgb(240, 220, 90)},
    {"DarkRedDragon", Rgb(112, 18, 24), Rgb(185, 80, 58), Rgb(38, 22, 22), Rgb(250, 200, 60)},
    {"GreenDragon", Rgb(60, 160, 60), Rgb(195, 225, 125), Rgb(240, 230, 170), kEye},
    {"LightBlueDragon", Rgb(140, 200, 245), Rgb(232, 246, 255), Rgb(75, 125, 200), kEye},
    {"LightPinkDragon", Rgb(250, 192, 212), Rgb(255, 236, 242), Rgb(215, 115, 160), kEye},
    {"LimeDragon", Rgb(165, 232, 50), Rgb(232, 250, 165), Rgb(58, 110, 30), kEye},
    {"OrangeDragon", Rgb(240, 128, 28), Rgb(255, 212, 125), Rgb(115, 58, 20), kEye},
    {"PeachDragon", Rgb(250, 192, 152), Rgb(255, 232, 205), Rgb(215, 128, 108), kEye},
    {"PinkDragon", Rgb(235, 88, 160), Rgb(250, 182, 212), Rgb(128, 30, 90), kEye},
    {"PurpleDragon", Rgb(128, 68, 200), Rgb(200, 162, 240), Rgb(250, 218, 88), kEye},
    {"RainbowDragon", Rgb(230, 60, 60), Rgb(255, 255, 255), Rgb(255, 255, 255), kEye, true},
    {"RedDragon", Rgb(210, 38, 38), Rgb(250, 172, 82), Rgb(250, 222, 122), kEye},
    {"RedBlackDragon", Rgb(32, 26, 32), Rgb(200, 28, 28), Rgb(205, 30, 30), Rgb(255, 60, 40)},
    {"VioletDragon", Rgb(170, 90, 222), Rgb(232, 192, 250), Rgb(88, 40, 130), kEye},
    {"WhiteDragon", Rgb(240, 240, 246), Rgb(198, 214, 236), Rgb(140, 188, 232), Rgb(60, 120, 210)},
    {"YellowDragon", Rgb(250, 210, 40), Rgb(255, 242, 150), Rgb(200, 118, 20), kEye},
};

// The size is relied on elsewhere: Dragon() wraps its index with % 6, while the pony's mane and
// tail loops index 0 to 5 directly. Changing the number of bands means changing those places too.
const Color kRainbowBands[6] = {Rgb(235, 60, 60), Rgb(245, 150, 40), Rgb(250, 225, 60),
                                Rgb(80, 200, 90), Rgb(70, 130, 230), Rgb(150, 80, 210)};

// The values are whole positions relative to the parent part, not offsets from the rest position.
// That is why callers write bodyAt + Vector3(...); a bare {0, 0.05f, 0} would drop the body to the
// ground.
AnimationTrack Move(const std::string& path, float seconds, std::vector<Vector3> values) {
    return Keys(path, TrackProperty::Translation, seconds, std::move(values));
}

// Builds a translation track and then switches its property, so the values are read as scale
// factors per axis, with 1 as the rest size.
AnimationTrack Grow(const std::string& path, float seconds, std::vector<Vector3> values) {
    AnimationTrack t = Move(path, seconds, std::move(values));
    t.property = TrackProperty::Scale;
    return t;
}

// Turn axes. The models face +z with y up, so kX nods, kY swings sideways and kZ rolls. A positive
// angle about kX tips an upright neck forward and swings a hanging leg back; a negative one does
// the reverse.
const Vector3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// Scales the three colour channels and leaves alpha alone. A factor below 1 darkens, for example
// 0.75 for the dragon's feet.
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// --- dragon: a four-legged body with a long neck, two wings and a three-part tail.
// The origin is between the feet; it faces +z and stands about 1.5 tall.
ModelData Dragon(const Scheme& s) {
    Builder b(kShadowMaterial);
    // Picks the colour of a box. A plain scheme returns the second argument and ignores i; the
    // rainbow scheme ignores the second argument and takes band i % 6. The back spikes, k = 0 to
    // 2, thus get bands 3, 4 and 5.
    auto band = [&](int i, Color plain) { return s.rainbow ? kRainbowBands[i % 6] : plain; };
    // Kept in a variable because the clips that move Body need its rest position as the base of
    // their keys.
    const Vector3 bodyAt{0, 0.85f, 0};
    // Part returns an index that later boxes and child parts refer to, so a parent has to be
    // created before its children. -1 marks a root, and a child's position is relative to its
    // parent.
    const int body = b.Part("Body", -1, bodyAt);
    b.Box(body, {0, 0, 0}, {0.8f, 0.62f, 1.2f}, band(0, s.body));
    // The body's underside is at -0.31 and this plate reaches from -0.34 to -0.26, so it shows
    // 0.03 below without sharing a face with the body. The other thin overlays are offset in the
    // same way.
    b.Box(body, {0, -0.3f, 0.02f}, {0.6f, 0.08f, 1.0f}, s.belly);
    for (int k = 0; k < 3; ++k)  // spikes along the back
        b.Box(body, {0, 0.36f, -0.35f + 0.3f * static_cast<float>(k)}, {0.1f, 0.14f, 0.16f}, band(k + 3, s.accent));

    // The pivot lies inside the body box, so the neck's base stays buried when a clip turns it.
    // Head is a child of Neck and follows each of its turns.
    const int neck = b.Part("Neck", body, {0, 0.22f, 0.55f});
    b.Box(neck, {0, 0.22f, 0.1f}, {0.38f, 0.55f, 0.38f}, band(1, s.body));
    b.Box(neck, {0, 0.2f, 0.27f}, {0.28f, 0.45f, 0.06f}, s.belly);
    const int head = b.Part("Head", neck, {0, 0.55f, 0.16f});
    b.Box(head, {0, 0.08f, 0.08f}, {0.56f, 0.44f, 0.52f}, band(2, s.body));
    b.Box(head, {0, -0.02f, 0.42f}, {0.4f, 0.26f, 0.3f}, band(2, s.body));  // snout
    b.Box(head, {0, -0.12f, 0.4f}, {0.36f, 0.06f, 0.28f}, s.belly);         // jaw line
    // Nostrils. They darken s.body rather than the band colour, so even the rainbow scheme's body
    // entry has a visible use.
    for (float x : {-0.09f, 0.09f}) b.Box(head, {x, 0.05f, 0.575f}, {0.05f, 0.04f, 0.02f}, Darker(s.body, 0.4f));
    for (float x : {-0.285f, 0.285f}) {  // eyes with a white shine
        // The last argument becomes 1, as for the pony's glowing horn, when the eye is strongly
        // red with little green. In the table only RedBlackDragon's eye (255, 60, 40) passes;
        // DarkRedDragon's (250, 200, 60) has too much green.
        b.Box(head, {x, 0.13f, 0.18f}, {0.03f, 0.14f, 0.14f}, s.eye, s.eye.r > 0.9f && s.eye.g < 0.4f ? 1 : 0);
        // The factor 1.03 moves the shine from 0.285 to about 0.294, so its outer face ends just
        // beyond the eye's and is not hidden inside it.
        b.Box(head, {x * 1.03f, 0.17f, 0.21f}, {0.02f, 0.04f, 0.04f}, Rgb(255, 255, 255));
        // Horns swept back, not up: from the saddle they stay below the rider's line of sight.
        b.Box(head, {x * 0.6f, 0.32f, -0.16f}, {0.08f, 0.09f, 0.22f}, s.accent);
        b.Box(head, {x * 0.6f, 0.36f, -0.32f}, {0.06f, 0.07f, 0.14f}, Darker(s.accent, 0.85f));
    }

    for (int side = 0; side < 2; ++side) {
        // The sign mirrors every x offset of the wing, so both sides share one set of numbers.
        // WingL is on the negative x side.
        const float x = side == 0 ? -1.0f : 1.0f;
        const std::string name = side == 0 ? "WingL" : "WingR";
        // The pivot at 0.36 is inside the body's half width of 0.4, which keeps the wing's root
        // covered while it flaps.
        const int wing = b.Part(name, body, {0.36f * x, 0.3f, 0.1f});
        b.Box(wing, {0.06f * x, 0.0f, 0.0f}, {0.12f, 0.1f, 0.12f}, band(0, s.body));       // shoulder
        b.Box(wing, {0.45f * x, 0.02f, 0.05f}, {0.8f, 0.07f, 0.08f}, s.accent);             // the bone
        b.Box(wing, {0.45f * x, 0.0f, -0.25f}, {0.78f, 0.04f, 0.55f}, band(4 + side, s.belly));  // the skin
        // A patch near the wing tip, 0.01 thicker than the skin so that it shows on both faces. In
        // a plain scheme it has the skin's colour; in the rainbow scheme it takes band 3 against
        // the skin's 4 or 5.
        b.Box(wing, {0.8f * x, 0.0f, -0.1f}, {0.12f, 0.05f, 0.3f}, band(3, s.belly));
    }

    // The order front left, front right, back left, back right is shared with hips and with the
    // paths in L. The clips depend on it: i < 2 means a front leg, and indices 0 and 3 form one
    // diagonal pair.
    const char* legNames[4] = {"LegFL", "LegFR", "LegBL", "LegBR"};
    // Hip height, body height and foot depth belong together: 0.85 - 0.25 - 0.61 = -0.01, so the
    // soles just meet the ground at y = 0. Changing one of them makes the dragon float or sink.
    const Vector3 hips[4] = {{-0.28f, -0.25f, 0.42f}, {0.28f, -0.25f, 0.42f}, {-0.28f, -0.25f, -0.42f}, {0.28f, -0.25f, -0.42f}};
    for (int i = 0; i < 4; ++i) {
        const int leg = b.Part(legNames[i], body, hips[i]);
        b.Box(leg, {0, -0.25f, 0}, {0.22f, 0.55f, 0.24f}, band(i, s.body));
        b.Box(leg, {0, -0.56f, 0.05f}, {0.26f, 0.1f, 0.32f}, Darker(band(i, s.body), 0.75f));  // foot
        b.Box(leg, {0, -0.58f, 0.23f}, {0.2f, 0.05f, 0.05f}, s.accent);                        // claws
    }

    // The tail is a chain of three nested parts, so a turn of Tail also carries Tail2 and Tail3.
    // Each child's pivot sits 0.01 inside the end of its parent's box, which keeps the joints
    // closed when they bend.
    const int tail1 = b.Part("Tail", body, {0, 0.02f, -0.58f});
    b.Box(tail1, {0, 0, -0.25f}, {0.36f, 0.32f, 0.52f}, band(3, s.body));
    const int tail2 = b.Part("Tail2", tail1, {0, -0.02f, -0.5f});
    b.Box(tail2, {0, 0, -0.22f}, {0.26f, 0.24f, 0.46f}, band(4, s.body));
    const int tail3 = b.Part("Tail3", tail2, {0, 0, -0.44f});
    b.Box(tail3, {0, 0, -0.18f}, {0.16f, 0.16f, 0.38f}, band(5, s.body));
    b.Box(tail3, {0, 0, -0.42f}, {0.3f, 0.06f, 0.16f}, s.accent);  // the spade at the tip

    // --- clips
    const std::string B = "Body", N = "Body/Neck", H = "Body/Neck/Head", WL = "Body/WingL", WR = "Body/WingR";
    // Clip paths spell out the part names from the root down, joined by slashes. They have to be
    // changed together with the names given to b.Part.
    const std::string T1 = "Body/Tail", T2 = "Body/Tail/Tail2";
    const std::string L[4] = {"Body/LegFL", "Body/LegFR", "Body/LegBL", "Body/LegBR"};
    // Takes the angles of the left wing and gives the right wing their negatives, so both move
    // symmetrically. Negative angles raise the wings: {45, -30, 45} starts with both tips down,
    // lifts them and lowers them again, with the right wing getting {-45, 30, -45}.
    auto wings = [&](AnimationClip& c, float secs, std::vector<float> deg) {
        std::vector<float> mirrored;
        for (float v : deg) mirrored.push_back(-v);
        c.tracks.push_back(Turn(WL, secs, kZ, deg));
        c.tracks.push_back(Turn(WR, secs, kZ, mirrored));
    };
    {
        AnimationClip& c = b.Clip("Stand");
        // The first and last keys are equal, here and in the dragon's other tracks, so a repeated
        // clip does not jump where it starts over.
        c.tracks.push_back(Grow(B, 2.0f, {{1, 1, 1}, {1.03f, 1.04f, 1}, {1, 1, 1}}));
        c.tracks.push_back(Turn(H, 2.0f, kX, {0, -6, 0}));
        c.tracks.push_back(Turn(T1, 2.0f, kY, {-10, 10, -10}));
        wings(c, 2.0f, {-32, -40, -32});  // held up, half folded
    }
    {
        AnimationClip& c = b.Clip("Walk");
        // The legs move in diagonal pairs: front left and back right swing together, and the other
        // two mirror them.
        c.tracks.push_back(Turn(L[0], 0.6f, kX, {25, -25, 25}));
        c.tracks.push_back(Turn(L[1], 0.6f, kX, {-25, 25, -25}));
        c.tracks.push_back(Turn(L[2], 0.6f, kX, {-25, 25, -25}));
        c.tracks.push_back(Turn(L[3], 0.6f, kX, {25, -25, 25}));
        // One rise and fall takes 0.3 s, the time of a single step, since a full leg cycle lasts
        // 0.6 s.
        c.tracks.push_back(Move(B, 0.3f, {bodyAt, bodyAt + Vector3(0, 0.05f, 0), bodyAt}));
        c.tracks.push_back(Turn(T1, 0.6f, kY, {-15, 15, -15}));
        c.tracks.push_back(Turn(N, 0.6f, kX, {-4, 4, -4}));
        wings(c, 0.6f, {-34, -28, -34});
    }
    {
        AnimationClip& c = b.Clip("Jump");
        // Two equal keys hold a pose for the whole clip. The front legs reach forward at -35 and
        // the back legs stretch behind at 35.
        for (int i = 0; i < 4; ++i) c.tracks.push_back(Turn(L[i], 0.4f, kX, {i < 2 ? -35.0f : 35.0f, i < 2 ? -35.0f : 35.0f}));
        wings(c, 0.4f, {-40, -55, -40});
        c.tracks.push_back(Turn(T1, 0.4f, kX, {15, 15}));
    }
    // Flying, the neck stretches forward, a little below level, and the body sinks below the rider:
    // a dragon is only flown ridden, the rider's eye is fixed 1.21 above the feet and 0.2
    // behind the middle, and with the standing neck the head would fill the view. Both
    // flight clips hold the same pose, since the game blends them.
    const Vector3 flyingAt = bodyAt + Vector3(0, -0.3f, 0);
    // Head inherits the neck's turn, so the two angles add up: 95 - 87 = 8. Changing the neck
    // angle alone would tilt the view of the head by the same amount.
    auto flightPose = [&](AnimationClip& c, float secs) {
        c.tracks.push_back(Turn(N, secs, kX, {95, 95}));
        c.tracks.push_back(Turn(H, secs, kX, {-87, -87}));  // the head looks ahead, 8 degrees down
    };
    {
        AnimationClip& c = b.Clip("Fly");
        wings(c, 0.5f, {45, -30, 45});
        for (int i = 0; i < 4; ++i) c.tracks.push_back(Turn(L[i], 0.5f, kX, {-50, -50}));
        // The middle key lowers the body by 0.06 just as the wings reach their highest point, so
        // it sinks on the upstroke and rises on the downstroke.
        c.tracks.push_back(Move(B, 0.5f, {flyingAt, flyingAt + Vector3(0, -0.06f, 0), flyingAt}));
        c.tracks.push_back(Turn(T1, 1.0f, kY, {-8, 8, -8}));
        c.tracks.push_back(Turn(T2, 1.0f, kX, {6, -6, 6}));
        flightPose(c, 0.5f);
    }
    {
        AnimationClip& c = b.Clip("Glide");
        wings(c, 2.0f, {2, -4, 2});
        for (int i = 0; i < 4; ++i) c.tracks.push_back(Turn(L[i], 2.0f, kX, {-60, -60}));
        // Holds the height that Fly bobs around, so blending between the two clips causes no large
        // change in height.
        c.tracks.push_back(Move(B, 2.0f, {flyingAt, flyingAt}));
        c.tracks.push_back(Turn(T1, 2.0f, kY, {-4, 4, -4}));
        flightPose(c, 2.0f);
    }
    {
        AnimationClip& c = b.Clip("Fall");
        wings(c, 0.3f, {-60, -70, -60});
        for (int i = 0; i < 4; ++i) c.tracks.push_back(Turn(L[i], 0.3f, kX, {15, -15, 15}));
        c.tracks.push_back(Turn(N, 0.3f, kX, {-15, -15}));
    }
    {
        AnimationClip& c = b.Clip("Swim");
        for (int i = 0; i < 4; ++i) {
            // i % 3 == 0 holds for legs 0 and 3, giving the same diagonal pairs as in Walk.
            const float p = i % 3 == 0 ? 1.0f : -1.0f;
            c.tracks.push_back(Turn(L[i], 0.9f, kX, {40 * p, -40 * p, 40 * p}));
        }
        // Keeps the body 0.3 to 0.24 below its standing height, which puts it between 0.55 and
        // 0.61.
        c.tracks.push_back(Move(B, 0.9f, {bodyAt - Vector3(0, 0.3f, 0), bodyAt - Vector3(0, 0.24f, 0), bodyAt - Vector3(0, 0.3f, 0)}));
        c.tracks.push_back(Turn(T1, 0.9f, kY, {-25, 25, -25}));
        // Tail2 turns about the same axis as its parent, so the sweeps add up to 45 degrees at the
        // far end and the tail curls.
        c.tracks.push_back(Turn(T2, 0.9f, kY, {-20, 20, -20}));
        wings(c, 0.9f, {-35, -30, -35});
    }
    {  // hatch poses: a roar, a wing stretch, a happy hop
        // Each clip is filled completely before the next b.Clip call, so nothing here depends on
        // an earlier reference remaining valid. Keep that order when adding clips.
        AnimationClip& roar = b.Clip("Hatch1");
        roar.tracks.push_back(Turn(N, 1.2f, kX, {0, -30, -30, 0}));
        roar.tracks.push_back(Turn(H, 1.2f, kX, {0, -20, -20, 0}));
        wings(roar, 1.2f, {0, -30, -30, 0});
        AnimationClip& stretch = b.Clip("Hatch2");
        wings(stretch, 1.0f, {-10, 60, -20, 60, -10});
        stretch.tracks.push_back(Turn(T1, 1.0f, kY, {-20, 20, -20}));
        AnimationClip& hop = b.Clip("Hatch3");
        hop.tracks.push_back(Move(B, 0.7f, {bodyAt, bodyAt + Vector3(0, 0.3f, 0), bodyAt}));
        hop.tracks.push_back(Turn(H, 0.7f, kZ, {0, 12, 0}));
        wings(hop, 0.7f, {-10, 40, -10});
    }
    return b.d;
}

// --- pony: a walking creature with a rainbow mane and tail; the same clip set, its
// "Fly" a gallop in the air.
ModelData Pony() {
    Builder b(kShadowMaterial);
    const Color coat = Rgb(236, 222, 250), hoof = Rgb(120, 96, 150), muzzle = Rgb(250, 238, 246);
    // Matched to the legs as on the dragon: 0.95 - 0.25 - 0.71 = -0.01 puts the hooves at ground
    // level.
    const Vector3 bodyAt{0, 0.95f, 0};
    const int body = b.Part("Body", -1, bodyAt);
    b.Box(body, {0, 0, 0}, {0.7f, 0.6f, 1.2f}, coat);
    // Only 0.02 wider than the body and lower than its top, so the band shows on the flanks alone.
    b.Box(body, {0, 0.05f, -0.1f}, {0.72f, 0.2f, 0.3f}, Rgb(250, 215, 110));  // a golden band
    const int neck = b.Part("Neck", body, {0, 0.25f, 0.52f});
    b.Box(neck, {0, 0.25f, 0.05f}, {0.34f, 0.6f, 0.36f}, coat);
    const int head = b.Part("Head", neck, {0, 0.58f, 0.12f});
    b.Box(head, {0, 0.05f, 0.05f}, {0.44f, 0.42f, 0.5f}, coat);
    b.Box(head, {0, -0.06f, 0.38f}, {0.34f, 0.26f, 0.3f}, muzzle);
    for (float x : {-0.225f, 0.225f}) {
        b.Box(head, {x, 0.1f, 0.16f}, {0.02f, 0.14f, 0.12f}, kEye);
        b.Box(head, {x * 1.04f, 0.14f, 0.19f}, {0.02f, 0.04f, 0.04f}, Rgb(255, 255, 255));
        b.Box(head, {x * 0.6f, 0.32f, -0.08f}, {0.09f, 0.18f, 0.07f}, coat);  // ears
    }
    b.Box(head, {0, 0.36f, 0.12f}, {0.07f, 0.26f, 0.07f}, Rgb(255, 225, 120), 1);  // a small glowing horn
    // A part of its own, so clips can sway the mane separately from the head. The locks step down
    // by 0.12 but are 0.14 high, and the overlap leaves no gaps between colours.
    const int mane = b.Part("Mane", head, {0, 0.22f, -0.12f});
    for (int i = 0; i < 6; ++i)
        b.Box(mane, {0, -0.12f * static_cast<float>(i), -0.04f * static_cast<float>(i)}, {0.14f, 0.14f, 0.18f}, kRainbowBands[i]);
    const char* legNames[4] = {"LegFL", "LegFR", "LegBL", "LegBR"};
    const Vector3 hips[4] = {{-0.22f, -0.25f, 0.42f}, {0.22f, -0.25f, 0.42f}, {-0.22f, -0.25f, -0.42f}, {0.22f, -0.25f, -0.42f}};
    for (int i = 0; i < 4; ++i) {
        const int leg = b.Part(legNames[i], body, hips[i]);
        b.Box(leg, {0, -0.3f, 0}, {0.18f, 0.62f, 0.2f}, coat);
        b.Box(leg, {0, -0.66f, 0}, {0.2f, 0.1f, 0.22f}, hoof);
    }
    const int tail = b.Part("Tail", body, {0, 0.15f, -0.6f});
    for (int i = 0; i < 6; ++i)
        b.Box(tail, {0, -0.1f * static_cast<float>(i), -0.08f - 0.05f * static_cast<float>(i)}, {0.14f, 0.14f, 0.16f}, kRainbowBands[i]);
    // Named alike so the dragon's clips and the templates' flame points find a place.
    b.Part("WingL", body, {-0.3f, 0.3f, 0.1f});
    b.Part("WingR", body, {0.3f, 0.3f, 0.1f});

    const std::string B = "Body", N = "Body/Neck", H = "Body/Neck/Head", T = "Body/Tail", M = "Body/Neck/Head/Mane";
    const std::string L[4] = {"Body/LegFL", "Body/LegFR", "Body/LegBL", "Body/LegBR"};
    // Appends a diagonal leg cycle with a swing of deg to either side. Walk, Fly, Fall, Swim and
    // Hatch3 share it and differ only in tempo and angle.
    auto gait = [&](AnimationClip& c, float secs, float deg) {
        c.tracks.push_back(Turn(L[0], secs, kX, {deg, -deg, deg}));
        c.tracks.push_back(Turn(L[1], secs, kX, {-deg, deg, -deg}));
        c.tracks.push_back(Turn(L[2], secs, kX, {-deg, deg, -deg}));
        c.tracks.push_back(Turn(L[3], secs, kX, {deg, -deg, deg}));
    };
    {
        AnimationClip& c = b.Clip("Stand");
        c.tracks.push_back(Turn(H, 2.4f, kX, {0, 8, 0}));
        c.tracks.push_back(Turn(T, 2.4f, kY, {-12, 12, -12}));
        c.tracks.push_back(Turn(M, 2.4f, kZ, {-4, 4, -4}));
    }
    {
        AnimationClip& c = b.Clip("Walk");
        gait(c, 0.5f, 28);
        c.tracks.push_back(Move(B, 0.25f, {bodyAt, bodyAt + Vector3(0, 0.05f, 0), bodyAt}));
        c.tracks.push_back(Turn(N, 0.5f, kX, {-5, 5, -5}));
        c.tracks.push_back(Turn(T, 0.5f, kY, {-15, 15, -15}));
    }
    {
        AnimationClip& c = b.Clip("Jump");
        for (int i = 0; i < 4; ++i) c.tracks.push_back(Turn(L[i], 0.4f, kX, {i < 2 ? -45.0f : 45.0f, i < 2 ? -45.0f : 45.0f}));
        c.tracks.push_back(Turn(T, 0.4f, kX, {-25, -25}));
    }
    {
        AnimationClip& c = b.Clip("Fly");
        gait(c, 0.4f, 40);
        c.tracks.push_back(Turn(M, 0.4f, kX, {-10, 10, -10}));
        c.tracks.push_back(Turn(T, 0.4f, kX, {-30, -15, -30}));
    }
    {
        AnimationClip& c = b.Clip("Glide");
        for (int i = 0; i < 4; ++i) c.tracks.push_back(Turn(L[i], 2.0f, kX, {i < 2 ? -50.0f : 50.0f, i < 2 ? -50.0f : 50.0f}));
        c.tracks.push_back(Turn(T, 2.0f, kX, {-40, -35, -40}));
    }
    {
        AnimationClip& c = b.Clip("Fall");
        gait(c, 0.3f, 15);
        c.tracks.push_back(Turn(T, 0.3f, kX, {-50, -50}));
    }
    {
        AnimationClip& c = b.Clip("Swim");
        gait(c, 0.8f, 35);
        c.tracks.push_back(Move(B, 0.8f, {bodyAt - Vector3(0, 0.35f, 0), bodyAt - Vector3(0, 0.29f, 0), bodyAt - Vector3(0, 0.35f, 0)}));
    }
    {
        AnimationClip& rear = b.Clip("Hatch1");
        // The negative turn lifts the pony's front. The two front legs then get their 40 and -20
        // keys in opposite order, so they paw the air in turn.
        rear.tracks.push_back(Turn(B, 1.2f, kX, {0, -25, -25, 0}));
        rear.tracks.push_back(Turn(L[0], 1.2f, kX, {0, 40, -20, 0}));
        rear.tracks.push_back(Turn(L[1], 1.2f, kX, {0, -20, 40, 0}));
        AnimationClip& shake = b.Clip("Hatch2");
        shake.tracks.push_back(Turn(H, 0.8f, kY, {0, 20, -20, 20, 0}));
        // The mane's keys have the opposite sign to the head's at each step, so it rolls against
        // the shake.
        shake.tracks.push_back(Turn(M, 0.8f, kZ, {0, -15, 15, -15, 0}));
        AnimationClip& hop = b.Clip("Hatch3");
        hop.tracks.push_back(Move(B, 0.6f, {bodyAt, bodyAt + Vector3(0, 0.3f, 0), bodyAt}));
        gait(hop, 0.6f, 20);
    }
    return b.d;
}

// --- the egg: a speckled, slightly lopsided oval of stacked slabs on a soft shadow.
// "Wobble" rocks it while it waits, "Open" lifts the top away when it hatches.
ModelData Egg() {
    Builder b(kShadowMaterial);
    // Bottom and Top hang under this part, whose origin is on the ground, so a single turn rocks
    // the whole shell about its foot.
    const int egg = b.Part("Egg", -1, {0, 0, 0});
    const int bottom = b.Part("Bottom", egg, {0, 0, 0});
    // The lid's origin is at 0.75. The slab loop subtracts this height and the Open clip starts
    // from it, so all three have to change together.
    const int top = b.Part("Top", egg, {0, 0.75f, 0});
    const Color shell = Rgb(250, 240, 215), spot = Rgb(120, 190, 120), spot2 = Rgb(235, 150, 80);
    const float widths[9] = {0.5f, 0.72f, 0.84f, 0.88f, 0.86f, 0.8f, 0.68f, 0.52f, 0.3f};
    for (int i = 0; i < 9; ++i) {
        // Lower edge of slab i. The step equals the slab height of 0.12, so the slabs stack
        // without gaps, from 0.05 up to 1.13.
        const float y = 0.05f + 0.12f * static_cast<float>(i);
        const int part = i < 6 ? bottom : top;
        // Slabs 6 to 8 are placed relative to the lid's origin. Slab 6 starts at 0.77, which
        // becomes 0.02 in Top, so at rest it sits exactly on slab 5.
        const float ly = i < 6 ? y : y - 0.75f;
        const float w = widths[i];
        b.Box(part, {0, ly + 0.06f, 0}, {w, 0.12f, w}, i % 2 ? shell : Darker(shell, 0.97f));
    }
    // Centres lie near the shell's surface, so about half of each cube sticks out. The first has x
    // = 0.42, equal to half the width of slab 2 at that height.
    const Vector3 spots[6] = {{0.42f, 0.35f, 0.1f}, {-0.3f, 0.55f, 0.3f}, {0.1f, 0.45f, -0.43f},
                              {-0.43f, 0.28f, -0.1f}, {0.2f, 0.62f, 0.38f}, {-0.05f, 0.2f, 0.36f}};
    for (int i = 0; i < 6; ++i) b.Box(bottom, spots[i], {0.14f, 0.14f, 0.14f}, i % 2 ? spot : spot2);
    b.Box(top, {0.18f, 0.2f, 0.18f}, {0.12f, 0.12f, 0.12f}, spot);
    b.Box(top, {-0.2f, 0.1f, -0.22f}, {0.12f, 0.12f, 0.12f}, spot2);
    // A root of its own rather than a child of Egg, so it stays flat on the ground while the egg
    // rocks. The smaller slab lies 0.002 higher, which keeps the two top faces apart and makes the
    // middle darker.
    const int shadow = b.Part("Shadow", -1, {0, 0.01f, 0});
    b.Box(shadow, {0, 0, 0}, {1.3f, 0.01f, 1.3f}, Rgb(0, 0, 0, 0.35f), 2);
    b.Box(shadow, {0, 0.002f, 0}, {0.9f, 0.01f, 0.9f}, Rgb(0, 0, 0, 0.25f), 2);

    AnimationClip& wobble = b.Clip("Wobble");
    wobble.tracks.push_back(Turn("Egg", 1.6f, kZ, {0, 8, 0, -8, 0}));
    // Unlike the other clips this one passes false and ends away from its start: the lid goes up,
    // over and down to the side, turned by 120 degrees. The first key is the lid's rest position,
    // so the movement begins without a jump.
    AnimationClip& open = b.Clip("Open", false);
    open.tracks.push_back(Move("Egg/Top", 0.6f, {{0, 0.75f, 0}, {0.3f, 1.3f, 0}, {0.9f, 0.4f, 0}}));
    open.tracks.push_back(Turn("Egg/Top", 0.6f, kZ, {0, -60, -120}));
    return b.d;
}

}  // namespace

// Pairs each model name with a function that builds it, so no geometry is made until the caller
// runs an entry. The list has 22 entries: the pony, twenty dragons and the egg.
std::vector<std::pair<std::string, std::function<ModelData()>>> CreatureModels() {
    std::vector<std::pair<std::string, std::function<ModelData()>>> out;
    out.emplace_back("Dragons/ZorurEvuvar", Pony);
    // The loop variable is a reference, so the lambda's capture refers to the row in kSchemes
    // itself. Looping over copies instead would leave every stored function with a dangling
    // reference.
    for (const Scheme& s : kSchemes) out.emplace_back(std::string("Dragons/") + s.kind, [&s] { return Dragon(s); });
    out.emplace_back("Objects/Egg", Egg);
    return out;
}

}  // namespace modelgen
