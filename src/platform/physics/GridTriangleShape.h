#pragma once
// A concave triangle shape for meshes that change often. Instead of a bounding
// volume tree it buckets triangles into a grid of columns over x/z, each triangle
// in the one cell that holds the low corner of its bounds; a query widens its
// box by the largest triangle extent so nothing is missed. Building is a counting
// sort: a pass over the vertices and two over the triangles, no allocation once
// the buffers have grown (and no copy of a list handed over by move).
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
    /// The same, taking over list A's storage instead of copying it (A is left empty).
    std::size_t Build(std::vector<Vector3>&& verticesA, std::vector<int>&& trianglesA,
                      const std::vector<Vector3>* verticesB = nullptr, const std::vector<int>* trianglesB = nullptr);
    void Clear();
    std::size_t TriangleCount() const { return indices_.size() / 3; }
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

    std::vector<Vector3> vertices_;
    std::vector<int> indices_;       // three per kept triangle, into vertices_
    std::vector<int> cellStart_;     // per cell, first entry in cellTris_; one extra at the end
    std::vector<int> cellTris_;      // triangle numbers ordered by cell
    std::vector<int> triCell_;       // scratch: the cell of each triangle
    std::vector<Vector2> triLow_;    // scratch: the low x and z of each triangle
    Vector3 min_{0}, max_{0};        // bounds of the kept triangles (unscaled)
    float originX_ = 0, originZ_ = 0, invCell_ = 1, cell_ = 1;
    float spanX_ = 0, spanZ_ = 0;    // largest triangle extent on x and z
    int nx_ = 0, nz_ = 0;
    btVector3 scaling_{1, 1, 1};
};

}  // namespace emberloft
