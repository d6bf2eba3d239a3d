#pragma once
// A render mesh: vertex, triangle and texture-coordinate lists (plus normals and
// optional colours). The back end re-uploads a mesh only when its version changed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace emberloft {

class Mesh {
public:
    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Color>& colors() const { return colors_; }

    // The setters take their lists by value: pass them with std::move to hand them over without a copy.
    void SetVertices(std::vector<Vector3> v) { vertices_ = std::move(v); VerticesChanged(); }
    void SetTriangles(std::vector<int> t) { triangles_ = std::move(t); Touch(); }
    void SetTexCoords(std::vector<Vector2> uv) { uv_ = std::move(uv); Touch(); }
    void SetNormals(std::vector<Vector3> n) { normals_ = std::move(n); Touch(); }
    void SetColors(std::vector<Color> c) { colors_ = std::move(c); Touch(); }
    /// Sets all three lists in one go (one version bump).
    void Set(std::vector<Vector3> v, std::vector<int> t, std::vector<Vector2> uv);
    /// Area-weighted smooth normals per vertex from the triangles (front faces clockwise).
    /// Lists made only of separate quads (four vertices each, triangles (0, 1, 2) and
    /// (0, 2, 3)) take a shorter path with the same result.
    void RecomputeNormals();
    /// The normals RecomputeNormals gives lists of separate quads, for `count` vertices
    /// (a multiple of four) written to `normals`: for code that emits quads and their
    /// normals together, to the bit the same.
    static void SeparateQuadNormals(const Vector3* vertices, Vector3* normals, std::size_t count);
    void Clear();
    bool Empty() const { return triangles_.empty(); }

    /// Local-space bounds of the vertices (min, max); zero when empty.
    Vector3 boundsMin() const { return boundsMin_; }
    Vector3 boundsMax() const { return boundsMax_; }
    /// Grows on every change; back ends compare it with what they uploaded.
    std::uint64_t version() const { return version_; }

private:
    /// A new version; bounds stay (only the vertices move them).
    void Touch();
    /// A new version and fresh bounds.
    void VerticesChanged();
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vector2> uv_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    Vector3 boundsMin_{0}, boundsMax_{0};
    std::uint64_t version_ = 0;
};

}  // namespace emberloft
