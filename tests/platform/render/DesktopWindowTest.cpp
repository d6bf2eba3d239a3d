// The desktop host in a real window (Xvfb, or SDL's offscreen driver when there is
// no X display), drawing small scenes whose pixels show each renderer rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/store/PngCodec.h"
#include "platform/ui/gl/UiRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/DesktopFixture.h"

namespace emberloft::test {
namespace {

float Diff(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

class DesktopWindowTest : public DesktopTest {
protected:
    void SetUp() override {
        // The whole-program script runs these at full size for longer.
        if (const char* size = std::getenv("EMBERLOFT_WINDOW_SIZE")) std::sscanf(size, "%dx%d", &width, &height);
        OpenWindow(width, height, screenshotPath);
    }
    /// A camera at the origin looking north with a plain sky.
    Camera* SimpleCamera(const Color& sky) {
        SceneObject* o = host->scene().CreateObject("Main Camera");
        o->SetTag("MainCamera");
        auto* c = o->CreateComponent<Camera>();
        c->backgroundColor = sky;
        return c;
    }
    /// A floor facing up, 40 wide, seen from 10 above (north at the top of the view), with
    /// no fog and no ambient light: only point lights show on it.
    void DarkFloorFromAbove() {
        SceneObject* camObj = SimpleCamera({0, 0, 0, 1})->sceneObject();
        camObj->SetPosition({0, 10, 0});
        camObj->SetEulerAngles({90, 0, 0});
        RenderSettings::fog() = false;
        RenderSettings::ambientStrength() = 0;
        auto* r = host->scene().CreateObject("Floor")->CreateComponent<MeshRenderer>();
        r->mesh->Set({{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}}, {0, 1, 2, 0, 2, 3}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        r->mesh->RecomputeNormals();
    }
    /// A black-sky camera whose green fog starts at 10 and is whole at its far clip (100),
    /// under plain white light.
    Camera* FogCamera() {
        Camera* cam = SimpleCamera({0, 0, 0, 1});
        cam->farClipPlane = 100;
        RenderSettings::fogTint() = {0, 1, 0, 1};
        RenderSettings::fogStart() = 10;
        RenderSettings::ambientTint() = {1, 1, 1, 1};
        RenderSettings::ambientStrength() = 1;
        return cam;
    }
    /// A square quad of side 2 facing the camera (towards -z) at distance z, unless flipped.
    MeshRenderer* Quad(float z, const Color& color, ShaderKind kind = ShaderKind::Unlit, bool facingCamera = true,
                       float size = 1.0f) {
        SceneObject* o = host->scene().CreateObject("Quad");
        o->SetPosition({0, 0, z});
        auto* r = o->CreateComponent<MeshRenderer>();
        r->material->shader = kind;
        r->material->color = color;
        std::vector<Vector3> v{{-size, -size, 0}, {-size, size, 0}, {size, size, 0}, {size, -size, 0}};
        if (!facingCamera) std::swap(v[1], v[3]);
        r->mesh->Set(v, {0, 1, 2, 0, 2, 3}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        r->mesh->RecomputeNormals();
        return r;
    }

    static int TerrainFrames() {
        const char* f = std::getenv("EMBERLOFT_WINDOW_FRAMES");
        return f ? std::max(1, std::atoi(f)) : 3;
    }
    int width = 320, height = 240;
    std::string screenshotPath;
};

TEST_F(DesktopWindowTest, SkyAboveLitTexturedTerrain) {
    TestWorld w = BuildTestWorld(host->scene());
    std::vector<float> frameMs;
    for (int i = 0; i < TerrainFrames(); ++i) {
        host->RunFrame();
        frameMs.push_back(desk->stats().lastRenderMs);
    }
    std::sort(frameMs.begin(), frameMs.end());
    const DesktopStats& st = desk->stats();
    // What the script's long run reports about the renderer.
    std::printf("render: %dx%d, %d draw calls, %lld triangles, median render %.2f ms, first frame after %.0f ms\n", width,
                height, st.drawCalls, static_cast<long long>(st.triangles), static_cast<double>(frameMs[frameMs.size() / 2]),
                st.secondsToFirstFrame * 1000.0);
    EXPECT_EQ(static_cast<std::size_t>(st.drawCalls), host->scene().FindComponentsInScene<MeshRenderer>().size())
        << "every mesh of the little world is in view: one draw each";
    Shot lit = Capture(0);
    ASSERT_EQ(lit.w, width);
    ASSERT_EQ(lit.h, height);
    EXPECT_LT(Diff(lit.Mean(0, 0, 1, 0.08f), Rgb(w.sky)), 0.03f) << "the camera's background is the sky";
    Vector3 ground = lit.Mean(0.1f, 0.6f, 0.9f, 1.0f);
    EXPECT_GT(Diff(ground, Rgb(w.sky)), 0.15f) << "terrain covers the lower part";
    EXPECT_GT(lit.BrightnessSpread(0.1f, 0.6f, 0.9f, 1.0f), 0.03f) << "the atlas shows texture, not a flat colour";
    EXPECT_GT(ground.y, ground.z) << "grass is green, not sky blue";

    w.sun->SetActive(false);
    Shot dark = Capture();
    Vector3 unlit = dark.Mean(0.1f, 0.6f, 0.9f, 1.0f);
    EXPECT_GT(ground.x + ground.y + ground.z, (unlit.x + unlit.y + unlit.z) * 1.3f) << "the sun lights the terrain";
    EXPECT_LT(Diff(dark.Mean(0, 0, 1, 0.08f), Rgb(w.sky)), 0.03f);
}

// A sky-filled camera: the background colour at the horizon, a deeper tone overhead,
// stars only when the background is dark (night), none by day.
TEST_F(DesktopWindowTest, SkyFillIsAGradientWithStarsAtNight) {
    struct Case {
        const char* when;
        Color background;
        bool stars;
    } cases[] = {
        {"day", {0.51f, 0.77f, 0.92f, 1}, false},
        {"night", {0, 0, 0, 1}, true},
        {"late dawn", {0.4f, 0.55f, 0.7f, 1}, false},
    };
    Camera* cam = SimpleCamera({});
    cam->clearWith = CameraClear::SkyFill;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        cam->backgroundColor = c.background;
        Shot s = Capture();
        const Vector3 bg = Rgb(c.background);
        // The camera looks level: the horizon is the middle row, below it the plain colour.
        EXPECT_LT(Diff(s.Mean(0, 0.5f, 1, 0.52f), bg), 0.04f) << "the horizon keeps the cycle's colour";
        EXPECT_LT(Diff(s.Mean(0, 0.7f, 1, 1.0f), bg), 0.02f) << "below the horizon too";
        if (bg.x + bg.y + bg.z > 0.5f) {
            const Vector3 top = s.Mean(0, 0, 1, 0.05f);
            EXPECT_LT(top.x + top.y + top.z, (bg.x + bg.y + bg.z) * 0.9f) << "deeper overhead";
        }
        int bright = 0;
        for (int y = 0; y < s.h * 2 / 5; ++y)
            for (int x = 0; x < s.w; ++x) {
                const Vector3 p = s.At(x, y);
                bright += (p.x + p.y + p.z) > (bg.x + bg.y + bg.z) + 0.6f;
            }
        if (c.stars) EXPECT_GT(bright, 10) << "stars in the night sky";
        else EXPECT_EQ(bright, 0) << "no stars while the sky is light";
    }
}

// A floor of faces that each run exactly to the edges of one tile of a point-sampled
// atlas: no pixel, at an edge or a corner, shows the neighbouring tiles.
TEST_F(DesktopWindowTest, AtlasFacesShowOnlyTheirOwnTile) {
    Camera* cam = SimpleCamera({0, 0, 1, 1});
    cam->sceneObject()->SetPosition({0.37f, 3.1f, -2.3f});
    cam->sceneObject()->SetRotation(Math::Euler(35, 17, 0));
    // Four 4x4 tiles: the one the faces use is white, the others red.
    auto atlas = std::make_shared<Texture>();
    atlas->Resize(8, 8);
    atlas->filter = TextureFilter::Point;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool own = x >= 4 && y >= 4;  // the bottom-right tile (uv 0.5..1, 0..0.5)
            atlas->SetPixel(x, y, 255, own ? 255 : 0, own ? 255 : 0);
        }
    std::vector<Vector3> v;
    std::vector<int> t;
    std::vector<Vector2> uv;
    for (int z = 0; z < 40; ++z)
        for (int x = -20; x < 20; ++x) {
            const int b = static_cast<int>(v.size());
            const float fx = static_cast<float>(x), fz = static_cast<float>(z);
            v.insert(v.end(), {{fx, 0, fz}, {fx, 0, fz + 1}, {fx + 1, 0, fz + 1}, {fx + 1, 0, fz}});
            uv.insert(uv.end(), {{0.5f, 0.0f}, {0.5f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.0f}});
            t.insert(t.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
    SceneObject* o = host->scene().CreateObject("Floor");
    auto* r = o->CreateComponent<MeshRenderer>();
    r->material->shader = ShaderKind::Unlit;
    r->material->texture = atlas;
    r->mesh->Set(v, t, uv);
    r->mesh->RecomputeNormals();
    Shot s = Capture();
    int floor = 0, bled = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const Vector3 p = s.At(x, y);
            if (p.x > 0.5f) ++floor;
            if (p.x > 0.5f && p.y < 0.5f) ++bled;
        }
    EXPECT_GT(floor, s.w * s.h / 4) << "the floor fills the lower part";
    EXPECT_EQ(bled, 0) << "pixels of a neighbouring tile";
}

TEST_F(DesktopWindowTest, ClockwiseFacesAreFrontFaces) {
    const Color sky{0, 0, 0.5f, 1}, red{1, 0, 0, 1};
    SimpleCamera(sky);
    struct Case {
        bool facingCamera;
        bool doubleSided;
        bool visible;
    } cases[] = {{true, false, true}, {false, false, false}, {false, true, true}};
    for (const auto& c : cases) {
        MeshRenderer* q = Quad(5, red, ShaderKind::Unlit, c.facingCamera);
        q->material->doubleSided = c.doubleSided;
        Shot s = Capture();
        Vector3 mid = s.At(s.w / 2, s.h / 2);
        EXPECT_EQ(Diff(mid, {1, 0, 0}) < 0.05f, c.visible)
            << "facing " << c.facingCamera << " double-sided " << c.doubleSided;
        DestroyNow(q->sceneObject());
    }
}

TEST_F(DesktopWindowTest, FogReachesItsColourAtTheFarClip) {
    FogCamera();
    MeshRenderer* q = Quad(5, {1, 0, 0, 1}, ShaderKind::Opaque);
    struct Case {
        float z;
        float fog;  // expected share of the fog colour
    } cases[] = {{5, 0}, {55, 0.5f}, {99, 0.99f}};
    for (const auto& c : cases) {
        q->sceneObject()->SetPosition({0, 0, c.z});
        q->sceneObject()->SetLocalScale(Vector3(c.z / 5));  // same size on screen
        Shot s = Capture();
        Vector3 mid = s.At(s.w / 2, s.h / 2);
        EXPECT_NEAR(mid.y, c.fog, 0.06f) << "at distance " << c.z;
        EXPECT_NEAR(mid.x, 1 - c.fog, 0.06f) << "at distance " << c.z;
    }
}

TEST_F(DesktopWindowTest, FogOfSmallFacesFollowsTheirDistance) {
    // A wall of unit faces (as chunks are made of) takes its fog per vertex: it must match
    // the fog of its distance as a single large face's per-pixel fog does.
    Camera* cam = FogCamera();
    SceneObject* wall = host->scene().CreateObject("Wall");
    auto* r = wall->CreateComponent<MeshRenderer>();
    r->material->color = {1, 0, 0, 1};
    std::vector<Vector3> v;
    std::vector<int> t;
    std::vector<Vector2> uv;
    constexpr int kSide = 120;  // faces across, centred on the view, wider than it at 80
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int n = static_cast<int>(v.size());
            const float x0 = static_cast<float>(x - kSide / 2), y0 = static_cast<float>(y - kSide / 2);
            v.insert(v.end(), {{x0, y0, 0}, {x0, y0 + 1, 0}, {x0 + 1, y0 + 1, 0}, {x0 + 1, y0, 0}});
            uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
            t.insert(t.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
        }
    r->mesh->Set(v, t, uv);
    r->mesh->RecomputeNormals();
    for (const float z : {5.0f, 30.0f, 55.0f, 80.0f}) {
        wall->SetPosition({0, 0, z});
        Shot s = Capture();
        for (const int px : {s.w / 2, s.w / 5}) {
            // The point of the wall seen at this pixel, and the fog of its distance.
            const float across = (2.0f * (static_cast<float>(px) + 0.5f) / static_cast<float>(s.w) - 1.0f) *
                                 std::tan(glm::radians(cam->fieldOfView * 0.5f)) * static_cast<float>(s.w) /
                                 static_cast<float>(s.h);
            const float fog = std::clamp((z * std::sqrt(1.0f + across * across) - 10.0f) / 90.0f, 0.0f, 1.0f);
            const Vector3 seen = s.At(px, s.h / 2);
            EXPECT_NEAR(seen.y, fog, 0.03f) << "at distance " << z << ", pixel " << px;
            EXPECT_NEAR(seen.x + seen.y, 1.0f, 0.03f) << "at distance " << z << ": fog mixes, it does not darken";
        }
    }
}

TEST_F(DesktopWindowTest, EachOfSeveralPointLightsLightsItsOwnPlace) {
    // One floor reached by several torches at once: each must add its own colour where it
    // stands (the programs for a number of lights read each light's own values).
    DarkFloorFromAbove();
    struct Torch {
        Vector3 at;
        Color color;
    } torches[] = {{{-3, 1, 0}, {1, 0, 0, 1}}, {{3, 1, 0}, {0, 1, 0, 1}}, {{0, 1, 3}, {0, 0, 1, 1}}};
    std::vector<SceneObject*> placed;
    for (const Torch& t : torches) {
        SceneObject* o = host->scene().CreateObject("Torch");
        o->SetPosition(t.at);
        auto* l = o->CreateComponent<Light>();
        l->type = LightType::Point;
        l->intensity = 2;
        l->range = 2.5f;
        l->color = t.color;
        placed.push_back(o);
    }
    for (std::size_t lights = 1; lights <= std::size(torches); ++lights) {
        for (std::size_t i = 0; i < placed.size(); ++i) placed[i]->SetActive(i < lights);
        Shot s = Capture();
        // The floor 10 below the eye: half the view's height covers 10 tan 30 degrees of it.
        const float halfDown = 10.0f * std::tan(glm::radians(30.0f));
        const float halfAcross = halfDown * static_cast<float>(s.w) / static_cast<float>(s.h);
        for (std::size_t i = 0; i < std::size(torches); ++i) {
            const Torch& t = torches[i];
            const float sx = 0.5f + 0.5f * t.at.x / halfAcross, sy = 0.5f - 0.5f * t.at.z / halfDown;
            const Vector3 seen = s.Mean(sx - 0.03f, sy - 0.03f, sx + 0.03f, sy + 0.03f);
            const Vector3 want(t.color.r, t.color.g, t.color.b);
            const std::string what = std::to_string(lights) + " lights, torch " + std::to_string(i);
            if (i < lights) {
                EXPECT_GT(glm::dot(seen, want), 0.3f) << what << ": its own colour";
                EXPECT_LT(glm::length(seen - want * glm::dot(seen, want)), 0.05f) << what << ": nothing of the others";
            } else {
                EXPECT_LT(glm::length(seen), 0.02f) << what << ": not lit before it is there";
            }
        }
        EXPECT_LT(glm::length(s.Mean(0.45f, 0.75f, 0.55f, 0.85f)), 0.02f) << lights << " lights: dark beyond every range";
    }
}

TEST_F(DesktopWindowTest, WaterBlendsOverWhatIsBehindIt) {
    SimpleCamera({0, 0, 0, 1});
    // The water is created first: it must still be drawn after the opaque wall behind it.
    Quad(5, {0, 0, 1, 0.5f}, ShaderKind::Water);
    Quad(10, {1, 0, 0, 1}, ShaderKind::Unlit, true, 10);
    RenderSettings::fog() = false;
    RenderSettings::ambientTint() = {1, 1, 1, 1};
    RenderSettings::ambientStrength() = 1;
    Shot s = Capture();
    Vector3 mid = s.At(s.w / 2, s.h / 2);
    EXPECT_NEAR(mid.x, 0.5f, 0.06f) << "half of the red wall shows through";
    EXPECT_NEAR(mid.z, 0.5f, 0.06f);
    Vector3 edge = s.At(s.w / 2, 2);
    EXPECT_LT(Diff(edge, {1, 0, 0}), 0.05f) << "the wall alone where no water covers it";
}

TEST_F(DesktopWindowTest, PointLightsLightTheirSurroundingsOnly) {
    DarkFloorFromAbove();
    SceneObject* torch = host->scene().CreateObject("Torch");
    torch->SetPosition({-3, 1, 0});
    auto* l = torch->CreateComponent<Light>();
    l->type = LightType::Point;
    l->intensity = 2;
    l->range = 4;
    l->color = {1, 0.8f, 0.5f, 1};
    Shot s = Capture();
    // Screen left is west (-x) when looking down with north at the top.
    Vector3 nearTorch = s.Mean(0.25f, 0.45f, 0.35f, 0.55f), farAway = s.Mean(0.75f, 0.45f, 0.85f, 0.55f);
    EXPECT_GT(nearTorch.x, 0.3f);
    EXPECT_LT(farAway.x, 0.02f) << "beyond its range a torch adds nothing";
}

TEST_F(DesktopWindowTest, EveryKindDrawsWithItsOwnCameraAndTextureUpright) {
    // Each kind, with and without a point light, has a program of its own: each must take
    // the view of the camera drawing it (another camera draws the same kind first, from
    // elsewhere) and show images and render targets the right way up.
    SimpleCamera({0, 0, 0, 1});
    RenderSettings::fog() = false;
    RenderSettings::ambientTint() = {1, 1, 1, 1};
    RenderSettings::ambientStrength() = 1;
    // An image green on top and blue below, and a render target drawn the same.
    auto image = std::make_shared<Texture>(2, 2);
    for (int x = 0; x < 2; ++x) {
        image->SetPixel(x, 0, 0, 255, 0);
        image->SetPixel(x, 1, 0, 0, 255);
    }
    SceneObject* rtCam = host->scene().CreateObject("Icon Camera");
    rtCam->SetPosition({0, 1000, 0});
    auto* cam = rtCam->CreateComponent<Camera>();
    cam->backgroundColor = {0, 0, 0, 1};
    auto target = std::make_shared<Texture>(64, 64);
    target->isRenderTarget = true;
    cam->renderTarget = target;
    SceneObject* pictured = host->scene().CreateObject("Pictured");
    pictured->SetPosition({0, 1000, 2});
    auto* pr = pictured->CreateComponent<MeshRenderer>();
    pr->material->texture = image;
    std::vector<Vector3> big{{-3, -3, 0}, {-3, 3, 0}, {3, 3, 0}, {3, -3, 0}};
    pr->mesh->Set(big, {0, 1, 2, 0, 2, 3}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    pr->mesh->RecomputeNormals();

    MeshRenderer* q = Quad(5, {1, 1, 1, 1});
    SceneObject* torch = host->scene().CreateObject("Torch");
    torch->SetPosition({0, 0, 3});
    auto* light = torch->CreateComponent<Light>();
    light->type = LightType::Point;
    light->intensity = 0.5f;
    light->range = 4;
    light->color = {1, 1, 1, 1};
    RenderSettings::ambientStrength() = 0.5f;  // room for the light to brighten
    const ShaderKind kinds[] = {ShaderKind::Opaque, ShaderKind::Cutout, ShaderKind::Water, ShaderKind::Transparent,
                                ShaderKind::Unlit};
    for (ShaderKind kind : kinds)
        for (bool fromTarget : {false, true}) {
            float unlitGreen = 0;
            for (bool lit : {false, true}) {
                pr->material->shader = kind;
                q->material->shader = kind;
                q->material->texture = fromTarget ? target : image;
                torch->SetActive(lit);
                Shot s = Capture(2);
                const Vector3 top = s.At(s.w / 2, s.h / 2 - s.h / 10), bottom = s.At(s.w / 2, s.h / 2 + s.h / 10);
                const std::string what = "kind " + std::to_string(static_cast<int>(kind)) + (lit ? " lit" : "") +
                                         (fromTarget ? " from a render target" : " from an image");
                EXPECT_GT(top.y, 0.1f) << what;
                EXPECT_GT(top.y, 3 * std::max(top.x, top.z)) << what << ": green on top";
                EXPECT_GT(bottom.z, 0.1f) << what;
                EXPECT_GT(bottom.z, 3 * std::max(bottom.x, bottom.y)) << what << ": blue below";
                EXPECT_LT(Diff(s.At(2, 2), {0, 0, 0}), 0.05f) << what << ": the quad stays where this camera sees it";
                if (!lit) unlitGreen = top.y;
                else if (kind == ShaderKind::Unlit) EXPECT_NEAR(top.y, unlitGreen, 0.02f) << what;
                else EXPECT_GT(top.y, unlitGreen + 0.05f) << what << ": the light reaches it";
            }
        }
}

TEST_F(DesktopWindowTest, MeshesUploadOnlyWhenTheyChange) {
    SimpleCamera({0, 0, 0, 1});
    MeshRenderer* q = Quad(5, {1, 1, 1, 1});
    // Each capture is one render; the stats are those of the last one.
    Capture(0);
    const RenderStats& st = desk->gl().stats();
    EXPECT_EQ(st.meshUploads, 1);
    EXPECT_EQ(st.lastMeshUploadBytes, 4 * 24 + 6 * 2)
        << "four vertices of 24 bytes (fixed-point corners, axis normals) and six short indices";
    Capture(0);
    EXPECT_EQ(desk->gl().stats().meshUploads, 0);
    EXPECT_EQ(desk->gl().stats().drawCalls, 1);
    q->mesh->RecomputeNormals();
    Capture(0);
    EXPECT_EQ(desk->gl().stats().meshUploads, 1);
    // Corners off every binary step (tenths) go as floats.
    q->mesh->SetVertices({{-1.1f, -1, 0}, {-1.1f, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    Capture(0);
    EXPECT_EQ(desk->gl().stats().meshUploads, 1);
    EXPECT_EQ(desk->gl().stats().lastMeshUploadBytes, 4 * 36 + 6 * 2) << "four vertices of 36 bytes and six short indices";

    // Textures likewise: once, then again only after their pixels changed.
    auto tex = std::make_shared<Texture>(4, 4);
    q->material->texture = tex;
    Capture(0);
    EXPECT_EQ(desk->gl().stats().textureUploads, 1);
    EXPECT_EQ(desk->gl().stats().bytesUploaded, 4 * 4 * 4);
    Capture(0);
    EXPECT_EQ(desk->gl().stats().textureUploads, 0);
    tex->SetPixel(1, 1, 255, 0, 0);
    tex->MarkChanged();
    Capture(0);
    EXPECT_EQ(desk->gl().stats().textureUploads, 1);

    // Pixels swapped for too few bytes are never handed to GL.
    tex->pixels().resize(8);
    tex->MarkChanged();
    LogCapture log;
    Capture(0);
    EXPECT_EQ(desk->gl().stats().textureUploads, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "drawn white"));
}

TEST_F(DesktopWindowTest, MeshesWithIndicesPastTheirVerticesAreNotDrawn) {
    SimpleCamera({0, 0, 0, 1});
    MeshRenderer* q = Quad(5, {1, 1, 1, 1});
    q->mesh->name = "broken";
    q->mesh->SetTriangles({0, 1, 2, 0, 2, 99});
    LogCapture log;
    Shot s = Capture(0);
    EXPECT_EQ(desk->gl().stats().drawCalls, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"broken\""));
    EXPECT_LT(Diff(s.At(s.w / 2, s.h / 2), {0, 0, 0}), 0.02f);
    q->mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    Capture(0);
    EXPECT_EQ(desk->gl().stats().drawCalls, 1) << "drawn again once mended";
}

TEST_F(DesktopWindowTest, MeshesOutsideTheViewAreNotDrawn) {
    SimpleCamera({0, 0, 0, 1});
    Quad(5, {1, 1, 1, 1});
    Quad(-5, {1, 1, 1, 1});                                         // behind
    Quad(5, {1, 1, 1, 1})->sceneObject()->SetPosition({40, 0, 5});  // far to the side
    Capture();
    EXPECT_EQ(desk->gl().stats().drawCalls, 1);
    EXPECT_EQ(desk->gl().stats().culled, 2);
}

// The debug count of samples per pass: every pixel is either the world's or the sky's,
// once (the sky is drawn only where the world left the far plane), and an opaque quad
// hidden behind a nearer one adds nothing (the opaque world goes front to back).
TEST_F(DesktopWindowTest, SamplesPerPassAddUpToTheScreen) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> quads;  // distance, half size; farthest first
        bool covered;                                // the nearest one fills the view
    } cases[] = {
        {"nothing", {}, false},
        {"one quad", {{3, 1}}, false},
        {"a hidden quad behind", {{6, 1}, {3, 1}}, false},
        {"a quad in front of a larger one", {{6, 3}, {3, 1}}, false},
        {"covering the view", {{3, 100}}, true},
    };
    const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
    Camera* cam = SimpleCamera({0.2f, 0.3f, 0.5f, 1});
    cam->clearWith = CameraClear::SkyFill;
    PassSamples& samples = desk->gl().passSamples();
    std::int64_t oneQuad = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SceneObject*> made;
        for (const auto& [z, size] : c.quads) made.push_back(Quad(z, {1, 1, 1, 1}, ShaderKind::Opaque, true, size)->sceneObject());
        samples.SetOn(true);
        Capture();
        samples.SetOn(false);
        for (SceneObject* o : made) host->scene().DestroyNow(o);
        const auto& last = samples.lastFrame();
        const std::int64_t sky = last[static_cast<std::size_t>(FramePass::Sky)];
        const std::int64_t opaque = last[static_cast<std::size_t>(FramePass::Opaque)];
        EXPECT_EQ(sky + opaque, pixels);
        if (c.quads.empty()) {
            EXPECT_EQ(opaque, 0);
        }
        if (c.covered) {
            EXPECT_EQ(sky, 0);
        }
        if (c.quads.size() == 1 && !c.covered) {
            EXPECT_GT(opaque, 0);
            EXPECT_GT(sky, 0);
            oneQuad = opaque;
        }
        if (c.quads.size() == 2) {
            // How large each looks: half size over distance.
            const float far = c.quads[0].second / c.quads[0].first, near = c.quads[1].second / c.quads[1].first;
            if (far <= near) {
                EXPECT_EQ(opaque, oneQuad) << "the hidden quad wrote samples";
            } else {
                EXPECT_GT(opaque, oneQuad) << "the larger quad shows around the nearer one";
            }
        }
    }
}

// A unit cube with one colour per face (+x red, -x green, +y blue, -y yellow, +z
// magenta, -z cyan), each face clockwise seen from outside.
MeshRenderer* ColouredCube(Scene& scene, const Vector3& at) {
    SceneObject* o = scene.CreateObject("Cube");
    o->SetPosition(at);
    auto* r = o->CreateComponent<MeshRenderer>();
    r->material->shader = ShaderKind::Unlit;
    const Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // Outward normal, then two edges whose cross product is that normal.
    const Vector3 faces[6][3] = {{x, y, z}, {-x, z, y}, {y, z, x}, {-y, x, z}, {z, x, y}, {-z, y, x}};
    const Color colours[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}};
    std::vector<Vector3> v;
    std::vector<int> t;
    std::vector<Vector2> uv;
    std::vector<Color> c;
    for (int f = 0; f < 6; ++f) {
        const Vector3 n = faces[f][0], u = faces[f][1], w = faces[f][2];
        const Vector3 p0 = 0.5f * (n - u - w);
        const int b = static_cast<int>(v.size());
        v.insert(v.end(), {p0, p0 + u, p0 + u + w, p0 + w});
        t.insert(t.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        c.insert(c.end(), 4, colours[f]);
    }
    r->mesh->Set(v, t, uv);
    r->mesh->SetColors(c);
    r->mesh->RecomputeNormals();
    return r;
}

TEST_F(DesktopWindowTest, FarMeshesHiddenBehindNearOnesAreLeftOutAndTheRestShow) {
    // A near wall over the left half of the view; far quads behind it and beside it. Those
    // behind it are not drawn; those beside it are, in their own colours, whatever kind.
    SimpleCamera({0, 0, 0, 1});
    RenderSettings::fog() = false;
    RenderSettings::ambientTint() = {1, 1, 1, 1};
    RenderSettings::ambientStrength() = 1;
    MeshRenderer* wall = Quad(5, {1, 1, 1, 1}, ShaderKind::Opaque, true, 6);
    wall->sceneObject()->SetPosition({-6, 0, 5});  // its right edge on the view's middle
    struct Far {
        float x, y;
        ShaderKind kind;
        bool hidden;
    } fars[] = {{-20, 0, ShaderKind::Opaque, true},      {-30, 8, ShaderKind::Cutout, true},
                {-25, -8, ShaderKind::Water, true},      {-12, 0, ShaderKind::Transparent, true},
                {20, 0, ShaderKind::Opaque, false},      {30, 8, ShaderKind::Cutout, false},
                {25, -8, ShaderKind::Transparent, false}, {12, -14, ShaderKind::Opaque, false},
                {-35, -12, ShaderKind::Opaque, true}};
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    int i = 0, hidden = 0;
    for (const Far& f : fars) {
        const Color& c = colours[i++ % 3];
        MeshRenderer* r = Quad(60, c, f.kind, true, 2.5f);
        r->sceneObject()->SetPosition({f.x, f.y, 60});
        hidden += f.hidden ? 1 : 0;
    }
    Shot s = Capture();
    EXPECT_EQ(desk->gl().stats().hidden, hidden);
    EXPECT_EQ(desk->gl().stats().drawCalls, 1 + static_cast<int>(std::size(fars)) - hidden);
    EXPECT_LT(Diff(s.At(s.w / 4, s.h / 2), {1, 1, 1}), 0.05f) << "the wall";
    i = 0;
    for (const Far& f : fars) {
        const Color& c = colours[i++ % 3];
        if (f.hidden) continue;
        // Where the quad's middle shows: the view is 60 degrees high, as wide as the window.
        const float t = std::tan(glm::radians(30.0f)) * 60.0f;
        const int px = static_cast<int>((0.5f + 0.5f * f.x / (t * static_cast<float>(s.w) / static_cast<float>(s.h))) * static_cast<float>(s.w));
        const int py = static_cast<int>((0.5f - 0.5f * f.y / t) * static_cast<float>(s.h));
        const Vector3 seen = s.At(px, py);
        EXPECT_GT(glm::dot(seen, Vector3(c.r, c.g, c.b)), 0.3f) << "far quad at " << f.x << ", " << f.y << " shows";
    }
}

TEST_F(DesktopWindowTest, FacesThatAllLookAwayAreNotSubmitted) {
    struct Case {
        const char* name;
        Vector3 cube;
        Vector3 scale;
        bool orthographic, doubleSided;
        int submitted, away;
        Color centre;  // the face seen at the cube's centre, or alpha 0 for no check
    };
    const Case cases[] = {
        {"straight ahead: only the near face", {0, 0, 6}, {1, 1, 1}, false, false, 2, 10, {0, 1, 1, 1}},
        {"up and to the side: three faces", {-1.5f, -1.5f, 6}, {1, 1, 1}, false, false, 6, 6, {0, 0, 0, 0}},
        {"parallel view: only the near face", {0, 0, 6}, {1, 1, 1}, true, false, 2, 10, {0, 1, 1, 1}},
        {"mirrored: everything", {0, 0, 6}, {-1, 1, 1}, false, false, 12, 0, {0, 0, 0, 0}},
        {"double-sided: everything", {0, 0, 6}, {1, 1, 1}, false, true, 12, 0, {0, 1, 1, 1}},
        {"from inside: nothing faces the eye", {0, 0, 0}, {4, 4, 4}, false, false, 0, 12, {0, 0, 0, 0}},
    };
    Camera* cam = SimpleCamera({0, 0, 0, 1});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cam->orthographic = k.orthographic;
        MeshRenderer* cube = ColouredCube(host->scene(), k.cube);
        cube->sceneObject()->SetLocalScale(k.scale);
        cube->material->doubleSided = k.doubleSided;
        Shot s = Capture();
        EXPECT_EQ(desk->gl().stats().triangles, k.submitted);
        EXPECT_EQ(desk->gl().stats().trianglesFacingAway, k.away);
        if (k.centre.a > 0) {
            EXPECT_LT(Diff(s.At(s.w / 2, s.h / 2), {k.centre.r, k.centre.g, k.centre.b}), 0.02f);
        }
        host->scene().DestroyNow(cube->sceneObject());
    }
}

TEST_F(DesktopWindowTest, RenderTextureShownUprightThroughTheUi) {
    // A camera draws a quad, green in its upper half and blue below, into a texture
    // that a full-screen raw image shows.
    SceneObject* rtCam = host->scene().CreateObject("Icon Camera");
    rtCam->SetPosition({0, 1000, 0});
    auto* cam = rtCam->CreateComponent<Camera>();
    cam->backgroundColor = {0, 0, 0, 1};
    auto tex = std::make_shared<Texture>(64, 64);
    tex->isRenderTarget = true;
    cam->renderTarget = tex;
    SceneObject* q = host->scene().CreateObject("Two colours");
    q->SetPosition({0, 1000, 2});
    auto* r = q->CreateComponent<MeshRenderer>();
    r->material->shader = ShaderKind::Unlit;
    r->mesh->Set({{-3, -3, 0}, {-3, 0, 0}, {3, 0, 0}, {3, -3, 0}, {-3, 0, 0}, {-3, 3, 0}, {3, 3, 0}, {3, 0, 0}},
                 {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, std::vector<Vector2>(8, Vector2(0)));
    r->mesh->SetColors({{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}});

    SceneObject* canvas = host->scene().CreateObject("Canvas");
    canvas->CreateComponent<RectTransform>();
    canvas->CreateComponent<Canvas>();
    SceneObject* img = host->scene().CreateObject("Icon", canvas);
    auto* rt = img->CreateComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeOverAnchors = {0, 0};
    img->CreateComponent<RawImage>()->texture = tex;

    Shot s = Capture(2);
    EXPECT_LT(Diff(s.At(s.w / 2, s.h / 4), {0, 1, 0}), 0.1f) << "top of the texture at the top";
    EXPECT_LT(Diff(s.At(s.w / 2, s.h * 3 / 4), {0, 0, 1}), 0.1f);

    // A draw request: with the camera off, it draws one more time, at the frame's render step.
    rtCam->SetActive(false);
    r->mesh->SetColors(std::vector<Color>(8, Color{1, 0, 0, 1}));
    Shot unchanged = Capture();
    EXPECT_LT(Diff(unchanged.At(unchanged.w / 2, unchanged.h / 4), {0, 1, 0}), 0.1f);
    host->renderer().RequestDraw(*cam);
    EXPECT_TRUE(host->renderer().HasDrawRequest(*cam));
    Shot once = Capture();
    EXPECT_LT(Diff(once.At(once.w / 2, once.h / 4), {1, 0, 0}), 0.1f);
    EXPECT_FALSE(host->renderer().HasDrawRequest(*cam)) << "served once";
    EXPECT_TRUE(tex->drawn);
}

TEST_F(DesktopWindowTest, ADrawRequestKeepsThePictureAfterTheModelGoes) {
    // A menu icon: the camera, switched off, draws its model at the frame's render step,
    // the model goes with that frame's deferred destroys, and the texture keeps the picture.
    SceneObject* rtCam = host->scene().CreateObject("Icon Camera");
    rtCam->SetPosition({0, 1000, 0});
    auto* cam = rtCam->CreateComponent<Camera>();
    cam->backgroundColor = {0, 0, 0, 1};
    auto tex = std::make_shared<Texture>(64, 64);
    tex->isRenderTarget = true;
    cam->renderTarget = tex;
    SimpleCamera({0, 0, 0, 1})->depth = -1;
    SceneObject* canvas = host->scene().CreateObject("Canvas");
    canvas->CreateComponent<RectTransform>();
    canvas->CreateComponent<Canvas>();
    SceneObject* img = host->scene().CreateObject("Icon", canvas);
    auto* rt = img->CreateComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeOverAnchors = {0, 0};
    img->CreateComponent<RawImage>()->texture = tex;
    Capture();  // the window and the UI are up

    rtCam->SetActive(false);
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    for (const Color& c : colours) {
        MeshRenderer* model = Quad(2, c);
        model->sceneObject()->SetPosition({0, 1000, 2});
        ObjectRef<SceneObject> gone(model->sceneObject());
        host->renderer().RequestDraw(*cam);
        host->scene().Destroy(model->sceneObject());
        host->RunFrame();
        EXPECT_FALSE(gone) << "destroyed after the render step";
        Shot s = Capture(0);
        EXPECT_LT(Diff(s.At(s.w / 2, s.h / 2), Rgb(c)), 0.1f) << "the model is in the icon though it is gone";
    }
}

TEST_F(DesktopWindowTest, ChineseTextDrawsEveryGlyph) {
    SimpleCamera({0, 0, 0, 1});
    SceneObject* canvas = host->scene().CreateObject("Canvas");
    canvas->CreateComponent<RectTransform>();
    canvas->CreateComponent<Canvas>();
    SceneObject* label = host->scene().CreateObject("Prompt", canvas);
    auto* rt = label->CreateComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeOverAnchors = {0, 0};
    auto* text = label->CreateComponent<Text>();
    text->text = "您确定要退出游戏吗?";
    text->fontSize = 40;
    text->alignment = TextAlign::MiddleCenter;
    Shot s = Capture();
    UiRenderer& ui = desk->ui();
    EXPECT_EQ(ui.missingGlyphs(), 0);
    EXPECT_TRUE(ui.glyphs().Contains(U'退'));
    EXPECT_GT(s.BrightnessSpread(0, 0.3f, 1, 0.7f), 0.05f) << "ink in the middle band";
    EXPECT_LT(s.BrightnessSpread(0, 0, 1, 0.15f), 0.01f) << "nothing drawn above the text";

    // A character shown for the first time joins the font before it is drawn.
    const int builds = ui.fontBuilds();
    text->text = "频道";
    Capture();
    EXPECT_EQ(ui.missingGlyphs(), 0);
    EXPECT_TRUE(ui.glyphs().Contains(U'频'));
    EXPECT_EQ(ui.fontBuilds(), builds + 1);
    Capture();
    EXPECT_EQ(ui.fontBuilds(), builds + 1) << "no rebuild when nothing new appears";
}

class DesktopScreenshotTest : public DesktopWindowTest {
protected:
    void SetUp() override {
        tmp = std::make_unique<TempDir>();
        screenshotPath = (tmp->path() / "shots" / "last.png").string();
        DesktopWindowTest::SetUp();
    }
    std::unique_ptr<TempDir> tmp;
};

TEST_F(DesktopScreenshotTest, WrittenAtQuit) {
    SimpleCamera({1, 0, 0, 1});
    host->RunFrame();
    EXPECT_FALSE(std::filesystem::exists(screenshotPath));
    host->RequestQuit();
    auto px = PngCodec::Load(screenshotPath);
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(px.width, width);
    EXPECT_EQ(px.height, height);
    EXPECT_EQ(px.rgba[0], 255);
    EXPECT_EQ(px.rgba[1], 0);
}

}  // namespace
}  // namespace emberloft::test
