#include "platform/render/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureRepeat.h"
#include "platform/render/gl/BoxVisibility.h"
#include "platform/render/gl/GlParticles.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/PostEffects.h"
#include "platform/render/gl/SkyPass.h"
#include "platform/render/gl/StereoPass.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

namespace {

// The world's shaders, built once per case (see WorldProgramIndex): what a case does
// not need is left out, not skipped by a branch, because the software rasteriser runs
// every branch and loop of a fragment shader with its lanes masked off rather than
// jumping over it, and interpolates every input for every fragment. So the common
// draw (opaque, no point light, vertex fog) interpolates two inputs and a half and
// does a few multiplies. Everything that is the same across a triangle or linear
// over it (texture coordinate transforms, the material colour, the fog of small
// faces) is worked out per vertex.
// Defines: KIND (0 opaque, 1 cutout, 2 water, 3 transparent, 4 unlit), POINT_LIGHTS
// (how many: a loop of a fixed length unrolls, where one of a uniform's length ran
// at least once more, fully masked, and read the light arrays lane by lane), FOG (0
// none, 1 per vertex, 2 per pixel for meshes with long edges).
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec2 uUvScale;
uniform vec2 uUvOffset;
uniform bool uFlipV;
// How often the bound tile repeats across the image the texture coordinates are for.
uniform vec2 uTexRepeats;
uniform vec4 uColor;
uniform vec3 uSunDir;
uniform vec3 uEye;
uniform vec2 uFogRange;
uniform float uTime;
out vec2 vUv;
out vec4 vColor;
#if KIND != 4
// How much the front side faces the sun; the back side's is its negative. Per vertex:
// exact for flat faces, whose vertices share one normal.
out float vSunFacing;
#endif
#if POINT_LIGHTS || FOG == 2
out vec3 vWorld;
#endif
#if POINT_LIGHTS
out vec3 vNormal;
#endif
#if FOG == 1
out float vFog;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec2 uv = aUv * uUvScale + uUvOffset;
#if KIND == 2
    // The water texture repeats one seamless tile in every cell, so it can drift.
    uv += vec2(uTime * 0.0035, uTime * 0.002);
#endif
    if (uFlipV) uv.y = 1.0 - uv.y;
    vUv = uv * uTexRepeats;
    vColor = aColor * uColor;
#if KIND != 4
    vec3 normal = uNormalMat * aNormal;
    float len = length(normal);
    vSunFacing = dot(len > 1e-5 ? normal / len : vec3(0.0, 1.0, 0.0), -uSunDir);
#endif
#if POINT_LIGHTS || FOG == 2
    vWorld = w.xyz;
#endif
#if POINT_LIGHTS
    vNormal = normal;
#endif
#if FOG == 1
    vFog = clamp((length(w.xyz - uEye) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
#endif
    gl_Position = uViewProj * w;
}
)";

constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
#if KIND != 4
in float vSunFacing;
#endif
#if POINT_LIGHTS || FOG == 2
in vec3 vWorld;
#endif
#if POINT_LIGHTS
in vec3 vNormal;
#endif
#if FOG == 1
in float vFog;
#endif
out vec4 fragColor;
uniform sampler2D uTex;
uniform float uCutoff;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
#if POINT_LIGHTS
uniform vec3 uPointPos[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
uniform float uPointRange[POINT_LIGHTS];
#endif
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
#if KIND == 1
    if (c.a < uCutoff) discard;
#endif
#if KIND != 4
    vec3 light = uAmbient + uSunColor * max(gl_FrontFacing ? vSunFacing : -vSunFacing, 0.0);
#if POINT_LIGHTS
    float len = length(vNormal);
    vec3 n = len > 1e-5 ? vNormal / len : vec3(0.0, 1.0, 0.0);
    if (!gl_FrontFacing) n = -n;
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 d = uPointPos[i] - vWorld;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        // Half-wrapped so a torch also warms the faces that look past it.
        float facing = dist > 1e-4 ? 0.35 + 0.65 * max(dot(n, d / dist), 0.0) : 1.0;
        light += uPointColor[i] * att * att * facing;
    }
#endif
    c.rgb *= light;
#if FOG == 1
    c.rgb = mix(c.rgb, uFogColor, vFog);
#elif FOG == 2
    float f = clamp((length(vWorld - uEye) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    c.rgb = mix(c.rgb, uFogColor, f);
#endif
#endif
#if KIND == 0 || KIND == 1
    c.a = 1.0;
#endif
    fragColor = c;
}
)";

// One program per lit kind, number of point lights and fog case; one unlit.
constexpr int kWorldKinds = 5;
constexpr int kMaxPointLights = RenderList::kMaxLightsPerDraw;
constexpr int kWorldPrograms = (kWorldKinds - 1) * (kMaxPointLights + 1) * 3 + 1;
int WorldProgramIndex(int kind, int lights, int fog) {
    if (kind == 4) return kWorldPrograms - 1;
    return (kind * (kMaxPointLights + 1) + lights) * 3 + fog;
}
std::string WorldSource(const char* body, int kind, int lights, int fog) {
    return "#version 330 core\n#define KIND " + std::to_string(kind) + "\n#define POINT_LIGHTS " + std::to_string(lights) +
           "\n#define FOG " + std::to_string(fog) + "\n" + body;
}
// Faces up to this long (world units) take their fog per vertex: a block face's
// linear fog over the face differs from the exact one by far less than a colour step.
constexpr float kVertexFogEdge = 2.0f;

// The hidden-draw test: opaque draws whose bounds' centre is this near (the first so
// many in the order drawn) are drawn before it, as what hides the rest; it is worth it
// from this many draws.
constexpr float kOccluderReach = 24.0f;
constexpr int kMostOccluders = 32;
constexpr std::size_t kFewestToTest = 8;

// Opaque materials queued before this are background.
constexpr int kBackgroundQueueEnd = 1500;

int KindOf(ShaderKind k) {
    switch (k) {
        case ShaderKind::Opaque: return 0;
        case ShaderKind::Cutout: return 1;
        case ShaderKind::Water: return 2;
        case ShaderKind::Transparent: return 3;
        case ShaderKind::Unlit:
        case ShaderKind::UI: return 4;
    }
    return 0;
}

struct Vertex {
    float pos[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};
static_assert(sizeof(Vertex) == 36);

// A packed mesh's vertex: its position codes as they are (the draw scales them back
// through the model matrix, by powers of two, so the shader sees the same values), and
// normals that run along an axis as whole bytes.
struct PackedVertex {
    std::int16_t pos[3];
    std::int16_t pad;
    float uv[2];
    std::int8_t normal[4];
    std::uint8_t color[4];
};
static_assert(sizeof(PackedVertex) == 24);

// Points the bound vertex array's attributes at the bound buffer in one layout or the other.
void SetVertexLayout(bool packed) {
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    if (packed) {
        const auto stride = static_cast<GLsizei>(sizeof(PackedVertex));
        glVertexAttribPointer(0, 3, GL_SHORT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, pos)));
        glVertexAttribPointer(1, 3, GL_BYTE, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
        return;
    }
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
}

// Whether every normal runs along an axis or is zero: components of -1, 0 and 1 only,
// which bytes hold exactly.
bool AxisNormals(const std::vector<Vector3>& normals) {
    for (const Vector3& n : normals)
        for (int a = 0; a < 3; ++a)
            if (n[a] != 0.0f && n[a] != 1.0f && n[a] != -1.0f) return false;
    return true;
}

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

/// The triangles reordered so those facing exactly along one axis come together, and
/// where each group starts. A triangle faces the side its (b - a) x (c - a) points to
/// (clockwise seen from the front, in our left-handed space).
template <class Group>
std::vector<int> GroupFaces(const std::vector<Vector3>& vs, const std::vector<int>& tris, std::array<Group, 7>& groups) {
    std::array<std::vector<int>, 7> lists;
    std::array<float, 6> planes{};
    std::array<bool, 6> seen{};
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vector3& a = vs[static_cast<std::size_t>(tris[i])];
        const Vector3 n = glm::cross(vs[static_cast<std::size_t>(tris[i + 1])] - a, vs[static_cast<std::size_t>(tris[i + 2])] - a);
        int group = 6;
        // Exactly along an axis only: a face that is a little tilted stays with the rest.
        if (n.y == 0 && n.z == 0 && n.x != 0) group = n.x > 0 ? 0 : 1;
        else if (n.x == 0 && n.z == 0 && n.y != 0) group = n.y > 0 ? 2 : 3;
        else if (n.x == 0 && n.y == 0 && n.z != 0) group = n.z > 0 ? 4 : 5;
        if (group < 6) {
            const float p = a[group / 2];
            const auto g = static_cast<std::size_t>(group);
            // Faces along +axis are all behind an eye below the lowest of them, -axis above the highest.
            if (!seen[g]) planes[g] = p;
            else planes[g] = group % 2 == 0 ? std::min(planes[g], p) : std::max(planes[g], p);
            seen[g] = true;
        }
        auto& list = lists[static_cast<std::size_t>(group)];
        list.insert(list.end(), {tris[i], tris[i + 1], tris[i + 2]});
    }
    std::vector<int> out;
    out.reserve(tris.size());
    for (std::size_t g = 0; g < 7; ++g) {
        groups[g].first = static_cast<int>(out.size());
        groups[g].count = static_cast<int>(lists[g].size());
        groups[g].plane = g < 6 ? planes[g] : 0.0f;
        out.insert(out.end(), lists[g].begin(), lists[g].end());
    }
    return out;
}

}  // namespace

