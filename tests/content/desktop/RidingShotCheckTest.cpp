// The picture from the saddle of a pink dragon in flight, breathing fire
// (tests/scripts/window_ride.sh): the middle of the view shows the world, not the
// dragon; the dragon shows below it, so the rider is on it; the breath's flames show
// around the middle. The check itself is tried first on small drawn pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/store/PngCodec.h"
#include "support/PixelProbe.h"

namespace emberloft::test {
namespace {

// The pink dragon's body, belly and horns, lit or in shade (the hue survives shading
// and the dark hint panel): red well above green, blue above green but below red.
bool DragonPink(const Vector3& c) { return c.x > 0.15f && c.x > 1.3f * c.y && c.z > 1.1f * c.y && c.z < c.x; }

// Flames drawn additively over sky or ground: red saturated, green high, and warmer
// than white (clouds, text and sand are not this bright or not this red).
bool Flame(const Vector3& c) { return c.x > 0.98f && c.y > 0.78f && c.x > c.z + 0.015f; }

template <class Test>
float Share(const Shot& s, float x0, float y0, float x1, float y1, Test test) {
    const PixelRect r = s.Fractions(x0, y0, x1, y1);
    int hits = 0, total = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            ++total;
            if (test(s.At(x, y))) ++hits;
        }
    return total ? static_cast<float>(hits) / static_cast<float>(total) : 0.0f;
}

// What is wrong with a picture from the saddle, one line each; empty when it is right.
std::vector<std::string> SaddleViewFaults(const Shot& s) {
    std::vector<std::string> faults;
    // The middle: where the rider looks and aims.
    if (const float m = Share(s, 0.35f, 0.3f, 0.65f, 0.6f, DragonPink); m > 0.01f)
        faults.push_back("the dragon covers " + std::to_string(m) + " of the middle");
    // Below the middle, above the hot bar: the neck and head the rider sits behind.
    if (const float b = Share(s, 0.3f, 0.68f, 0.7f, 0.84f, DragonPink); b < 0.1f)
        faults.push_back("the dragon covers only " + std::to_string(b) + " below the middle");
    if (const float f = Share(s, 0.3f, 0.1f, 0.7f, 0.6f, Flame); f < 0.015f)
        faults.push_back("flames cover only " + std::to_string(f) + " around the middle");
    return faults;
}

// A drawn picture: sky, ground below the horizon, and rectangles painted over it.
struct Paint {
    float x0, y0, x1, y1;
    Vector3 colour;
};
Shot Drawn(const std::vector<Paint>& paints) {
    Shot s;
    s.w = 96;
    s.h = 54;
    s.px.resize(static_cast<std::size_t>(s.w * s.h * 4));
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const float fx = (static_cast<float>(x) + 0.5f) / static_cast<float>(s.w);
            const float fy = (static_cast<float>(y) + 0.5f) / static_cast<float>(s.h);
            Vector3 c = fy < 0.55f ? Vector3(0.5f, 0.68f, 0.95f) : Vector3(0.3f, 0.55f, 0.22f);
            for (const Paint& p : paints)
                if (fx >= p.x0 && fx < p.x1 && fy >= p.y0 && fy < p.y1) c = p.colour;
            std::uint8_t* o = &s.px[static_cast<std::size_t>((y * s.w + x) * 4)];
            o[0] = static_cast<std::uint8_t>(c.x * 255.0f);
            o[1] = static_cast<std::uint8_t>(c.y * 255.0f);
            o[2] = static_cast<std::uint8_t>(c.z * 255.0f);
            o[3] = 255;
        }
    return s;
}

const Vector3 kPink{0.92f, 0.35f, 0.63f}, kShadedPink{0.5f, 0.19f, 0.34f}, kFlame{1.0f, 0.8f, 0.35f};
const Vector3 kWhiteCloud{0.92f, 0.93f, 0.95f}, kWhiteText{1, 1, 1}, kSand{0.86f, 0.8f, 0.62f};

TEST(RidingShotCheck, FindsWhatIsWrongInDrawnPictures) {
    const Paint head{0.35f, 0.66f, 0.65f, 1.0f, kPink}, shade{0.3f, 0.8f, 0.7f, 1.0f, kShadedPink};
    const Paint breath{0.42f, 0.2f, 0.58f, 0.55f, kFlame};
    struct Case {
        const char* what;
        std::vector<Paint> paints;
        std::vector<std::string> faultStarts;
    };
    const Case cases[] = {
        {"head below, flames in the middle", {head, shade, breath}, {}},
        {"the neck up through the middle", {head, breath, {0.4f, 0.25f, 0.6f, 0.7f, kPink}}, {"the dragon covers"}},
        {"shaded neck in the middle", {head, breath, {0.45f, 0.3f, 0.55f, 0.6f, kShadedPink}}, {"the dragon covers"}},
        {"no breath", {head, shade}, {"flames cover only"}},
        {"white cloud, not flames", {head, {0.42f, 0.2f, 0.58f, 0.55f, kWhiteCloud}}, {"flames cover only"}},
        {"white text, not flames", {head, {0.42f, 0.2f, 0.58f, 0.55f, kWhiteText}}, {"flames cover only"}},
        {"no dragon under the rider", {breath}, {"the dragon covers only"}},
        {"sand is not flame, no dragon", {{0.3f, 0.1f, 0.7f, 0.6f, kSand}}, {"the dragon covers only", "flames cover only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> faults = SaddleViewFaults(Drawn(c.paints));
        ASSERT_EQ(faults.size(), c.faultStarts.size()) << (faults.empty() ? std::string() : faults.front());
        for (std::size_t i = 0; i < faults.size(); ++i) EXPECT_EQ(faults[i].rfind(c.faultStarts[i], 0), 0u) << faults[i];
    }
}

TEST(RidingShotCheck, TheSaddleViewShowsTheWorldAndTheBreath) {
    const char* file = std::getenv("EMBERLOFT_CHECK_RIDING");
    if (!file) GTEST_SKIP() << "no screenshot named in EMBERLOFT_CHECK_RIDING";
    PngCodec::Pixels image = PngCodec::Load(file);
    ASSERT_FALSE(image.empty()) << file << " is missing or not an image";
    const Shot s{image.width, image.height, std::move(image.rgba)};
    for (const std::string& f : SaddleViewFaults(s)) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace emberloft::test
