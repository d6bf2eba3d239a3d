/*
 * Draws the widget tree through Dear ImGui's background draw list. Prepare has to run first: it
 * collects the glyphs that the scene's texts need, rebuilds the font atlas if something changed
 * and builds the list of draw items, which Draw then paints. LayoutText breaks lines both for
 * measuring and for drawing, so layout and screen follow the same rules. The items point at the
 * scene's graphics, which must therefore stay alive from Prepare until Draw is done.
 */
#include "platform/ui/gl/UiRenderer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <chrono>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/store/Files.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSprites.h"
#include "platform/ui/Utf8.h"

namespace emberloft {

namespace {
// Pixel sizes at which the two atlas fonts are rasterised; other text sizes are scaled from one of
// them.
constexpr float kSmallPx = 22.0f, kLargePx = 44.0f;
// Line height as a multiple of the font size (the UI's layout assumes the same).
constexpr float kLineHeight = 1.2f;

ImVec2 V(const Vector2& v) { return {v.x, v.y}; }
ImU32 Col(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
Vector2 Lerp2(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
bool IsWide(char32_t c) { return c >= 0x2E80; }  // CJK and later: a line may break before any of them
}  // namespace

// Makes this renderer the measurer for texts. The lambda captures this, so the destructor has to
// take it out again, and the object must stay at its address.
UiRenderer::UiRenderer(GlRenderer& gl) : gl_(gl) {
    Text::SetMeasureFunction([this](const Text& t, float maxWidth) {
        const float size = static_cast<float>(t.fontSize);
        // A width of 0 tells LayoutText not to wrap.
        auto lines = LayoutText(t.text, size, t.wrap ? maxWidth : 0.0f);
        float w = 0;
        for (auto& l : lines) w = std::max(w, l.width);
        // Three lines at size 20 with lineSpacing 1 measure 3 * 20 * 1 * 1.2 = 72 high.
        return Vector2(w, static_cast<float>(lines.size()) * size * t.lineSpacing * kLineHeight);
    });
}

UiRenderer::~UiRenderer() { Text::SetMeasureFunction(nullptr); }

std::filesystem::path UiRenderer::DefaultFontPath() { return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; }

bool UiRenderer::LoadFont(const std::filesystem::path& file) {
    auto bytes = Files::ReadBytes(file);
    // Nothing has been changed at this point, so after a failed read the font loaded earlier stays
    // in use.
    if (!bytes || bytes->size() < 1024) {
        Log::Warning("UiRenderer: cannot read the UI font " + file.string() + "; texts fall back to ImGui's own font");
        return false;
    }
    fontPath_ = file;
    fontData_ = std::move(*bytes);
    dirty_ = true;
    RebuildFont();
    return small_ != nullptr;
}

// Rebuilds the atlas from the loaded font bytes and the glyphs collected so far, then uploads it.
// It needs a current OpenGL context, and ImFont pointers taken before the call are dead
// afterwards.
void UiRenderer::RebuildFont() {
    auto t0 = std::chrono::steady_clock::now();
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    small_ = large_ = nullptr;
    // Held in a member because ImGui keeps a pointer to the ranges until the atlas is built.
    ranges_ = glyphs_.Ranges();
    // The 16-bit range values are handed over as ImWchar, so an ImGui configured with 32-bit
    // characters must fail to compile here.
    static_assert(sizeof(ImWchar) == sizeof(std::uint16_t));
    if (!fontData_.empty()) {
        ImFontConfig cfg;
        // The bytes belong to fontData_. The atlas must not free them, since both fonts and each
        // later rebuild read the same buffer.
        cfg.FontDataOwnedByAtlas = false;
        cfg.OversampleH = 2;
        cfg.OversampleV = 1;
        auto* data = fontData_.data();
        const int size = static_cast<int>(fontData_.size());
        const auto* r = reinterpret_cast<const ImWchar*>(ranges_.data());
        small_ = io.Fonts->AddFontFromMemoryTTF(data, size, kSmallPx, &cfg, r);
        large_ = io.Fonts->AddFontFromMemoryTTF(data, size, kLargePx, &cfg, r);
    }
    // Without a usable font file both sizes share ImGui's default font, so FontFor still has
    // something to return.
    if (!small_) small_ = large_ = io.Fonts->AddFontDefault();
    io.Fonts->Build();
    // The texture on the GPU still shows the old atlas; without a new upload the new glyph
    // coordinates would pick out wrong pixels.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    dirty_ = false;
    ++fontBuilds_;
    lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The switch lies at 22 * 1.4 = 30.8 px: size 30 is enlarged from the small font, size 31 is
// reduced from the large one.
ImFont* UiRenderer::FontFor(float px) const { return px > kSmallPx * 1.4f && large_ ? large_ : small_; }

// Breaks text greedily in one pass. A Line holds a byte range into the text and its width at
// fontSize. With maxWidth 0 only newlines break, and empty text still yields one empty line.
std::vector<UiRenderer::Line> UiRenderer::LayoutText(const std::string& text, float fontSize, float maxWidth) const {
    std::vector<Line> lines;
    ImFont* font = FontFor(fontSize);
    // Advances are stored for the font's own pixel size: text of size 33 set in the 44 px font
    // uses k = 0.75.
    const float k = font ? fontSize / font->FontSize : 0.0f;
    auto advance = [&](char32_t c) {
        if (!font) return fontSize * (c < 0x80 ? 0.5f : 1.0f);
        // Characters above 0xFFFF do not fit ImWchar and are measured as U+FFFD.
        return font->GetCharAdvance(static_cast<ImWchar>(c <= 0xFFFF ? c : 0xFFFD)) * k;
    };
    std::string_view s = text;
    Line cur;
    std::size_t lastBreak = std::string::npos;  // byte index after a space, or before a wide char
    float widthAtBreak = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t at = i;
        char32_t c = Utf8::Next(s, i);
        if (c == U'\n') {
            cur.end = at;
            lines.push_back(cur);
            cur = Line{i, i, 0};
            lastBreak = std::string::npos;
            continue;
        }
        if (c == U'\r') continue;
        float w = advance(c);
        // The first character of a line is no break opportunity, as breaking there would leave an
        // empty line.
        if (IsWide(c) && at > cur.begin) {
            lastBreak = at;
            widthAtBreak = cur.width;
        }
        // A space never forces a break; it may hang over the edge and is trimmed at the end. A
        // character wider than maxWidth still gets a line to itself, because the first character
        // on a line is always accepted.
        if (maxWidth > 0 && cur.width + w > maxWidth && at > cur.begin && c != U' ') {
            if (lastBreak != std::string::npos && lastBreak > cur.begin) {
                // Break at the last opportunity; the rest of the word starts the next line.
                Line done{cur.begin, lastBreak, widthAtBreak};
                // With characters 10 wide and maxWidth 45, "ab cd" overflows at d: the finished
                // line is bytes 0 to 3 with width 30, and rest = 40 - 30 = 10 is the c that moves
                // down. The d is added after this block.
                float rest = cur.width - widthAtBreak;
                std::size_t restBegin = lastBreak;
                // Spaces at the break are dropped from the new line.
                while (restBegin < at && s[restBegin] == ' ') {
                    rest -= advance(U' ');
                    ++restBegin;
                }
                lines.push_back(done);
                cur = Line{restBegin, at, std::max(0.0f, rest)};
            } else {
                // No opportunity on this line, so a long word is cut just before the character
                // that did not fit.
                cur.end = at;
                lines.push_back(cur);
                cur = Line{at, at, 0};
            }
            lastBreak = std::string::npos;
        }
        cur.width += w;
        cur.end = i;
        if (c == U' ') {
            lastBreak = i;
            widthAtBreak = cur.width;
        }
    }
    // The last line is pushed even when empty, so a text ending in a newline gets an extra blank
    // line.
    cur.end = s.size() >= cur.begin ? s.size() : cur.begin;
    lines.push_back(cur);
    // Trailing spaces don't count towards a line's width (alignment).
    for (auto& l : lines) {
        while (l.end > l.begin && s[l.end - 1] == ' ') {
            --l.end;
            l.width = std::max(0.0f, l.width - advance(U' '));
        }
    }
    return lines;
}

void UiRenderer::Prepare(Scene& scene, const Vector2& screenSize) {
    // Glyphs first: the layout below measures texts with the font.
    for (Text* t : scene.FindComponentsInScene<Text>())
        if (t->isSwitchedOn() && glyphs_.Add(t->text)) dirty_ = true;
    // Glyphs of all texts are gathered before this, so many new characters in one frame cost a
    // single atlas build.
    if (dirty_) RebuildFont();
    items_ = UiDrawList::Build(scene, screenSize);
    missing_ = 0;
    interactive_ = 0;
    for (const auto& it : items_)
        if (Selectable* s = UiDrawList::SelectableTinting(*it.graphic); s && s->IsInteractable()) ++interactive_;
    for (const auto& it : items_)
        if (auto* t = dynamic_cast<Text*>(it.graphic)) {
            std::string_view s = t->text;
            for (std::size_t i = 0; i < s.size();) {
                char32_t c = Utf8::Next(s, i);
                // Counts each occurrence the font has no glyph for, leaving out spaces and control
                // characters. Anything above 0xFFFF counts as missing, since it cannot be looked
                // up as an ImWchar.
                if (c > 0x20 && small_ && (c > 0xFFFF || !small_->FindGlyphNoFallback(static_cast<ImWchar>(c)))) ++missing_;
            }
        }
}

void UiRenderer::Draw() const {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // Painted in list order, so later items cover earlier ones.
    for (const auto& item : items_) {
        if (item.clip.Empty()) continue;
        // The last argument intersects this clip with the one already on ImGui's stack.
        dl->PushClipRect(ImVec2(item.clip.x, item.clip.y), ImVec2(item.clip.xMax(), item.clip.yMax()), true);
        if (auto* t = dynamic_cast<Text*>(item.graphic)) DrawText(dl, item, *t);
        else DrawImage(dl, item);
        dl->PopClipRect();
    }
}

void UiRenderer::DrawImage(ImDrawList* dl, const UiDrawItem& item) const {
    std::shared_ptr<Texture> tex;
    UiRect uv{0, 0, 1, 1};
    const Image* img = dynamic_cast<const Image*>(item.graphic);
    if (img) {
        if (!img->sprite.empty()) {
            // An unregistered name leaves tex null, and the shape is then filled with the plain
            // colour.
            if (const UiSprite* sp = UiSprites::Find(img->sprite)) {
                tex = sp->texture;
                uv = sp->uvRect;
            }
        } else {
            tex = img->texture;
            uv = img->uvRect;
        }
    } else if (auto* raw = dynamic_cast<const RawImage*>(item.graphic)) {
        tex = raw->texture;
        uv = raw->uvRect;
    } else {
        return;
    }
    const ImU32 col = Col(item.color);
    if ((col & IM_COL32_A_MASK) == 0) return;
    // Corners: bottom-left, top-left, top-right, bottom-right.
    Vector2 c[4] = {item.quad.corners[0], item.quad.corners[1], item.quad.corners[2], item.quad.corners[3]};
    if (img && img->keepAspect && tex && tex->height() > 0) {
        // Width over height of the shown texture region. A 200x100 texture on a 100x100 widget has
        // want = 2, so sy = (100 / 2) / 100 = 0.5 and the picture becomes 100x50 around the same
        // centre.
        float want = (uv.width * static_cast<float>(tex->width())) / std::max(1e-6f, uv.height * static_cast<float>(tex->height()));
        float w = glm::length(c[3] - c[0]), h = glm::length(c[1] - c[0]);
        if (w > 0 && h > 0) {
            Vector2 mid = (c[0] + c[2]) * 0.5f;
            float sx = 1, sy = 1;
            if (w / h > want) sx = want * h / w;
            else sy = (w / want) / h;
            for (auto& p : c) p = mid + Vector2((p - mid).x * sx, (p - mid).y * sy);
        }
    }
    // Texture coordinates at the four corners (v up). Uploaded images keep row 0 at t = 0.
    const bool flip = !(tex && tex->isRenderTarget);
    // Maps a position in the widget (0..1, v up) to a texture coordinate inside uv. With uv {0, 0,
    // 1, 0.5} and flip, v = 0 gives t = 1 and v = 1 gives t = 0.5.
    auto T = [&](float u, float v) { return ImVec2(uv.x + uv.width * u, flip ? 1.0f - (uv.y + uv.height * v) : uv.y + uv.height * v); };
    ImTextureID id = tex ? reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(gl_.TextureHandle(tex))) : nullptr;

    float fill = img && img->type == Image::Type::Filled ? Math::ClampUnit(img->fillAmount) : 1.0f;
    if (fill <= 0) return;
    const float scale = item.scale;
    // True when the left edge is vertical and the top edge horizontal to within 0.01 px. ImGui's
    // rounded rectangles cannot be rotated, so other quads are drawn without rounding.
    const bool axisAligned = std::fabs(c[0].x - c[1].x) < 0.01f && std::fabs(c[1].y - c[2].y) < 0.01f;

    if (img && img->type == Image::Type::Filled && img->fillMethod == Image::FillMethod::Circular && fill < 1.0f) {
        // Clockwise from the top: a fan from the centre over the rectangle's outline.
        Vector2 mid = (c[0] + c[2]) * 0.5f;
        // About 48 triangles for a full turn: fill 0.5 gives 24.
        const int steps = std::max(2, static_cast<int>(fill * 48.0f));
        auto pointAt = [&](float a) {  // a: 0..1 turns, 0 at the top, clockwise
            float ang = a * 6.2831853f;
            Vector2 d{std::sin(ang), std::cos(ang)};  // (x right, y up) in the widget
            // Dividing by the larger component pushes the circle point out to the square: an
            // eighth of a turn, (0.707, 0.707), becomes (1, 1), which is the top-right corner.
            float m = std::max(std::fabs(d.x), std::fabs(d.y));
            d /= m;  // onto the square's edge
            Vector2 u = Vector2(0.5f + d.x * 0.5f, 0.5f + d.y * 0.5f);
            Vector2 p = Lerp2(Lerp2(c[0], c[3], u.x), Lerp2(c[1], c[2], u.x), u.y);
            return std::pair<Vector2, Vector2>(p, u);
        };
        if (id) dl->PushTextureID(id);
        // Untextured triangles sample the atlas's white pixel, so the colour comes through
        // unchanged.
        const ImVec2 whiteUv = ImGui::GetIO().Fonts->TexUvWhitePixel;
        // The reserved counts must match what the loop writes: three vertices and three indices
        // per step.
        dl->PrimReserve(steps * 3, steps * 3);
        for (int i = 0; i < steps; ++i) {
            auto a = pointAt(fill * static_cast<float>(i) / static_cast<float>(steps));
            auto b = pointAt(fill * static_cast<float>(i + 1) / static_cast<float>(steps));
            dl->PrimVtx(V(mid), id ? T(0.5f, 0.5f) : whiteUv, col);
            dl->PrimVtx(V(a.first), id ? T(a.second.x, a.second.y) : whiteUv, col);
            dl->PrimVtx(V(b.first), id ? T(b.second.x, b.second.y) : whiteUv, col);
        }
        if (id) dl->PopTextureID();
        // Leaves before the rounding and outline code, so a partly filled circular image shows
        // neither.
        return;
    }
    float u1 = 1, v1 = 1;
    if (img && img->type == Image::Type::Filled && fill < 1.0f) {
        if (img->fillMethod == Image::FillMethod::Horizontal) {
            // Pulls the right edge towards the left one. Shrinking u1 along with it crops the
            // texture instead of squeezing it: fill 0.25 shows the left quarter.
            c[2] = Lerp2(c[1], c[2], fill);
            c[3] = Lerp2(c[0], c[3], fill);
            u1 = fill;
        } else {
            // The vertical case grows from the bottom edge, with v1 cropping the texture the same
            // way.
            c[1] = Lerp2(c[0], c[1], fill);
            c[2] = Lerp2(c[3], c[2], fill);
            v1 = fill;
        }
    }
    const float radius = img ? img->cornerRadius * scale : 0.0f;
    if (img && img->outlineOnly) {
        // Nothing inside: the outline below is the whole image.
    } else if (axisAligned && radius > 0.5f) {
        // Opposite corners are sorted because screen y runs down and a mirrored widget swaps its
        // sides.
        ImVec2 lo(std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y)), hi(std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y));
        if (id) dl->AddImageRounded(id, lo, hi, T(0, v1), T(u1, 0), col, radius);
        else dl->AddRectFilled(lo, hi, col, radius);
    } else if (id) {
        dl->AddImageQuad(id, V(c[1]), V(c[2]), V(c[3]), V(c[0]), T(0, v1), T(u1, v1), T(u1, 0), T(0, 0), col);
    } else {
        dl->AddQuadFilled(V(c[1]), V(c[2]), V(c[3]), V(c[0]), col);
    }
    if (img && img->outlineWidth > 0) {
        const float w = img->outlineWidth * scale;
        // The outline keeps its own colour but takes over the item's alpha, so it fades with the
        // widget.
        const ImU32 oc = Col(img->outlineColor * Color{1, 1, 1, item.color.a});
        if (axisAligned) {
            // ImGui centres a stroke on its path. Moving the path in by half the width keeps it
            // inside the rectangle: a 4 px outline moves in by 2 px, and the corner radius shrinks
            // by as much.
            ImVec2 lo(std::min(c[0].x, c[2].x) + w * 0.5f, std::min(c[0].y, c[2].y) + w * 0.5f);
            ImVec2 hi(std::max(c[0].x, c[2].x) - w * 0.5f, std::max(c[0].y, c[2].y) - w * 0.5f);
            dl->AddRect(lo, hi, oc, std::max(0.0f, radius - w * 0.5f), 0, w);
        } else {
            dl->AddQuad(V(c[1]), V(c[2]), V(c[3]), V(c[0]), oc, w);
        }
    }
}

