#pragma once
// A triangle mesh collider that is cheap to rebuild: chunks replace theirs every
// time a block changes, so the mesh is bucketed into a coarse grid in one pass
// instead of building a bounding volume tree.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

namespace emberloft {

class GridTriangleShape;

class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    // Replaces the collision mesh (object-local vertices, triangle index list, clockwise front faces).
    void SetMesh(const std::vector<Vector3>& vertices, const std::vector<int>& triangles);
    // Two lists merged into one collision mesh in this collider's local space (opaque + walkable transparent).
    void SetMesh(const std::vector<Vector3>& verticesA, const std::vector<int>& trianglesA,
                 const std::vector<Vector3>& verticesB, const std::vector<int>& trianglesB);
    /// The same, taking over the lists' storage instead of copying them (they are left empty).
    void SetMesh(std::vector<Vector3>&& vertices, std::vector<int>&& triangles);
    void SetMesh(std::vector<Vector3>&& verticesA, std::vector<int>&& trianglesA,
                 const std::vector<Vector3>& verticesB, const std::vector<int>& trianglesB);
    /// Separate quads: every four vertices make triangles (0, 1, 2) and (0, 2, 3), as
    /// SetMesh would build from such lists, without reading an index list.
    void SetQuads(const std::vector<Vector3>& vertices);
    void SetQuads(const std::vector<Vector3>& verticesA, const std::vector<Vector3>& verticesB);
    void Clear();
    std::size_t TriangleCount() const;
    /// Heap bytes the kept collision mesh holds (its lists' capacity).
    std::size_t HeapBytes() const;
    /// Corners of a kept triangle in world space as of the last synchronisation
    /// (RayHit::triangleIndex names one).
    void GetWorldTriangle(int index, Vector3 out[3]) const;

protected:
    btCollisionShape* BuildShape(const Vector3& scale) override;

private:
    std::unique_ptr<GridTriangleShape> shape_;
};

}  // namespace emberloft
