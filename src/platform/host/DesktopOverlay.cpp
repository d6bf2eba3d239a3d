// The desktop host's ImGui frame: the UI's draw list as laid out in the frame (the
// game's crosshair and touch controls are part of it), then the F3 overlay of frame
// time, draw calls and uploads with the game's own debug facts, and the note of where
// an F2 picture went. Drawing only; nothing here changes what the game sees.
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/host/DesktopHostImpl.h"
#include "platform/ui/GlyphSet.h"
#include "platform/ui/gl/UiRenderer.h"

namespace emberloft {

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
        std::string text = buf;
        if (std::string facts = DebugFacts(); !facts.empty()) text += "\n" + facts;
        ImVec2 ts = ImGui::CalcTextSize(text.c_str());
        fg->AddRectFilled(ImVec2(6, 6), ImVec2(18 + ts.x, 18 + ts.y), IM_COL32(0, 0, 0, 160), 4.0f);
        fg->AddText(ImVec2(12, 12), IM_COL32(255, 255, 255, 255), text.c_str());
    }
    if (!m.notice.empty() && DesktopClock::now() < m.noticeUntil) {
        ImVec2 ts = ImGui::CalcTextSize(m.notice.c_str());
        const ImVec2 at(12, screen.y - 18 - ts.y);
        fg->AddRectFilled(ImVec2(at.x - 6, at.y - 6), ImVec2(at.x + ts.x + 6, at.y + ts.y + 6), IM_COL32(0, 0, 0, 160), 4.0f);
        fg->AddText(at, IM_COL32(255, 255, 255, 255), m.notice.c_str());
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace emberloft
