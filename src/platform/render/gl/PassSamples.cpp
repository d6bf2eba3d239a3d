/*
 * Measures how much drawing each pass of a frame causes, with one GPU query per stretch of a pass.
 * Switch ends the running query and begins another, taking its name from the free list or from GL,
 * and queues it as pending. EndFrame reads the pending queries back, adds them to the totals and
 * returns their names to the free list. One kind of query is used at a time, either samples passed
 * or fragment shader runs. A current GL context is needed throughout, the destructor included.
 */
#include "platform/render/gl/PassSamples.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace emberloft {

// There is no default case, so a compiler that checks enum switches can point out a new pass that
// has no name yet. Count and values outside the enum come out as "?".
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

// Query names sit either in pending_ or in free_, so the pending ones are moved over first and one
// call deletes them all.
PassSamples::~PassSamples() {
    for (const Pending& p : pending_) {
        if (p.samples) free_.push_back(p.samples);
        if (p.shaded) free_.push_back(p.shaded);
    }
    if (!free_.empty()) glDeleteQueries(static_cast<GLsizei>(free_.size()), free_.data());
}

void PassSamples::Switch(FramePass pass) {
    // Asking again for the running pass keeps its query going, so neighbouring draws of one pass
    // share a single query.
    if (!on_ || (running_ && pass == current_)) return;
    // GL allows one active query per target, so the old one has to end before the next begins.
    Stop();
    // The kind of query is settled once, at the first counted pass, because asking for the
    // extension needs a current context. Stop relies on this flag to end the same target that was
    // begun.
    if (!checkedShaded_) {
        checkedShaded_ = true;
        shadedQueries_ = shaded_ && epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
    }
    auto take = [this] {
        unsigned q = 0;
        if (free_.empty()) {
            glGenQueries(1, &q);
        } else {
            q = free_.back();
            free_.pop_back();
        }
        return q;
    };
    Pending p;
    p.pass = pass;
    if (!shadedQueries_) {
        p.samples = take();
        glBeginQuery(GL_SAMPLES_PASSED, p.samples);
    } else {
        p.shaded = take();
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, p.shaded);
    }
    pending_.push_back(p);
    running_ = true;
    current_ = pass;
}

void PassSamples::Stop() {
    if (!running_) return;
    glEndQuery(shadedQueries_ ? GL_FRAGMENT_SHADER_INVOCATIONS_ARB : GL_SAMPLES_PASSED);
    running_ = false;
    current_ = FramePass::Count;
}

void PassSamples::EndFrame(std::int64_t pixels) {
    if (!on_) return;
    Stop();
    last_.fill(0);
    // A pass entered several times in a frame has several entries here, and their counts add up in
    // the same slot.
    for (const Pending& p : pending_) {
        const auto at = static_cast<std::size_t>(p.pass);
        GLuint64 n = 0;
        if (p.samples) {
            // Asking for the result blocks until the GPU has finished the query, which is why
            // reading waits for the end of the frame.
            glGetQueryObjectui64v(p.samples, GL_QUERY_RESULT, &n);
            last_[at] += static_cast<std::int64_t>(n);
            free_.push_back(p.samples);
        }
        if (p.shaded) {
            n = 0;
            glGetQueryObjectui64v(p.shaded, GL_QUERY_RESULT, &n);
            shadedTotal_[at] += static_cast<std::int64_t>(n);
            free_.push_back(p.shaded);
        }
    }
    pending_.clear();
    for (std::size_t i = 0; i < kPasses; ++i) total_[i] += last_[i];
    ++frames_;
    pixels_ += pixels;
}

std::string PassSamples::Summary() const {
    if (frames_ == 0 || pixels_ == 0) return "no frames counted";
    std::string out;
    double sum = 0;
    char buf[64];
    if (!shadedQueries_) {
    out = "samples per pixel:";
    for (std::size_t i = 0; i < kPasses; ++i) {
        // pixels_ grows by one screen per frame, so this is already a mean over frames: 1,843,200
        // samples in one frame of 1280 x 720 (921,600 pixels) give 2.000.
        const double share = static_cast<double>(total_[i]) / static_cast<double>(pixels_);
        sum += share;
        std::snprintf(buf, sizeof buf, " %s %.3f", FramePassName(static_cast<FramePass>(i)), share);
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "; all %.3f over %lld frames", sum, static_cast<long long>(frames_));
    return out + buf;
    }
    out = "fragments shaded per pixel:";
    sum = 0;
    for (std::size_t i = 0; i < kPasses; ++i) {
        const double share = static_cast<double>(shadedTotal_[i]) / static_cast<double>(pixels_);
        sum += share;
        std::snprintf(buf, sizeof buf, " %s %.3f", FramePassName(static_cast<FramePass>(i)), share);
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "; all %.3f", sum);
    return out + buf;
}

}  // namespace emberloft
