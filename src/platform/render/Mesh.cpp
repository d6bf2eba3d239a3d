#include "platform/render/Mesh.h"

#include <atomic>

namespace emberloft {
namespace {
std::uint64_t NextVersion() {
    static std::uint64_t v = 0;
    return ++v;
}
}  // namespace

void Mesh::Set(std::vector<Vector3> v, std::vector<int> t, std::vector<Vector2> uv) {
    vertices_ = std::move(v);
    triangles_ = std::move(t);
    uv_ = std::move(uv);
    Touch();
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vector3(0));
    const std::size_t n = vertices_.size();
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n ||
            static_cast<std::size_t>(c) >= n)
            continue;
        // Clockwise front faces in a left-handed space: (b - a) x (c - a) points outwards.
        Vector3 fn = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += fn;
        normals_[b] += fn;
        normals_[c] += fn;
    }
    for (auto& nn : normals_) nn = Math::Normalized(nn);
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    triangles_.clear();
    uv_.clear();
    normals_.clear();
    colors_.clear();
    Touch();
}

void Mesh::Touch() {
    version_ = NextVersion();
    if (vertices_.empty()) {
        boundsMin_ = boundsMax_ = Vector3(0);
        return;
    }
    boundsMin_ = boundsMax_ = vertices_[0];
    for (auto& v : vertices_) {
        boundsMin_ = glm::min(boundsMin_, v);
        boundsMax_ = glm::max(boundsMax_, v);
    }
}

}  // namespace emberloft