GlRenderer::GlRenderer() {
    programs_.resize(kWorldPrograms);
    // The cases without point lights now, so a driver that can't build them is known at
    // once; those with lights when first drawn.
    ok_ = true;
    for (int kind = 0; kind < kWorldKinds && ok_; ++kind)
        for (int fog = 0; fog < (kind == 4 ? 1 : 3) && ok_; ++fog) ok_ = Program(kind, 0, fog) != nullptr;
    if (const char* count = std::getenv("EMBERLOFT_COUNT_SAMPLES")) samples_.SetOn(count[0] == '1' || count[0] == '2', count[0] == '2');
    post_ = std::make_unique<PostEffects>();
    sky_ = std::make_unique<SkyPass>();
    box_ = std::make_unique<BoxVisibility>();
    particles_ = std::make_unique<GlParticles>([this](const std::shared_ptr<Texture>& t) { return t ? TextureHandle(t) : 0u; });
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlRenderer::~GlRenderer() {
    if (samples_.frames() > 0) Log::Message("GlRenderer: " + samples_.Summary());
    post_.reset();
    sky_.reset();
    box_.reset();
    particles_.reset();
    stereo_.reset();
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures_) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        if (t.tile) glDeleteTextures(1, &t.tile);
        glDeleteTextures(1, &t.tex);
    }
    glDeleteTextures(1, &white_);
}

