#pragma once
// One mesh under construction and, in parallel, its collision mesh. Quads added in
// one step bring their normals along, so publishing need not work them out again.
#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace emberloft {

class MeshData {
public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<Vector2> uv;
    /// One per vertex while every addition was a whole quad (see NormalsComplete).
    std::vector<Vector3> normals;
    std::vector<Vector3> colliderVertices;
    std::vector<int> colliderTriangles;
    /// While set, geometry added for rendering also goes to the collision lists.
    bool useRenderDataForCol = true;

    void AddVertex(const Vector3& vertex) {
        const bool col = ColliderToo();
        normalsComplete_ = false;
        vertices.push_back(vertex);
        if (col) colliderVertices.push_back(vertex);
    }
    /// The offset moves a render index into the collision list when the two differ in length.
    void AddTriangle(int tri) {
        const bool col = ColliderToo();
        normalsComplete_ = false;
        triangles.push_back(tri);
        if (col)
            colliderTriangles.push_back(tri + (static_cast<int>(colliderVertices.size()) -
                                               static_cast<int>(vertices.size())));
    }
    /// The last four vertices become triangles (0, 1, 2) and (0, 2, 3).
    void AddQuadTriangles() {
        const bool col = ColliderToo();
        normalsComplete_ = false;
        const int n = static_cast<int>(vertices.size());
        triangles.insert(triangles.end(), {n - 4, n - 3, n - 2, n - 4, n - 2, n - 1});
        if (col) {
            const int m = static_cast<int>(colliderVertices.size());
            colliderTriangles.insert(colliderTriangles.end(), {m - 4, m - 3, m - 2, m - 4, m - 2, m - 1});
        }
    }
    /// One quad from its four corners, their texture coordinates and normals: the lists
    /// of four AddVertex calls, AddQuadTriangles and four uv entries, in one step.
    void AppendQuad(const Vector3& c0, const Vector3& c1, const Vector3& c2, const Vector3& c3, const Vector2* uvs,
                    const Vector3* quadNormals) {
        AppendQuad(c0, c1, c2, c3, uvs);
        Push(normals, quadNormals[0], quadNormals[1], quadNormals[2], quadNormals[3]);
    }
    /// `count` quads of a fixed shape moved by `offset`, all with the same texture
    /// coordinates: corners and normals four per quad. The lists are those of one
    /// AppendQuad per quad with corners offset + corners[i] (the same sums).
    void AppendShape(const Vector3& offset, const Vector3* corners, const Vector3* quadNormals, int count,
                     const Vector2* uvs) {
        AppendShapeWith(offset, corners, quadNormals, count, uvs, true);
    }
    /// The same with texture coordinates of their own for each quad (four per quad).
    void AppendShapeQuads(const Vector3& offset, const Vector3* corners, const Vector3* quadNormals,
                          const Vector2* quadUVs, int count) {
        AppendShapeWith(offset, corners, quadNormals, count, quadUVs, false);
    }
    /// Whether `normals` holds, for every vertex, what Mesh::RecomputeNormals would
    /// give: every addition was an AppendQuad with normals (none at all counts too).
    bool NormalsComplete() const { return normalsComplete_ && normals.size() == vertices.size(); }

private:
    static constexpr int kShapeQuads = 16;
    static constexpr int kRangeQuads = 2;
    /// `uvs` are one set for all quads, or four per quad.
    void AppendShapeWith(const Vector3& offset, const Vector3* corners, const Vector3* quadNormals, int count,
                         const Vector2* uvs, bool sharedUVs) {
        const bool col = ColliderToo();
        // A few quads at once are cheaper as one range per list than entry by entry.
        if (!col && count >= kRangeQuads && count <= kShapeQuads)
            return AppendShapeRanges(offset, corners, quadNormals, count, uvs, sharedUVs);
        for (int q = 0; q < count; ++q, corners += 4, quadNormals += 4) {
            const Vector3 c0 = offset + corners[0], c1 = offset + corners[1], c2 = offset + corners[2],
                          c3 = offset + corners[3];
            const int n = static_cast<int>(vertices.size());
            Push(vertices, c0, c1, c2, c3);
            PushQuadTriangles(triangles, n);
            if (col) {
                const int m = static_cast<int>(colliderVertices.size());
                Push(colliderVertices, c0, c1, c2, c3);
                PushQuadTriangles(colliderTriangles, m);
            }
            const Vector2* u = sharedUVs ? uvs : uvs + q * 4;
            Push(uv, u[0], u[1], u[2], u[3]);
            Push(normals, quadNormals[0], quadNormals[1], quadNormals[2], quadNormals[3]);
        }
    }
    /// The render lists only, one range each.
    void AppendShapeRanges(const Vector3& offset, const Vector3* corners, const Vector3* quadNormals, int count,
                           const Vector2* uvs, bool sharedUVs);
    void AppendQuad(const Vector3& c0, const Vector3& c1, const Vector3& c2, const Vector3& c3, const Vector2* uvs) {
        // push_back inlines to a capacity test and a store; a list insert is an
        // out-of-line general insert (five of them per quad cost about 400 instructions).
        const bool col = ColliderToo();
        const int n = static_cast<int>(vertices.size());
        Push(vertices, c0, c1, c2, c3);
        PushQuadTriangles(triangles, n);
        if (col) {
            const int m = static_cast<int>(colliderVertices.size());
            Push(colliderVertices, c0, c1, c2, c3);
            PushQuadTriangles(colliderTriangles, m);
        }
        Push(uv, uvs[0], uvs[1], uvs[2], uvs[3]);
    }

public:

