#pragma once
// A concave triangle shape for meshes that change often. Instead of a bounding
// volume tree it buckets triangles into a grid of columns over x/z, each triangle
// in the one cell that holds the low corner of its bounds; a query widens its
// box by the largest triangle extent so nothing is missed. Building is a counting
// sort: a pass over the vertices and two over the triangles, no allocation once
// the buffers have grown (and no copy of a list handed over by move).
// Lists made only of separate quads (four new vertices each, triangles (0, 1, 2)
// and (0, 2, 3)), as chunk meshes are, keep no index list: the corners of a
// triangle follow from its number, and a quad's four corners are read once.
#include <BulletCollision/CollisionShapes/btConcaveShape.h>

#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace emberloft {

class GridTriangleShape : public btConcaveShape {
public:
    GridTriangleShape();

    /// Replaces the triangles with list A followed by list B (B's indices refer to B's vertices).
    /// Triangles with an index out of range or a non-finite vertex are dropped; returns how many.
    std::size_t Build(const std::vector<Vector3>& verticesA, const std::vector<int>& trianglesA,
                      const std::vector<Vector3>* verticesB = nullptr, const std::vector<int>* trianglesB = nullptr);
    /// Replaces the triangles with separate quads, every four vertices of A and then of
    /// B making triangles (0, 1, 2) and (0, 2, 3), as Build would from such a list.
    std::size_t BuildQuads(const std::vector<Vector3>& verticesA, const std::vector<Vector3>* verticesB = nullptr);
    /// The same, taking over list A's storage instead of copying it (A is left empty).
    std::size_t Build(std::vector<Vector3>&& verticesA, std::vector<int>&& trianglesA,
                      const std::vector<Vector3>* verticesB = nullptr, const std::vector<int>* trianglesB = nullptr);
    void Clear();
    std::size_t TriangleCount() const { return triCount_; }
    /// Bytes held by the kept mesh and its grid (capacity, not just size).
    std::size_t HeapBytes() const;
    /// Corners of one triangle, scaled, in shape space.
    void GetTriangle(int index, btVector3 out[3]) const;

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
    void setLocalScaling(const btVector3& scaling) override { scaling_ = scaling; }
    const btVector3& getLocalScaling() const override { return scaling_; }
    void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setZero(); }
    const char* getName() const override { return "GridTriangleShape"; }

private:
    /// Appends B, then checks, bounds and buckets what vertices_ and indices_ hold.
    std::size_t Finish(std::size_t droppedA, const std::vector<Vector3>* vb, const std::vector<int>* tb);
    /// Takes separate quads from A then B (copying them into vertices_ unless
    /// vertices_ already holds A); false, with vertices_ holding A and B, when a
    /// vertex is not finite.
    bool FinishQuads(const Vector3* a, std::size_t na, const Vector3* b, std::size_t nb, bool copyA);
    /// After FinishQuads failed: the quads through the checks of Finish.
    std::size_t FinishBadQuads();
    /// Sizes the grid and sorts the entries (triangles or quads) into it by their low
    /// corners, entry e's at low[e].
    void Bucket(const Vector2* low, std::size_t entries);
    /// Gives back storage the kept lists no longer need.
    void TrimStorage();
    /// The vertex numbers of a kept triangle's corners.
    void CornersOf(std::size_t t, std::size_t& i0, std::size_t& i1, std::size_t& i2) const {
        if (quads_) {
            const std::size_t base = (t >> 1) * 4, odd = t & 1;
            i0 = base;
            i1 = base + 1 + odd;
            i2 = base + 2 + odd;
        } else {
            i0 = std::size_t(indices_[3 * t]);
            i1 = std::size_t(indices_[3 * t + 1]);
            i2 = std::size_t(indices_[3 * t + 2]);
        }
    }

    std::vector<Vector3> vertices_;
    std::vector<int> indices_;       // three per kept triangle, into vertices_; empty for quads
    std::vector<int> cellStart_;     // per cell, first entry in cellTris_; one extra at the end
    std::vector<int> cellTris_;      // triangle (or quad) numbers ordered by cell
    std::size_t triCount_ = 0;
    bool quads_ = false;             // vertices_ are separate quads and indices_ is unused
    bool quadCells_ = false;         // cellTris_ holds quads, each standing for its two triangles
    Vector3 min_{0}, max_{0};        // bounds of the kept triangles (unscaled)
    float originX_ = 0, originZ_ = 0, invCell_ = 1, cell_ = 1;
    float spanX_ = 0, spanZ_ = 0;    // largest triangle extent on x and z
    int nx_ = 0, nz_ = 0;
    btVector3 scaling_{1, 1, 1};
};

}  // namespace emberloft
