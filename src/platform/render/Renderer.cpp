#include "platform/render/Renderer.h"

namespace emberloft {
namespace {
class NullRenderer : public Renderer {
public:
    bool IsNull() const override { return true; }
    void Render(Scene&) override {}
};
}  // namespace
std::unique_ptr<Renderer> Renderer::CreateNull() { return std::make_unique<NullRenderer>(); }
}  // namespace emberloft
