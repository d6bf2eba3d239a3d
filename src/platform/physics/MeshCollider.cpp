/*
 * Keeps one grid triangle shape for the collider's whole life and refills it in place when the
 * mesh is replaced. The setters differ in how they hand their lists over; each rebuilds the shape,
 * logs the number of rejected triangles if there are any, then marks the shape dirty. BuildShape
 * hands out that same shape with the given scale set on it, and GetWorldTriangle reads triangles
 * back from it.
 */
#include "platform/physics/MeshCollider.h"

#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/physics/GridTriangleShape.h"

namespace emberloft {

MeshCollider::MeshCollider() : shape_(std::make_unique<GridTriangleShape>()) {}

// Must detach here: shape_ is freed right after this body, before the base destructor runs, so
// detaching there would come too late.
MeshCollider::~MeshCollider() { DetachFromWorld(); }

void MeshCollider::SetMesh(const std::vector<Vector3>& vertices, const std::vector<int>& triangles) {
    if (std::size_t dropped = shape_->Build(vertices, triangles))
        Log::Warning("MeshCollider: dropped " + std::to_string(dropped) + " bad triangle(s)");
    MarkShapeDirty();
}

void MeshCollider::SetMesh(const std::vector<Vector3>& verticesA, const std::vector<int>& trianglesA,
                           const std::vector<Vector3>& verticesB, const std::vector<int>& trianglesB) {
    if (std::size_t dropped = shape_->Build(verticesA, trianglesA, &verticesB, &trianglesB))
        Log::Warning("MeshCollider: dropped " + std::to_string(dropped) + " bad triangle(s)");
    MarkShapeDirty();
}

void MeshCollider::SetMesh(std::vector<Vector3>&& vertices, std::vector<int>&& triangles) {
    // Named parameters are lvalues, so without std::move the copying Build overload would be
    // chosen.
    if (std::size_t dropped = shape_->Build(std::move(vertices), std::move(triangles)))
        Log::Warning("MeshCollider: dropped " + std::to_string(dropped) + " bad triangle(s)");
    MarkShapeDirty();
}

void MeshCollider::SetMesh(std::vector<Vector3>&& verticesA, std::vector<int>&& trianglesA,
                           const std::vector<Vector3>& verticesB, const std::vector<int>& trianglesB) {
    if (std::size_t dropped = shape_->Build(std::move(verticesA), std::move(trianglesA), &verticesB, &trianglesB))
        Log::Warning("MeshCollider: dropped " + std::to_string(dropped) + " bad triangle(s)");
    MarkShapeDirty();
}

void MeshCollider::SetQuads(const std::vector<Vector3>& vertices) {
    if (std::size_t dropped = shape_->BuildQuads(vertices))
        Log::Warning("MeshCollider: dropped " + std::to_string(dropped) + " bad triangle(s)");
    MarkShapeDirty();
}

void MeshCollider::SetQuads(const std::vector<Vector3>& verticesA, const std::vector<Vector3>& verticesB) {
    if (std::size_t dropped = shape_->BuildQuads(verticesA, &verticesB))
        Log::Warning("MeshCollider: dropped " + std::to_string(dropped) + " bad triangle(s)");
    MarkShapeDirty();
}

void MeshCollider::Clear() {
    shape_->Clear();
    MarkShapeDirty();
}

std::size_t MeshCollider::TriangleCount() const { return shape_->TriangleCount(); }

std::size_t MeshCollider::HeapBytes() const { return shape_->HeapBytes(); }

btCollisionShape* MeshCollider::BuildShape(const Vector3& scale) {
    // A mesh that is empty, or whose triangles were all dropped, gives null instead of a shape.
    if (shape_->TriangleCount() == 0) return nullptr;
    shape_->setLocalScaling(btVector3(scale.x, scale.y, scale.z));
    // The pointer is only lent; shape_ keeps ownership.
    return shape_.get();
}

void MeshCollider::GetWorldTriangle(int index, Vector3 out[3]) const {
    if (index < 0 || std::size_t(index) >= shape_->TriangleCount()) {
        out[0] = out[1] = out[2] = Vector3(0);
        return;
    }
    btVector3 t[3];
    shape_->GetTriangle(index, t);
    // Corners arrive already scaled, so only rotation and position are applied: at scale 2 a
    // stored x of 1 comes back as 2, and scaling again would give 4.
    for (int k = 0; k < 3; ++k) out[k] = shapePosition() + shapeRotation() * Vector3(t[k].x(), t[k].y(), t[k].z());
}

}  // namespace emberloft
