#include "platform/render/gl/PassSamples.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace emberloft {

const char* FramePassName(FramePass pass) {
    switch (pass) {
        case FramePass::Sky: return "sky";
        case FramePass::Opaque: return "opaque";
        case FramePass::Cutout: return "cutout";
        case FramePass::Background: return "background";
        case FramePass::Water: return "water";
        case FramePass::Transparent: return "transparent";
        case FramePass::Unlit: return "unlit";
        case FramePass::Front: return "front";
        case FramePass::Particles: return "particles";
        case FramePass::Post: return "post";
        case FramePass::Overlay: return "overlay";
        case FramePass::Count: break;
    }
    return "?";
}

PassSamples::~PassSamples() {
    for (const auto& [q, pass] : pending_) free_.push_back(q);
    if (!free_.empty()) glDeleteQueries(static_cast<GLsizei>(free_.size()), free_.data());
}

void PassSamples::Switch(FramePass pass) {
    if (!on_ || (running_ && pass == current_)) return;
    Stop();
    unsigned q = 0;
    if (free_.empty()) {
        glGenQueries(1, &q);
    } else {
        q = free_.back();
        free_.pop_back();
    }
    glBeginQuery(GL_SAMPLES_PASSED, q);
    pending_.emplace_back(q, pass);
    running_ = true;
    current_ = pass;
}

void PassSamples::Stop() {
    if (!running_) return;
    glEndQuery(GL_SAMPLES_PASSED);
    running_ = false;
    current_ = FramePass::Count;
}

void PassSamples::EndFrame(std::int64_t pixels) {
    if (!on_) return;
    Stop();
    last_.fill(0);
    for (const auto& [q, pass] : pending_) {
        GLuint64 n = 0;
        glGetQueryObjectui64v(q, GL_QUERY_RESULT, &n);
        last_[static_cast<std::size_t>(pass)] += static_cast<std::int64_t>(n);
        free_.push_back(q);
    }
    pending_.clear();
    for (std::size_t i = 0; i < kPasses; ++i) total_[i] += last_[i];
    ++frames_;
    pixels_ += pixels;
}

std::string PassSamples::Summary() const {
    if (frames_ == 0 || pixels_ == 0) return "no frames counted";
    std::string out = "samples per pixel:";
    double sum = 0;
    char buf[64];
    for (std::size_t i = 0; i < kPasses; ++i) {
        const double share = static_cast<double>(total_[i]) / static_cast<double>(pixels_);
        sum += share;
        std::snprintf(buf, sizeof buf, " %s %.3f", FramePassName(static_cast<FramePass>(i)), share);
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "; all %.3f over %lld frames", sum, static_cast<long long>(frames_));
    return out + buf;
}

}  // namespace emberloft
