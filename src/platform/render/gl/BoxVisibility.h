#pragma once
// Which of a list of boxes would show any sample over the depth drawn so far: each box
// is drawn (the sides facing the eye, no colour, no depth written) inside an occlusion
// query, and the answers are waited for once. The eye must be outside every box, and
// the near plane must not cut any. A mesh inside a box that shows nothing would show
// nothing either, so leaving it out keeps the picture: the software rasteriser spent
// most of the frame on the faces of chunks hidden behind the nearest ones. Needs a
// current GL context.
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace emberloft {

class GlProgram;

struct Box {
    Vector3 min{0}, max{0};
};

class BoxVisibility {
public:
    BoxVisibility();
    ~BoxVisibility();
    BoxVisibility(const BoxVisibility&) = delete;
    BoxVisibility& operator=(const BoxVisibility&) = delete;
    bool ok() const { return ok_; }

    /// shown[i] tells whether box i shows a sample against the bound framebuffer's depth,
    /// in the depth range set now. Leaves depth testing and back-face culling on (front
    /// faces clockwise), blending off, colour writes on, and no program or vertex array bound.
    void Test(const Matrix4& viewProj, const std::vector<Box>& boxes, std::vector<bool>& shown);

private:
    bool ok_ = false;
    std::unique_ptr<GlProgram> program_;
    unsigned vao_ = 0, vbo_ = 0;
    std::vector<unsigned> queries_;
    std::vector<float> corners_;
};

}  // namespace emberloft