void UiRenderer::DrawText(ImDrawList* dl, const UiDrawItem& item, const Text& t) const {
    if (t.text.empty()) return;
    const ImU32 col = Col(item.color);
    if ((col & IM_COL32_A_MASK) == 0) return;
    const float px = static_cast<float>(t.fontSize) * item.scale;
    if (px < 1.0f) return;
    ImFont* font = FontFor(px);
    const Vector2 bl = item.quad.corners[0], tl = item.quad.corners[1], tr = item.quad.corners[2];
    const float width = glm::length(tr - tl), height = glm::length(tl - bl);
    // Works in screen pixels: px includes the item's scale and width is measured on the scaled
    // quad.
    auto lines = LayoutText(t.text, px, t.wrap ? width : 0.0f);
    const float lineH = px * t.lineSpacing * kLineHeight;
    const float total = lineH * static_cast<float>(lines.size());
    const float hf = HorizontalFraction(t.alignment), vf = VerticalFraction(t.alignment);
    // vf is 1 at the top: the block's top edge sits (1 - vf) of the spare height down.
    float y = (height - total) * (1.0f - vf);
    const ImU32 shadow = Col(t.shadowColor * Color{1, 1, 1, item.color.a});
    const float off = std::max(1.0f, px * 0.06f);
    const char* base = t.text.c_str();
    for (const auto& l : lines) {
        float x = (width - l.width) * hf;
        // Glyphs sit centred in their line box.
        Vector2 p = tl + Vector2(x, y + (lineH - px) * 0.5f);
        // Whole pixels keep the glyph edges sharp.
        ImVec2 at(std::round(p.x), std::round(p.y));
        // The shadow goes first so that the text covers it.
        if (t.shadow) dl->AddText(font, px, ImVec2(at.x + off, at.y + off), shadow, base + l.begin, base + l.end);
        dl->AddText(font, px, at, col, base + l.begin, base + l.end);
        // Bold is a second copy shifted right by px / 24, at least one pixel; line widths do not
        // include that shift.
        if (t.bold) dl->AddText(font, px, ImVec2(at.x + std::max(1.0f, px / 24.0f), at.y), col, base + l.begin, base + l.end);
        y += lineH;
    }
}

}  // namespace emberloft
