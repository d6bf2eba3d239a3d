#pragma once
// The OpenGL 3.3 core back end. Needs a current context when created and used.
//
// Per frame: cameras that draw into textures first (every active one, and any
// with a draw request, active or not), then the screen
// cameras in order of depth, then the overlay (the UI). Meshes and textures are uploaded only
// when their version changed; GPU copies of meshes and textures that nobody holds
// any more are released a few frames later.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/gl/BoxVisibility.h"
#include "platform/render/gl/PassSamples.h"
#include "platform/render/gl/RenderList.h"

namespace emberloft {

class Texture;
class GlProgram;
class PostEffects;
class SkyPass;
class GlParticles;
class StereoPass;

struct RenderStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int camerasDrawn = 0;
    int culled = 0;
    int meshUploads = 0;
    std::int64_t bytesUploaded = 0;  // meshes and textures, this frame
    std::int64_t lastMeshUploadBytes = 0;
    int textureUploads = 0;
    /// Triangles of drawn meshes left out because they all faced away from the camera.
    std::int64_t trianglesFacingAway = 0;
    /// Draws left out because their bounds were hidden behind what was drawn first.
    int hidden = 0;
};

class GlRenderer : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    /// False when the shaders did not build (the error is logged).
    bool ok() const { return ok_; }

    bool IsNull() const override { return false; }
    void Render(const Scene& scene) override;

    /// Size of the window's drawable in pixels.
    void SetScreenSize(int width, int height);
    /// Drawn after the screen cameras, each frame (the UI and overlays).
    void SetOverlay(std::function<void()> overlay) { overlay_ = std::move(overlay); }
    /// The headset view: the screen cameras from two eyes side by side, through the
    /// lenses, the overlay in each eye (StereoPass). Off: the flat view, and the eye
    /// images are let go.
    void SetStereo(bool on);
    bool stereo() const { return stereoOn_; }

    const RenderStats& stats() const { return stats_; }
    /// Meshes whose corners sit on a binary fixed-point step and whose normals run along
    /// the axes go up as 24-byte vertices (the same values reach the shaders); off, every
    /// mesh uploaded from now on goes as floats (to compare pictures).
    bool packVertices = true;
    /// The screen's pixels as RGBA, row 0 at the top.
    std::vector<std::uint8_t> ReadScreen(int& width, int& height) const;
    /// A GL texture name for a texture (uploaded or allocated when needed), for the UI.
    unsigned TextureHandle(const std::shared_ptr<Texture>& texture);
    /// The debug count of samples per pass (off unless switched on).
    PassSamples& passSamples() { return samples_; }

private:
    /// The index buffer holds the faces that look along each axis together (+x, -x, +y,
    /// -y, +z, -z, then the rest), so a draw can leave out the groups that all face
    /// away from the camera: about half of a chunk's sides.
    struct FaceGroup {
        int first = 0;    // first index
        int count = 0;    // indices
        float plane = 0;  // +axis: the lowest face plane along the axis; -axis: the highest
    };
    struct GpuMesh {
        std::weak_ptr<class Mesh> owner;
        unsigned vao = 0, vbo = 0, ibo = 0;
        std::uint64_t version = 0;
        int indexCount = 0;
        int indexSize = 4;  // bytes per index
        /// The packed vertex layout, and what its codes are multiplied by (1 for floats).
        bool packed = false;
        Vector3 positionScale{1.0f};
        std::array<FaceGroup, 7> groups{};
        /// The longest triangle edge in the mesh's own units (whether fog per vertex is close enough).
        float longestEdge = 0;
        std::int64_t lastUsed = 0;
    };
    struct GpuTexture {
        std::weak_ptr<Texture> owner;
        unsigned tex = 0, fbo = 0, depth = 0;
        /// The tile the image repeats, when smaller: what world draws sample, `repeats`
        /// times across the image (tex keeps the whole image for the other users).
        unsigned tile = 0;
        Vector2 repeats{1.0f, 1.0f};
        std::uint64_t version = 0;
        int width = 0, height = 0;
        bool target = false;
        std::int64_t lastUsed = 0;
    };

    void DrawCamera(const Scene& scene, const Camera& camera);
    /// Issues one mesh's draw, without the face groups that all face away when culling.
    void DrawMesh(const GpuMesh& mesh, const DrawItem& item, const Camera& camera, bool culling);
    /// uvInset: how far (in texture coordinates) each corner is moved into its triangles.
    GpuMesh* Upload(const std::shared_ptr<class Mesh>& mesh, Vector2 uvInset = Vector2(0));
    GpuTexture* Prepare(const std::shared_ptr<Texture>& texture);
    /// Mip levels, filters and wrapping of the texture bound now.
    void FinishImage(int levels, bool point, bool target);
    void CollectGarbage();
    /// The screen cameras and the overlay as the headset view (in StereoPass.cpp); false
    /// when the stereo pass can't draw, and nothing was drawn.
    bool DrawStereo(const Scene& scene, const std::vector<Camera*>& screen);

    /// A world program, and the camera pass it last had that pass's uniforms for.
    struct WorldProgram {
        std::unique_ptr<GlProgram> program;
        std::uint64_t cameraPass = 0;
    };

    /// The world program of a shader kind (KindOf), number of point lights and fog case
    /// (0 none, 1 per vertex, 2 per pixel), built when first asked for; null when it did not build.
    WorldProgram* Program(int kind, int lights, int fog);

    bool ok_ = false;
    std::vector<WorldProgram> programs_;
    std::uint64_t cameraPass_ = 0;
    std::unique_ptr<PostEffects> post_;
    std::unique_ptr<SkyPass> sky_;
    std::unique_ptr<GlParticles> particles_;
    std::unique_ptr<BoxVisibility> box_;
    // The hidden-draw test's lists, kept between frames for their memory.
    std::vector<char> drawState_;
    std::vector<bool> shown_;
    std::vector<Box> boxes_;
    std::vector<std::size_t> tested_;
    unsigned white_ = 0;
    int screenW_ = 1280, screenH_ = 720;
    std::function<void()> overlay_;
    SceneDrawables drawables_;  // gathered once a frame, for every camera
    RenderList list_;
    RenderStats stats_;
    std::int64_t frame_ = 0;
    std::unordered_map<const class Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::unordered_set<std::string> warned_;
    bool stereoOn_ = false;
    std::unique_ptr<StereoPass> stereo_;
    PassSamples samples_;
};

}  // namespace emberloft
