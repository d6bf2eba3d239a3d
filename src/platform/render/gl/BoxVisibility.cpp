/*
 * Asks the GPU which boxes would show anything over the depth already in the framebuffer. The
 * constructor builds a minimal shader and a vertex array; Test writes 36 corners per box into one
 * buffer, draws each box inside its own occlusion query, then reads the answers into shown. Query
 * names are kept between calls and only grow in number. When the shader does not build, every box
 * is reported as shown, so a caller leaves nothing out.
 */
#include "platform/render/gl/BoxVisibility.h"

#include <epoxy/gl.h>

#include <array>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/render/gl/GlProgram.h"

namespace emberloft {

namespace {
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); }
)";
const char* kFragment = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";
// The 12 triangles of a box, as corner numbers (bit 0: x max, bit 1: y max, bit 2: z max).
constexpr int kCorners[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                              2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
Vector3 Corner(int c) { return Vector3((c & 1) ? 1.0f : 0.0f, (c & 2) ? 1.0f : 0.0f, (c & 4) ? 1.0f : 0.0f); }
// The same triangles each turned to face out of the box (clockwise seen from outside,
// as the renderer's front faces are), so only the near sides need drawing.
std::array<int, 36> OutwardCorners() {
    std::array<int, 36> out{};
    for (std::size_t t = 0; t < 36; t += 3) {
        int a = kCorners[t], b = kCorners[t + 1], c = kCorners[t + 2];
        const Vector3 pa = Corner(a), n = glm::cross(Corner(b) - pa, Corner(c) - pa);
        // A negative dot product means the normal points towards the box's centre. For corners 0,
        // 1, 3 the normal is (0, 0, 1) but the face lies at z = 0, so the dot is -0.5 and the
        // triangle becomes 0, 3, 1.
        if (glm::dot(n, (pa + Corner(b) + Corner(c)) / 3.0f - Vector3(0.5f)) < 0) std::swap(b, c);
        out[t] = a;
        out[t + 1] = b;
        out[t + 2] = c;
    }
    return out;
}
}  // namespace

BoxVisibility::BoxVisibility() : program_(std::make_unique<GlProgram>()) {
    std::string error;
    ok_ = program_->Build(kVertex, kFragment, &error);
    if (!ok_) {
        Log::Warning("BoxVisibility: the shader did not build; hidden meshes are drawn too: " + error);
        return;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

BoxVisibility::~BoxVisibility() {
    if (!queries_.empty()) glDeleteQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
    // The names are still 0 when the shader did not build, as the constructor returns before
    // making them.
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void BoxVisibility::Test(const Matrix4& viewProj, const std::vector<Box>& boxes, std::vector<bool>& shown) {
    shown.assign(boxes.size(), true);
    if (!ok_ || boxes.empty()) return;
    // Only the missing names are made: with 10 held and 25 boxes, 15 are added from index 10 on.
    if (queries_.size() < boxes.size()) {
        const std::size_t had = queries_.size();
        queries_.resize(boxes.size());
        glGenQueries(static_cast<GLsizei>(boxes.size() - had), queries_.data() + had);
    }
    static const std::array<int, 36> outward = OutwardCorners();
    corners_.clear();
    corners_.reserve(boxes.size() * 36 * 3);
    for (const Box& b : boxes)
        for (int c : outward) {
            corners_.push_back((c & 1) ? b.max.x : b.min.x);
            corners_.push_back((c & 2) ? b.max.y : b.min.y);
            corners_.push_back((c & 4) ? b.max.z : b.min.z);
        }
    glUseProgram(program_->id());
    glUniformMatrix4fv(program_->Uniform("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners_.size() * sizeof(float)), corners_.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // A box that wrote depth could hide a later one and change its answer. Writes stay off on
    // return; DrawCamera resets its state flags, so its next draw sets the mask again.
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Seen from outside, a ray enters a box through a side facing the eye.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        glBeginQuery(GL_ANY_SAMPLES_PASSED, queries_[i]);
        // Each box owns 36 vertices in a row, so box 2 starts at vertex 72.
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i * 36), 36);
        glEndQuery(GL_ANY_SAMPLES_PASSED);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    // Sends the queries off before the first wait. Reading each result in the loop above would
    // stall once per box.
    glFlush();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Starts at 1 so the box stays shown if the call writes nothing.
        GLuint any = 1;
        glGetQueryObjectuiv(queries_[i], GL_QUERY_RESULT, &any);
        shown[i] = any != 0;
    }
}

}  // namespace emberloft
