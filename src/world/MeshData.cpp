/*
 * Appends a small batch of quads to a mesh's render lists, building each list's part in a stack
 * buffer and inserting it as one range.
 */
#include "world/MeshData.h"

namespace emberloft {

void MeshData::AppendShapeRanges(const Vector3& offset, const Vector3* corners, const Vector3* quadNormals, int count,
                                 const Vector2* uvs, bool sharedUVs) {
    // The render lists only (the caller checked the collision lists need nothing).
    const std::size_t n = std::size_t(count) * 4;
    // The buffers hold 16 quads, so count must not exceed kShapeQuads; AppendShapeWith checks
    // this.
    Vector3 moved[kShapeQuads * 4];
    Vector2 quadUVs[kShapeQuads * 4];
    int tris[kShapeQuads * 6];
    // Read before the vertices are inserted: with 8 present, the first quad gets 8, 9, 10, 8, 10,
    // 11 and the next starts at 12.
    int first = static_cast<int>(vertices.size());
    for (std::size_t i = 0; i < n; ++i) moved[i] = offset + corners[i];
    if (sharedUVs)
        for (std::size_t i = 0; i < n; ++i) quadUVs[i] = uvs[i % 4];
    for (int q = 0; q < count; ++q, first += 4) {
        int* t = tris + q * 6;
        t[0] = first;
        t[1] = first + 1;
        t[2] = first + 2;
        t[3] = first;
        t[4] = first + 2;
        t[5] = first + 3;
    }
    vertices.insert(vertices.end(), moved, moved + n);
    triangles.insert(triangles.end(), tris, tris + std::size_t(count) * 6);
    const Vector2* u = sharedUVs ? quadUVs : uvs;
    uv.insert(uv.end(), u, u + n);
    normals.insert(normals.end(), quadNormals, quadNormals + n);
}

}  // namespace emberloft
