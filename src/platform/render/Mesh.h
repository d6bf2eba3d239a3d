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

    /// The lists as floats. A packed mesh (SetPacked) decodes them, to the bit what was
    /// set, so they come by value; a mesh whose lists were released (ReleaseLists)
    /// gives empty lists.
    std::vector<Vector3> vertices() const;
    std::vector<int> triangles() const;
    std::vector<Vector2> uv() const;
    std::vector<Vector3> normals() const;
    const std::vector<Color>& colors() const { return colors_; }
    /// Counts stay when the lists are released.
    std::size_t vertexCount() const { return vertexCount_; }
    std::size_t indexCount() const { return indexCount_; }

    // The setters take their lists by value: pass them with std::move to hand them over without a copy.
    void SetVertices(std::vector<Vector3> v);
    void SetTriangles(std::vector<int> t);
    void SetTexCoords(std::vector<Vector2> uv);
    void SetNormals(std::vector<Vector3> n);
    void SetColors(std::vector<Color> c) {
        released_ = false;
        colors_ = std::move(c);
        Touch();
    }
    /// Sets all three lists in one go (one version bump).
    void Set(std::vector<Vector3> v, std::vector<int> t, std::vector<Vector2> uv);
    /// Sets vertices, triangles, texture coordinates and normals (one per vertex, or
    /// none), then packs them (Pack). Clears the colours.
    void SetPacked(const std::vector<Vector3>& v, const std::vector<int>& t, const std::vector<Vector2>& uv,
                   const std::vector<Vector3>& n);
    /// Keeps the lists in the packed form where it holds them exactly, and as floats
    /// where not, list by list (see Stored); colours stay floats. What the lists read
    /// does not change, so neither does the version.
    void Pack();
    /// The positions as the packed form codes them (signed 16-bit, a power-of-two step
    /// per axis); false when they are not all exactly on such a step.
    static bool PositionCodes(const std::vector<Vector3>& vertices, std::vector<std::int16_t>& codes, int (&shift)[3]);
    /// Area-weighted smooth normals per vertex from the triangles (front faces clockwise).
    /// Lists made only of separate quads (four vertices each, triangles (0, 1, 2) and
    /// (0, 2, 3)) take a shorter path with the same result.
    void RecomputeNormals();
    /// What RecomputeNormals gives for these lists, written to `normals`.
    static void ComputeNormals(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                               std::vector<Vector3>& normals);
    /// The normals RecomputeNormals gives lists of separate quads, for `count` vertices
    /// (a multiple of four) written to `normals`: for code that emits quads and their
    /// normals together, to the bit the same.
    static void SeparateQuadNormals(const Vector3* vertices, Vector3* normals, std::size_t count);
    void Clear();
    bool Empty() const { return indexCount_ == 0; }

    /// Local-space bounds of the vertices (min, max); zero when empty.
    Vector3 boundsMin() const { return boundsMin_; }
    Vector3 boundsMax() const { return boundsMax_; }
    /// Grows on every change; back ends compare it with what they uploaded.
    std::uint64_t version() const { return version_; }

    /// How the lists are kept. Each list is either in its float vector or packed, as
    /// indices into tables of the mesh's distinct values (exact for any values, and
    /// chunks have few: cell corners, thirds of stairs, tenths of posts, atlas tiles of a
    /// sixtieth, six face normals): positions a byte per axis into a table per axis (up
    /// to 256 values each), texture coordinates a 16-bit index into a table of pairs,
    /// normals a byte into a table of normals, triangles as 16-bit indices.
    struct Stored {
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        std::vector<Vector2> uv;
        std::vector<Vector3> normals;
        bool positionsPacked = false, uvPacked = false, normalsPacked = false, trianglesPacked = false;
        std::vector<std::uint8_t> positionIndex;  // three per vertex, into positionTable[axis]
        std::vector<float> positionTable[3];
        std::vector<std::uint16_t> uvIndex;  // one per vertex, into uvTable
        std::vector<Vector2> uvTable;
        std::vector<std::uint8_t> normalIndex;  // one per vertex, into normalTable
        std::vector<Vector3> normalTable;
        std::vector<std::uint16_t> indices;
    };
    const Stored& stored() const { return lists_; }
    /// Bytes the lists hold on the heap (their capacities).
    std::size_t ListBytes() const;

    /// Set on meshes nothing reads on the CPU once drawn: a back end that holds the
    /// mesh in GPU memory may then call ReleaseLists after uploading it.
    bool releaseAfterUpload = false;
    /// Frees the lists; counts, bounds and version stay, so what was uploaded is
    /// still drawn. The next change (any setter, Clear) starts from empty lists.
    void ReleaseLists();
    bool listsReleased() const { return released_; }

private:
    /// A new version; bounds stay (only the vertices move them).
    void Touch();
    /// A new version and fresh bounds.
    void VerticesChanged();
    /// Back to plain float lists (before a change made through the float setters).
    void Unpack();
    Stored lists_;
    std::vector<Color> colors_;
    std::size_t vertexCount_ = 0, indexCount_ = 0;
    Vector3 boundsMin_{0}, boundsMax_{0};
    std::uint64_t version_ = 0;
    bool released_ = false;
};

}  // namespace emberloft
