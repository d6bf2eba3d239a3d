#pragma once
// A debug count of the samples each pass of the frame writes (occlusion queries), or of
// the fragments it shades, to see where the fragment work goes. Off unless switched on
// (EMBERLOFT_COUNT_SAMPLES=1 for samples, 2 for shaded fragments, in the environment;
// or SetOn): the queries make the frame wait for the GPU at its end.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace emberloft {

enum class FramePass {
    Sky,
    Opaque,      // lit opaque meshes of the world
    Cutout,      // opaque with holes (leaves, plants)
    Background,  // sun and moon, behind everything
    Water,
    Transparent,
    Unlit,       // opaque unlit meshes (the held item, markers)
    Front,       // drawn over the world (the hand)
    Particles,
    Post,  // the camera filters' full-view pass
    Overlay,  // the UI
    Count
};

const char* FramePassName(FramePass pass);

class PassSamples {
public:
    static constexpr std::size_t kPasses = static_cast<std::size_t>(FramePass::Count);

    PassSamples() = default;
    ~PassSamples();
    PassSamples(const PassSamples&) = delete;
    PassSamples& operator=(const PassSamples&) = delete;

    /// shaded: count the fragment shader's runs instead, where the driver can.
    void SetOn(bool on, bool shaded = false) {
        on_ = on;
        shaded_ = shaded;
    }
    bool on() const { return on_; }
    /// Counts from now into pass (ends the running count when it is another pass).
    void Switch(FramePass pass);
    /// Ends the running count.
    void Stop();
    /// Waits for the frame's counts and adds them up; pixels is the screen's size.
    void EndFrame(std::int64_t pixels);

    /// Samples of the last frame per pass.
    const std::array<std::int64_t, kPasses>& lastFrame() const { return last_; }
    /// Samples of all frames counted per pass, and how many frames.
    const std::array<std::int64_t, kPasses>& total() const { return total_; }
    std::int64_t frames() const { return frames_; }
    /// When counting shaded fragments (GL_ARB_pipeline_statistics_query): fragment
    /// shader runs per pass, including those the depth test then throws away.
    const std::array<std::int64_t, kPasses>& shadedTotal() const { return shadedTotal_; }
    bool countsShaded() const { return shadedQueries_; }
    /// The mean per frame of each pass as screens' worth of pixels, on one line.
    std::string Summary() const;

private:
    bool on_ = false;
    bool shaded_ = false;
    bool running_ = false;
    FramePass current_ = FramePass::Count;
    std::vector<unsigned> free_;
    struct Pending {
        unsigned samples = 0, shaded = 0;
        FramePass pass = FramePass::Count;
    };
    std::vector<Pending> pending_;
    bool checkedShaded_ = false;
    bool shadedQueries_ = false;
    std::array<std::int64_t, kPasses> shadedTotal_{};
    std::array<std::int64_t, kPasses> last_{};
    std::array<std::int64_t, kPasses> total_{};
    std::int64_t frames_ = 0;
    std::int64_t pixels_ = 0;
};

}  // namespace emberloft