GlRenderer::WorldProgram* GlRenderer::Program(int kind, int lights, int fog) {
    lights = std::clamp(lights, 0, kMaxPointLights);
    if (kind == 4) lights = fog = 0;
    WorldProgram& wp = programs_[static_cast<std::size_t>(WorldProgramIndex(kind, lights, fog))];
    if (wp.program) return wp.program->id() ? &wp : nullptr;
    wp.program = std::make_unique<GlProgram>();
    std::string error;
    if (!wp.program->Build(WorldSource(kVertex, kind, lights, fog), WorldSource(kFragment, kind, lights, fog), &error)) {
        // Left empty (id 0): asked again, it is not rebuilt.
        Log::Error("GlRenderer: shaders did not build: " + error);
        return nullptr;
    }
    return &wp;
}

void GlRenderer::SetScreenSize(int w, int h) {
    screenW_ = std::max(1, w);
    screenH_ = std::max(1, h);
}

GlRenderer::GpuMesh* GlRenderer::Upload(const std::shared_ptr<Mesh>& mesh, Vector2 uvInset) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && it->second.owner.lock() != mesh) {
        // A new mesh at the address of one that is gone.
        it->second.version = 0;
        it->second.owner = mesh;
    }
    if (it == meshes_.end()) {
        GpuMesh g;
        g.owner = mesh;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        SetVertexLayout(false);
        glBindVertexArray(0);
        it = meshes_.emplace(mesh.get(), g).first;
    }
    GpuMesh& g = it->second;
    g.lastUsed = frame_;
    if (g.version == mesh->version()) return &g;
    g.version = mesh->version();

    // Lists let go after an earlier upload: what the GPU holds is still this version.
    if (mesh->listsReleased()) return &g;
    const std::vector<Vector3> vs = mesh->vertices();
    const std::vector<int> tris = mesh->triangles();
    const std::vector<Vector2> uv = mesh->uv();
    const std::vector<Vector3> ns = mesh->normals();
    const auto& cs = mesh->colors();
    const std::size_t n = vs.size();
    // Indices that point past the vertices would make the GPU read out of bounds.
    bool bad = tris.size() % 3 != 0;
    for (int i : tris)
        if (i < 0 || static_cast<std::size_t>(i) >= n) bad = true;
    if (bad) {
        if (warned_.insert("tri:" + mesh->name).second)
            Log::Warning("GlRenderer: mesh \"" + mesh->name + "\" has triangles that point outside its vertices; not drawn");
        g.indexCount = 0;
        return &g;
    }
    std::vector<Vector3> computed;
    const std::vector<Vector3>* normals = &ns;
    if (ns.size() != n) {
        // No normals given: the area-weighted ones from the triangles.
        computed.assign(n, Vector3(0));
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            auto a = static_cast<std::size_t>(tris[i]), b = static_cast<std::size_t>(tris[i + 1]),
                 c = static_cast<std::size_t>(tris[i + 2]);
            Vector3 fn = glm::cross(vs[b] - vs[a], vs[c] - vs[a]);
            computed[a] += fn;
            computed[b] += fn;
            computed[c] += fn;
        }
        for (auto& v : computed) v = Math::Normalized(v);
        normals = &computed;
    }
    // Positions as fixed-point codes where they are all exactly on a binary step (as
    // the mesh keeps them when packed), and normals that bytes hold: 24 bytes a vertex
    // instead of 36.
    std::vector<std::int16_t> codes;
    int shift[3] = {0, 0, 0};
    const bool packed = packVertices && AxisNormals(*normals) && Mesh::PositionCodes(vs, codes, shift);
    std::vector<Vector2> uvs(n, Vector2(0));
    for (std::size_t i = 0; i < n && i < uv.size(); ++i) uvs[i] = uv[i];
    if (uvInset != Vector2(0) && uv.size() == n) {
        // Faces of an atlas run exactly to their tile's edges; the rounding of the
        // interpolation can then land a pixel at an edge or corner on the next tile's
        // texel (a sparkle). A sixteenth of a texel towards the triangle's inside keeps
        // every sample in its own tile and cannot be seen.
        std::vector<bool> moved(n, false);
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            const std::size_t t[3] = {static_cast<std::size_t>(tris[i]), static_cast<std::size_t>(tris[i + 1]),
                                      static_cast<std::size_t>(tris[i + 2])};
            const Vector2 centre = (uv[t[0]] + uv[t[1]] + uv[t[2]]) / 3.0f;
            for (std::size_t k : t) {
                if (moved[k]) continue;
                moved[k] = true;
                const Vector2 towards = glm::sign(centre - uv[k]);
                uvs[k].x += towards.x * uvInset.x;
                uvs[k].y += towards.y * uvInset.y;
            }
        }
    }
    auto colorOf = [&](std::size_t i, std::uint8_t* out) {
        if (i < cs.size()) {
            out[0] = ToByte(cs[i].r);
            out[1] = ToByte(cs[i].g);
            out[2] = ToByte(cs[i].b);
            out[3] = ToByte(cs[i].a);
        } else {
            std::memset(out, 255, 4);
        }
    };
    std::vector<Vertex> data;
    std::vector<PackedVertex> packedData;
    if (packed) {
        packedData.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            PackedVertex& v = packedData[i];
            std::memcpy(v.pos, &codes[3 * i], sizeof v.pos);
            v.pad = 0;
            v.uv[0] = uvs[i].x;
            v.uv[1] = uvs[i].y;
            const Vector3& nn = (*normals)[i];
            for (int a = 0; a < 3; ++a) v.normal[a] = static_cast<std::int8_t>(nn[a]);
            v.normal[3] = 0;
            colorOf(i, v.color);
        }
        for (int a = 0; a < 3; ++a) g.positionScale[a] = std::ldexp(1.0f, -shift[a]);
    } else {
        data.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            Vertex& v = data[i];
            std::memcpy(v.pos, &vs[i].x, sizeof v.pos);
            const Vector3& nn = (*normals)[i];
            v.normal[0] = nn.x;
            v.normal[1] = nn.y;
            v.normal[2] = nn.z;
            v.uv[0] = uvs[i].x;
            v.uv[1] = uvs[i].y;
            colorOf(i, v.color);
        }
        g.positionScale = Vector3(1.0f);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    if (packed != g.packed) {
        g.packed = packed;
        SetVertexLayout(packed);
    }
    const std::size_t vertexBytes = packed ? packedData.size() * sizeof(PackedVertex) : data.size() * sizeof(Vertex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes),
                 packed ? static_cast<const void*>(packedData.data()) : static_cast<const void*>(data.data()), GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    const std::vector<int> grouped = GroupFaces(vs, tris, g.groups);
    float longest = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            const Vector3 e = vs[static_cast<std::size_t>(tris[i + k])] - vs[static_cast<std::size_t>(tris[i + (k + 1) % 3])];
            longest = std::max(longest, glm::dot(e, e));
        }
    g.longestEdge = std::sqrt(longest);
    // Short indices for fewer than 65536 vertices.
    g.indexSize = n <= 0x10000 ? 2 : 4;
    std::vector<std::uint16_t> shortIndices;
    if (g.indexSize == 2) shortIndices.assign(grouped.begin(), grouped.end());
    const std::size_t indexBytes = grouped.size() * static_cast<std::size_t>(g.indexSize);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes),
                 g.indexSize == 2 ? static_cast<const void*>(shortIndices.data()) : static_cast<const void*>(grouped.data()),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    g.indexCount = static_cast<int>(tris.size());
    std::int64_t bytes = static_cast<std::int64_t>(vertexBytes + indexBytes);
    stats_.bytesUploaded += bytes;
    stats_.lastMeshUploadBytes = bytes;
    ++stats_.meshUploads;
    if (mesh->releaseAfterUpload) mesh->ReleaseLists();
    return &g;
}

