#pragma once
// Collision meshes shaped like chunk meshes: one quad per exposed block face, its
// four corners clockwise seen from outside, split into triangles (0,1,2) and (0,2,3).
#include <set>
#include <tuple>
#include <vector>

#include "platform/core/Math.h"

namespace emberloft::test {

struct BlockMesh {
    enum Face : unsigned { Up = 1, Down = 2, North = 4, East = 8, South = 16, West = 32, All = 63 };

    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
        const int n = int(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        triangles.insert(triangles.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
    }

    /// Faces of the box [lo, hi].
    BlockMesh& Box(const Vector3& lo, const Vector3& hi, unsigned faces = All) {
        if (faces & Up) Quad({lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z});
        if (faces & Down) Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z});
        if (faces & North) Quad({hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z});
        if (faces & East) Quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z});
        if (faces & South) Quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z});
        if (faces & West) Quad({lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z});
        return *this;
    }

    /// The unit block centred on cell (x, y, z).
    BlockMesh& Block(int x, int y, int z, unsigned faces = All) {
        const Vector3 c{float(x), float(y), float(z)};
        return Box(c - 0.5f, c + 0.5f, faces);
    }

    using Cell = std::tuple<int, int, int>;
    /// Blocks in the given cells, with only the faces that touch an empty cell.
    BlockMesh& Cells(const std::set<Cell>& cells) {
        for (const auto& cell : cells) {
            // Plain ints: clang 14 cannot capture structured bindings in a lambda.
            const int x = std::get<0>(cell), y = std::get<1>(cell), z = std::get<2>(cell);
            auto open = [&](int dx, int dy, int dz) { return !cells.count({x + dx, y + dy, z + dz}); };
            unsigned f = 0;
            if (open(0, 1, 0)) f |= Up;
            if (open(0, -1, 0)) f |= Down;
            if (open(0, 0, 1)) f |= North;
            if (open(1, 0, 0)) f |= East;
            if (open(0, 0, -1)) f |= South;
            if (open(-1, 0, 0)) f |= West;
            Block(x, y, z, f);
        }
        return *this;
    }

    /// Cells of the box of cells [x0..x1] x [y0..y1] x [z0..z1].
    static std::set<Cell> Fill(int x0, int x1, int y0, int y1, int z0, int z1) {
        std::set<Cell> out;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                for (int z = z0; z <= z1; ++z) out.insert({x, y, z});
        return out;
    }
};

}  // namespace emberloft::test
