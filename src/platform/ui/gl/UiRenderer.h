#pragma once
// Draws the UI widget tree through Dear ImGui's draw lists: every item of the UI
// draw list (images, raw images, texts) in order, clipped to its mask, rotated and
// tinted as the list says. Text uses one CJK font (WenQuanYi Micro Hei) baked at two
// sizes with only the glyphs the game shows: before each frame the texts about to be
// drawn are scanned and the font is rebuilt when new characters appear.
//
// Per frame: Prepare in the frame's UI layout step (before ImGui::NewFrame), Draw at
// the render step (inside the ImGui frame).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/GlyphSet.h"
#include "platform/ui/UiDrawList.h"

struct ImFont;
struct ImDrawList;

namespace emberloft {

class GlRenderer;
class Scene;
class Text;

class UiRenderer {
public:
    explicit UiRenderer(GlRenderer& gl);
    ~UiRenderer();

    /// Loads the font file (must be called with an ImGui context); false when it can't be read.
    bool LoadFont(const std::filesystem::path& file);
    static std::filesystem::path DefaultFontPath();

    /// Builds this frame's draw list and makes sure the font has its characters.
    void Prepare(Scene& scene, const Vector2& screenSize);
    /// Draws the prepared items into the ImGui background draw list; reads them only.
    void Draw() const;

    const GlyphSet& glyphs() const { return glyphs_; }
    int fontBuilds() const { return fontBuilds_; }
    double lastFontBuildMs() const { return lastBuildMs_; }
    /// Characters drawn this frame that the font did not have (shown as replacement marks).
    int missingGlyphs() const { return missing_; }
    std::size_t itemsDrawn() const { return items_.size(); }
    /// Drawn graphics that belong to an interactable widget (buttons, toggles, fields...).
    int interactiveItems() const { return interactive_; }

    /// Lines of a text wrapped at maxWidth (≤ 0: only at line feeds), as byte ranges,
    /// measured with the UI font at fontSize pixels. Public for measuring.
    struct Line {
        std::size_t begin = 0, end = 0;
        float width = 0;
    };
    std::vector<Line> LayoutText(const std::string& text, float fontSize, float maxWidth) const;

private:
    void RebuildFont();
    ImFont* FontFor(float pixels) const;
    void DrawImage(ImDrawList* dl, const UiDrawItem& item) const;
    void DrawText(ImDrawList* dl, const UiDrawItem& item, const Text& t) const;

    GlRenderer& gl_;
    std::filesystem::path fontPath_;
    std::vector<std::uint8_t> fontData_;
    GlyphSet glyphs_;
    std::vector<std::uint16_t> ranges_;
    ImFont* small_ = nullptr;
    ImFont* large_ = nullptr;
    bool dirty_ = true;
    int fontBuilds_ = 0;
    double lastBuildMs_ = 0;
    int missing_ = 0;
    int interactive_ = 0;
    std::vector<UiDrawItem> items_;
};

}  // namespace emberloft
