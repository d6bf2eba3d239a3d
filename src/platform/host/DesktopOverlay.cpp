// The desktop host's ImGui frame: the UI's draw list as laid out in the frame, then the
// F3 overlay of frame time, draw calls and uploads. Drawing only; nothing here changes
// what the game sees.
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "platform/host/DesktopHostImpl.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/GlyphSet.h"
#include "platform/ui/gl/UiRenderer.h"

namespace emberloft {

namespace {
ImVec2 V2(const Vector2& v) { return {v.x, v.y}; }
}  // namespace

void DesktopHost::DrawOverlay() {
    const Impl& m = *impl_;
    const Vector2 screen = m.drawnScreen;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(screen.x, screen.y);
    io.DeltaTime = std::max(m.lastDt, 1e-4f);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    m.ui->Draw();

    ImDrawList* fg = ImGui::GetForegroundDrawList();
    if (m.captured) {
        // Crosshair: the aim is the centre of the screen.
        ImVec2 c(std::round(screen.x * 0.5f), std::round(screen.y * 0.5f));
        const float r = std::max(6.0f, screen.y * 0.012f);
        for (int pass = 0; pass < 2; ++pass) {
            ImU32 col = pass == 0 ? IM_COL32(0, 0, 0, 140) : IM_COL32(255, 255, 255, 230);
            float th = pass == 0 ? 4.0f : 2.0f;
            fg->AddLine(ImVec2(c.x - r, c.y), ImVec2(c.x + r, c.y), col, th);
            fg->AddLine(ImVec2(c.x, c.y - r), ImVec2(c.x, c.y + r), col, th);
        }
    }
    if (m.touch->visible()) {
        for (const auto& w : m.touch->widgets()) {
            ImU32 fill = w.pressed ? IM_COL32(255, 255, 255, 110) : IM_COL32(255, 255, 255, 55);
            fg->AddCircleFilled(V2(w.center), w.radius, fill, 40);
            fg->AddCircle(V2(w.center), w.radius, IM_COL32(255, 255, 255, 160), 40, 2.0f);
            if (!w.label.empty()) {
                // The label fits inside its circle whatever the screen size.
                ImFont* font = ImGui::GetFont();
                float size = w.radius * 0.6f;
                ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, w.label.c_str());
                if (ts.x > w.radius * 1.6f) {
                    size *= w.radius * 1.6f / ts.x;
                    ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, w.label.c_str());
                }
                fg->AddText(font, size, ImVec2(w.center.x - ts.x * 0.5f, w.center.y - ts.y * 0.5f),
                            IM_COL32(255, 255, 255, 230), w.label.c_str());
            }
        }
        const auto& pad = m.touch->widgets().front();
        fg->AddCircleFilled(V2(m.touch->padKnob()), pad.radius * 0.4f, IM_COL32(255, 255, 255, 150), 32);
    }
    if (m.overlay) {
        char buf[512];
        const float fps = m.stats.lastFrameMs > 0 ? 1000.0f / m.stats.lastFrameMs : 0.0f;
        std::snprintf(buf, sizeof buf,
                      "%.0f fps  %.2f ms frame  %.2f ms render\n%d draw calls  %lld triangles\n"
                      "%lld bytes uploaded  (last mesh %lld)\nUI: %zu items, %zu glyphs, %d font builds (%.1f ms)%s",
                      static_cast<double>(fps), static_cast<double>(m.stats.lastFrameMs),
                      static_cast<double>(m.stats.lastRenderMs), m.stats.drawCalls,
                      static_cast<long long>(m.stats.triangles), static_cast<long long>(m.stats.bytesUploaded),
                      static_cast<long long>(m.stats.lastMeshUploadBytes), m.ui->itemsDrawn(), m.ui->glyphs().size(),
                      m.ui->fontBuilds(), m.ui->lastFontBuildMs(), m.vsync ? "  vsync" : "");
        ImVec2 ts = ImGui::CalcTextSize(buf);
        fg->AddRectFilled(ImVec2(6, 6), ImVec2(18 + ts.x, 18 + ts.y), IM_COL32(0, 0, 0, 160), 4.0f);
        fg->AddText(ImVec2(12, 12), IM_COL32(255, 255, 255, 255), buf);
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace emberloft