    /// From now on, while every addition also collides, the collision lists are not
    /// written: they stand for copies of the render lists, made once by
    /// WriteColliderLists (one copy instead of a second append per quad). Geometry
    /// that does not collide writes the copies first, so the lists come out the same.
    /// Takes effect only while all lists are empty.
    void ColliderFollowsRender() {
        colliderFollowsRender_ = vertices.empty() && triangles.empty() && colliderVertices.empty() &&
                                 colliderTriangles.empty();
    }
    /// Makes the collision lists real (after ColliderFollowsRender); before they are read.
    void WriteColliderLists() {
        if (!colliderFollowsRender_) return;
        colliderFollowsRender_ = false;
        colliderVertices = vertices;
        colliderTriangles = triangles;
    }
    /// The collision lists as they stand, without writing the copies: the render
    /// lists while the collision lists follow them (see ColliderFollowsRender).
    const std::vector<Vector3>& CollisionVertices() const {
        return colliderFollowsRender_ ? vertices : colliderVertices;
    }
    const std::vector<int>& CollisionTriangles() const {
        return colliderFollowsRender_ ? triangles : colliderTriangles;
    }
    bool CollisionFollowsRender() const { return colliderFollowsRender_; }
    /// Whether the render lists are separate quads only (four new vertices each, with
    /// triangles (0, 1, 2) and (0, 2, 3)): every addition was an AppendQuad.
    bool SeparateQuadsOnly() const {
        return NormalsComplete() && triangles.size() % 6 == 0 && triangles.size() / 6 * 4 == vertices.size();
    }
    /// Reserves room for about this many quads (a hint from the previous build).
    void ReserveQuads(std::size_t quads) {
        vertices.reserve(quads * 4);
        uv.reserve(quads * 4);
        normals.reserve(quads * 4);
        triangles.reserve(quads * 6);
        colliderVertices.reserve(quads * 4);
        colliderTriangles.reserve(quads * 6);
    }

private:
    /// Whether an addition must write the collision lists itself (see ColliderFollowsRender).
    bool ColliderToo() {
        if (colliderFollowsRender_) {
            if (useRenderDataForCol) return false;
            WriteColliderLists();
        }
        return useRenderDataForCol;
    }
    template <class T>
    static void Push(std::vector<T>& list, const T& a, const T& b, const T& c, const T& d) {
        list.push_back(a);
        list.push_back(b);
        list.push_back(c);
        list.push_back(d);
    }
    static void PushQuadTriangles(std::vector<int>& list, int n) {
        list.push_back(n);
        list.push_back(n + 1);
        list.push_back(n + 2);
        list.push_back(n);
        list.push_back(n + 2);
        list.push_back(n + 3);
    }

    bool colliderFollowsRender_ = false;
    bool normalsComplete_ = true;
};

}  // namespace emberloft