GlRenderer::GpuTexture* GlRenderer::Prepare(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return nullptr;
    const std::size_t want = static_cast<std::size_t>(texture->width()) * static_cast<std::size_t>(texture->height()) * 4;
    if (!texture->isRenderTarget && texture->pixels().size() != want) {
        // Pixels replaced by a list of the wrong length: GL would read past its end.
        if (warned_.insert("px:" + texture->name).second)
            Log::Warning("GlRenderer: texture \"" + texture->name + "\" has " + std::to_string(texture->pixels().size()) +
                         " bytes for " + std::to_string(texture->width()) + "x" + std::to_string(texture->height()) +
                         "; drawn white");
        return nullptr;
    }
    auto it = textures_.find(texture.get());
    if (it != textures_.end() && it->second.owner.lock() != texture) {
        it->second.version = 0;
        it->second.owner = texture;
    }
    if (it == textures_.end()) {
        GpuTexture g;
        g.owner = texture;
        glGenTextures(1, &g.tex);
        it = textures_.emplace(texture.get(), g).first;
    }
    GpuTexture& g = it->second;
    g.lastUsed = frame_;
    const bool sizeChanged = g.width != texture->width() || g.height != texture->height();
    if (!sizeChanged && g.target == texture->isRenderTarget && (g.target || g.version == texture->version())) return &g;

    g.version = texture->version();
    g.width = texture->width();
    g.height = texture->height();
    g.target = texture->isRenderTarget;
    glBindTexture(GL_TEXTURE_2D, g.tex);
    const bool point = texture->filter == TextureFilter::Point;
    const int levels = g.target ? 0 : std::max(0, texture->mipLevels);
    if (g.target) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (!g.fbo) glGenFramebuffers(1, &g.fbo);
        if (!g.depth) glGenRenderbuffers(1, &g.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, g.width, g.height);
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.tex, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE &&
            warned_.insert("fbo:" + texture->name).second)
            Log::Warning("GlRenderer: render texture \"" + texture->name + "\" is not usable on this GPU");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texture->pixels().data());
        stats_.bytesUploaded += static_cast<std::int64_t>(texture->pixels().size());
        ++stats_.textureUploads;
    }
    FinishImage(levels, point, g.target);
    if (!g.target) {
        // An image made of one tile repeated (water) is sampled as that tile: the same
        // texels and mip levels, and the software rasteriser no longer stops mid-frame
        // to wait for the earlier draws when the large image is first sampled.
        const RepeatedTile t = FindRepeatedTile(*texture, levels);
        if (t.smaller) {
            if (!g.tile) glGenTextures(1, &g.tile);
            glBindTexture(GL_TEXTURE_2D, g.tile);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, g.width);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texture->pixels().data());
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            FinishImage(levels, point, false);
            g.repeats = Vector2(static_cast<float>(g.width / t.width), static_cast<float>(g.height / t.height));
        } else {
            if (g.tile) glDeleteTextures(1, &g.tile);
            g.tile = 0;
            g.repeats = Vector2(1.0f);
        }
    }
    return &g;
}

