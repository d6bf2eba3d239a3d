/*
 * Keeps the queue of one-off camera draws and supplies a back end that draws nothing. RequestDraw
 * queues a camera once, with the texture it has at that moment, and CompleteDrawRequests, called
 * after the render step, marks those textures drawn and empties the queue.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Texture.h"

namespace emberloft {
namespace {
class NullRenderer : public Renderer {
public:
    bool IsNull() const override { return true; }
    void Render(const Scene&) override {}
};
}  // namespace

std::unique_ptr<Renderer> Renderer::CreateNull() { return std::make_unique<NullRenderer>(); }

void Renderer::RequestDraw(Camera& camera) {
    if (!camera.renderTarget || HasDrawRequest(camera)) return;
    // Sharing ownership keeps the texture alive until the queue is emptied.
    requests_.push_back({ObjectRef<Camera>(&camera), camera.renderTarget});
}

bool Renderer::HasDrawRequest(const Camera& camera) const {
    return std::any_of(requests_.begin(), requests_.end(), [&](const DrawRequest& r) { return r.camera.Get() == &camera; });
}

void Renderer::CompleteDrawRequests() {
    // A camera gone before the render drew nothing: its texture stays as it was.
    for (DrawRequest& r : requests_)
        if (r.target && r.camera) r.target->drawn = true;
    requests_.clear();
}

}  // namespace emberloft