void GlRenderer::FinishImage(int levels, bool point, bool target) {
    if (!target) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
        if (levels > 0) glGenerateMipmap(GL_TEXTURE_2D);
    }
    GLint minFilter = levels > 0 ? (point ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR) : (point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, target ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, target ? GL_CLAMP_TO_EDGE : GL_REPEAT);
}

unsigned GlRenderer::TextureHandle(const std::shared_ptr<Texture>& texture) {
    GpuTexture* g = Prepare(texture);
    return g ? g->tex : white_;
}

void GlRenderer::DrawCamera(const Scene& scene, const Camera& camera) {
    int w = screenW_, h = screenH_;
    if (camera.renderTarget) {
        GpuTexture* g = Prepare(camera.renderTarget);
        if (!g || !g->target) {
            if (warned_.insert("rt:" + camera.name()).second)
                Log::Warning("GlRenderer: camera \"" + camera.name() + "\" draws into a texture that is not a render target");
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
        w = g->width;
        h = g->height;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Filters draw the camera offscreen first; without any the screen path is untouched.
    FilterSettings filters;
    bool filtered = false;
    if (!camera.renderTarget && post_) {
        filters = post_->Gather(camera, static_cast<float>(Time::time()));
        if (filters.Any() && post_->Begin(w, h)) {
            filtered = true;
            if (camera.clearWith == CameraClear::Depth || camera.clearWith == CameraClear::Nothing) {
                // Drawn over what earlier cameras left on the screen: start from it.
                glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
                glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                glBindFramebuffer(GL_FRAMEBUFFER, post_->framebuffer());
            }
        }
    }
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    switch (camera.clearWith) {
        case CameraClear::SkyFill:
        case CameraClear::ColorFill: {
            const Color& b = camera.backgroundColor;
            glClearColor(b.r, b.g, b.b, camera.renderTarget ? b.a : 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClear::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClear::Nothing: break;
    }
    ++stats_.camerasDrawn;
    if (!ok_) {
        if (filtered) post_->Finish(filters);
        return;
    }

    list_.Build(drawables_, camera);
    stats_.culled += list_.culled();
    const Matrix4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // What every world program of this camera's pass is given once, when it is first used.
    ++cameraPass_;
    const Vector3 eye = camera.sceneObject()->position();
    const Vector3 sunDir = list_.sunDirection(), sunColor = list_.hasSun() ? list_.sunColor() : Vector3(0);
    const Color& amb = RenderSettings::ambientTint();
    const Vector3 ambient = Vector3(amb.r, amb.g, amb.b) * RenderSettings::ambientStrength();
    const bool fogOn = RenderSettings::fog();
    const Vector3 fogTint(RenderSettings::fogTint().r, RenderSettings::fogTint().g, RenderSettings::fogTint().b);
    const float fogStart = RenderSettings::fogStart(), time = static_cast<float>(Time::time());
    WorldProgram* current = nullptr;
    auto use = [&](WorldProgram& wp) -> GlProgram& {
        GlProgram& p = *wp.program;
        if (current != &wp) {
            current = &wp;
            glUseProgram(p.id());
        }
        if (wp.cameraPass != cameraPass_) {
            wp.cameraPass = cameraPass_;
            glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
            glUniform3fv(p.Uniform("uEye"), 1, &eye.x);
            glUniform3fv(p.Uniform("uSunDir"), 1, &sunDir.x);
            glUniform3fv(p.Uniform("uSunColor"), 1, &sunColor.x);
            glUniform3fv(p.Uniform("uAmbient"), 1, &ambient.x);
            glUniform3fv(p.Uniform("uFogColor"), 1, &fogTint.x);
            glUniform2f(p.Uniform("uFogRange"), fogStart, camera.farClipPlane);
            glUniform1f(p.Uniform("uTime"), time);
            glUniform1i(p.Uniform("uTex"), 0);
        }
        return p;
    };
    glActiveTexture(GL_TEXTURE0);

    const auto& points = list_.pointLights();
    bool blendState = false;
    bool depthState = true;
    int cullState = -1;
    const Texture* boundTex = nullptr;
    GpuTexture* boundImage = nullptr;
    bool first = true;
    // The world keeps almost all of the depth range; what is drawn in front gets the
    // nearest sliver, so it stays over walls and still sorts against itself. The
    // background (sun, moon) is drawn at the far plane after the world and the sky, so
    // it shows only where nothing of the world is.
    constexpr double kFrontDepth = 0.002;
    enum class Range { World, Front, Far };
    auto drawnIn = [](const DrawItem& d) {
        if (d.renderer->inFront) return Range::Front;
        return !d.blended && d.material->renderQueue < kBackgroundQueueEnd ? Range::Far : Range::World;
    };
    auto passOf = [&](const DrawItem& d) {
        const Range r = drawnIn(d);
        if (r == Range::Front) return FramePass::Front;
        if (r == Range::Far) return FramePass::Background;
        switch (d.material->shader) {
            case ShaderKind::Water: return FramePass::Water;
            case ShaderKind::Cutout: return d.blended ? FramePass::Transparent : FramePass::Cutout;
            case ShaderKind::Unlit:
            case ShaderKind::UI: return d.blended ? FramePass::Transparent : FramePass::Unlit;
            case ShaderKind::Opaque:
            case ShaderKind::Transparent: break;
        }
        return d.blended ? FramePass::Transparent : FramePass::Opaque;
    };
    Range rangeState = Range::World;
    glDepthRange(kFrontDepth, 1.0);
    auto draw = [&](const DrawItem& d) {
        const Material& m = *d.material;
        // Point-sampled textures are atlases of pixel-art tiles (see Upload).
        Vector2 inset(0);
        if (m.texture && m.texture->filter == TextureFilter::Point && m.texture->width() > 0 && m.texture->height() > 0)
            inset = Vector2(1.0f / (16.0f * static_cast<float>(m.texture->width())),
                            1.0f / (16.0f * static_cast<float>(m.texture->height())));
        GpuMesh* gm = Upload(d.renderer->mesh, inset);
        if (!gm || gm->indexCount == 0) return;
        const Range range = drawnIn(d);
        if (range != rangeState) {
            rangeState = range;
            if (range == Range::Front) glDepthRange(0.0, kFrontDepth);
            else if (range == Range::Far) glDepthRange(1.0, 1.0);
            else glDepthRange(kFrontDepth, 1.0);
        }
        if (first || d.blended != blendState) {
            blendState = d.blended;
            if (blendState) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
        }
        // The background leaves no depth either.
        const bool wantDepth = !d.blended && m.renderQueue >= kBackgroundQueueEnd;
        if (first || wantDepth != depthState) {
            depthState = wantDepth;
            glDepthMask(wantDepth ? GL_TRUE : GL_FALSE);
        }
        // Water is seen from below too (swimming).
        int wantCull = (m.doubleSided || m.shader == ShaderKind::Water) ? 0 : 1;
        if (wantCull != cullState) {
            cullState = wantCull;
            if (wantCull) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
        }
        if (first || m.texture.get() != boundTex) {
            boundTex = m.texture.get();
            boundImage = Prepare(m.texture);
            glBindTexture(GL_TEXTURE_2D, boundImage ? (boundImage->tile ? boundImage->tile : boundImage->tex) : white_);
        }
        first = false;
        const int kind = KindOf(m.shader);
        const bool lit = kind != 4;
        int fog = 0;
        if (lit && fogOn && m.fog) {
            const glm::mat3 linear(d.model);
            const float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
            fog = gm->longestEdge * scale <= kVertexFogEdge ? 1 : 2;
        }
        const int lights = lit ? d.lightCount : 0;
        WorldProgram* wp = Program(kind, lights, fog);
        if (!wp) return;
        GlProgram& p = use(*wp);
        // Uploaded images have row 0 at the top; a render target's first row is its bottom.
        glUniform1i(p.Uniform("uFlipV"), boundImage && !boundImage->target ? 1 : 0);
        const Vector2 repeats = boundImage ? boundImage->repeats : Vector2(1.0f);
        glUniform2f(p.Uniform("uTexRepeats"), repeats.x, repeats.y);
        if (kind == 1) glUniform1f(p.Uniform("uCutoff"), m.alphaCutoff);
        glUniform4f(p.Uniform("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform2f(p.Uniform("uUvScale"), m.textureScale.x, m.textureScale.y);
        glUniform2f(p.Uniform("uUvOffset"), m.textureOffset.x, m.textureOffset.y);
        // A packed mesh's position codes scale back by powers of two: exactly the stored values.
        Matrix4 model = d.model;
        if (gm->packed)
            for (int a = 0; a < 3; ++a) model[a] *= gm->positionScale[a];
        glUniformMatrix4fv(p.Uniform("uModel"), 1, GL_FALSE, &model[0][0]);
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix3fv(p.Uniform("uNormalMat"), 1, GL_FALSE, &normalMat[0][0]);
        if (lights > 0) {
            Vector3 lp[RenderList::kMaxLightsPerDraw], lc[RenderList::kMaxLightsPerDraw];
            float lr[RenderList::kMaxLightsPerDraw];
            for (int i = 0; i < d.lightCount; ++i) {
                const PointLightData& l = points[static_cast<std::size_t>(d.lights[static_cast<std::size_t>(i)])];
                lp[i] = l.position;
                lc[i] = l.color;
                lr[i] = l.range;
            }
            glUniform3fv(p.Uniform("uPointPos"), d.lightCount, &lp[0].x);
            glUniform3fv(p.Uniform("uPointColor"), d.lightCount, &lc[0].x);
            glUniform1fv(p.Uniform("uPointRange"), d.lightCount, lr);
        }
        glBindVertexArray(gm->vao);
        samples_.Switch(passOf(d));
        DrawMesh(*gm, d, camera, wantCull == 1);
    };
    // The opaque world first, then the sky where it left the far plane, then the
    // background over the sky, then what is blended and what is in front.
    const auto& items = list_.items();
    // The nearest opaque draws first; then the boxes of the rest of the world are tested
    // against their depth, and the draws whose box shows nothing are left out. Opaque
    // draws that don't touch each other show the same in any order. Only for a
    // perspective view of the screen with enough to hide (the menus' small views draw
    // all). A box the near plane may cut is taken as shown.
    enum : char { kToDraw, kDrawn, kHidden };
    drawState_.assign(items.size(), kToDraw);
    const auto worldOpaque = [&](const DrawItem& d) { return !d.blended && drawnIn(d) == Range::World; };
    if (box_ && box_->ok() && !camera.orthographic && !camera.renderTarget && items.size() >= kFewestToTest) {
        int occluders = 0;
        for (std::size_t i = 0; i < items.size() && occluders < kMostOccluders; ++i) {
            const DrawItem& d = items[i];
            if (!worldOpaque(d) || d.distance > kOccluderReach || d.material->shader != ShaderKind::Opaque) continue;
            draw(d);
            drawState_[i] = kDrawn;
            ++occluders;
        }
        boxes_.clear();
        tested_.clear();
        // How far the near plane's corners are from the eye, with room to spare.
        const float t = std::tan(glm::radians(camera.fieldOfView * 0.5f));
        const float nearReach = 1.5f * camera.nearClipPlane * std::sqrt(1.0f + t * t * (1.0f + camera.aspect() * camera.aspect()));
        for (std::size_t j = 0; j < items.size(); ++j) {
            const DrawItem& d = items[j];
            // What is near is mostly in view, and its box covers much of it.
            if (drawState_[j] != kToDraw || drawnIn(d) != Range::World || d.distance <= kOccluderReach) continue;
            // A little larger, so faces that lie on the box's own sides are never behind it.
            const Vector3 margin(0.02f + 0.001f * d.distance);
            const Box b{d.boundsMin - margin, d.boundsMax + margin};
            if (glm::length(eye - glm::clamp(eye, b.min, b.max)) <= nearReach) continue;
            boxes_.push_back(b);
            tested_.push_back(j);
        }
        if (occluders > 0 && !boxes_.empty()) {
            samples_.Stop();
            box_->Test(viewProj, boxes_, shown_);
            for (std::size_t k = 0; k < tested_.size(); ++k)
                if (!shown_[k]) {
                    drawState_[tested_[k]] = kHidden;
                    ++stats_.hidden;
                }
            // The test left its own state: every draw after it sets its own again.
            first = true;
            cullState = -1;
            current = nullptr;
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        if (drawState_[i] == kToDraw && worldOpaque(items[i])) draw(items[i]);
    if (camera.clearWith == CameraClear::SkyFill && sky_) {
        samples_.Switch(FramePass::Sky);
        sky_->Draw(viewProj, camera.backgroundColor);
        ++stats_.drawCalls;
        current = nullptr;
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        first = true;
        cullState = -1;
        rangeState = Range::Far;
        glDepthRange(1.0, 1.0);
    }
    for (const DrawItem& d : items)
        if (drawnIn(d) == Range::Far) draw(d);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& d = items[i];
        if (drawState_[i] == kToDraw && (d.blended ? drawnIn(d) != Range::Far : drawnIn(d) == Range::Front)) draw(d);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthRange(0.0, 1.0);
    glUseProgram(0);
    samples_.Switch(FramePass::Particles);
    stats_.drawCalls += particles_->Draw(drawables_.particleSystems(), camera, viewProj);
    if (filtered) {
        samples_.Switch(FramePass::Post);
        post_->Finish(filters);
    }
    samples_.Stop();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DrawMesh(const GpuMesh& gm, const DrawItem& d, const Camera& camera, bool culling) {
    std::array<bool, 7> drawn;
    drawn.fill(true);
    // A mirroring transform turns the faces inside out: then every group is drawn.
    const glm::mat3 linear(d.model);
    if (culling && glm::determinant(linear) > 0) {
        // In the mesh's own space: faces along +axis face away from an eye at or below
        // their lowest plane (-axis: at or above the highest); with parallel projection
        // they all face the same way, away when the view runs along the axis.
        const SceneObject* eye = camera.sceneObject();
        if (camera.orthographic) {
            const Vector3 along = glm::inverse(linear) * eye->forward();
            for (int g = 0; g < 6; ++g) drawn[static_cast<std::size_t>(g)] = g % 2 == 0 ? along[g / 2] < 0 : along[g / 2] > 0;
        } else {
            const Vector3 at = Vector3(glm::inverse(d.model) * Vector4(eye->position(), 1.0f));
            for (int g = 0; g < 6; ++g) {
                const float plane = gm.groups[static_cast<std::size_t>(g)].plane;
                drawn[static_cast<std::size_t>(g)] = g % 2 == 0 ? at[g / 2] > plane : at[g / 2] < plane;
            }
        }
    }
    // Neighbouring groups that are both drawn go in one run.
    GLsizei counts[7];
    const void* offsets[7];
    int runs = 0, runEnd = -1;
    for (std::size_t g = 0; g < 7; ++g) {
        const FaceGroup& f = gm.groups[g];
        if (f.count == 0) continue;
        if (!drawn[g]) {
            stats_.trianglesFacingAway += f.count / 3;
            continue;
        }
        if (runs > 0 && runEnd == f.first) {
            counts[runs - 1] += f.count;
        } else {
            counts[runs] = f.count;
            offsets[runs] = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(f.first) *
                                                          static_cast<std::uintptr_t>(gm.indexSize));
            ++runs;
        }
        runEnd = f.first + f.count;
        stats_.triangles += f.count / 3;
    }
    const GLenum type = gm.indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    if (runs == 1) glDrawElements(GL_TRIANGLES, counts[0], type, offsets[0]);
    else if (runs > 1) glMultiDrawElements(GL_TRIANGLES, counts, type, offsets, runs);
    if (runs > 0) ++stats_.drawCalls;
}

void GlRenderer::Render(const Scene& scene) {
    ++frame_;
    stats_ = RenderStats{};
    drawables_.Gather(scene);
    std::vector<Camera*> screen;
    for (Camera* c : Camera::InScene(scene)) {  // their own short list, not a scan of every component
        if (c->renderTarget) {
            if (c->isSwitchedOn() || HasDrawRequest(*c)) DrawCamera(scene, *c);
        } else if (c->isSwitchedOn()) {
            screen.push_back(c);
        }
    }
    std::stable_sort(screen.begin(), screen.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    if (stereoOn_ && DrawStereo(scene, screen)) {
        if (frame_ % 120 == 0) CollectGarbage();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenW_, screenH_);
    if (screen.empty()) {
        // Nothing looks at the world (a loading screen): black behind the UI.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : screen) DrawCamera(scene, *c);
    glViewport(0, 0, screenW_, screenH_);
    if (overlay_) {
        samples_.Switch(FramePass::Overlay);
        overlay_();
        samples_.Stop();
    }
    samples_.EndFrame(static_cast<std::int64_t>(screenW_) * screenH_);
    if (samples_.on() && frame_ % 300 == 0) Log::Message("GlRenderer: " + samples_.Summary());
    if (frame_ % 120 == 0) CollectGarbage();
}

void GlRenderer::CollectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.fbo) glDeleteFramebuffers(1, &it->second.fbo);
            if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
            if (it->second.tile) glDeleteTextures(1, &it->second.tile);
            glDeleteTextures(1, &it->second.tex);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<std::uint8_t> GlRenderer::ReadScreen(int& width, int& height) const {
    width = screenW_;
    height = screenH_;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL's first row is the bottom one.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = px.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = px.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the screen is opaque
    return px;
}

}  // namespace emberloft
