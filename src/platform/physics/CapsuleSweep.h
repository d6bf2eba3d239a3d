#pragma once
// Exact time of impact of a moving capsule (or sphere: half length 0) against a
// static triangle. The capsule is the segment centre +- halfLength * axis widened by
// radius; it moves along the unit direction `dir` up to maxT. Both sides of the
// triangle collide. The answer is the first touch when starting apart; a capsule
// that already overlaps the triangle gets no hit (it can only be pushed out).
#include "platform/core/Math.h"

namespace emberloft::CapsuleSweep {

struct Hit {
    double t = 0;              // distance travelled along dir
    glm::dvec3 normal{0};      // from the triangle towards the capsule
    glm::dvec3 point{0};       // the touched point of the triangle
};

bool Triangle(const glm::dvec3& center, const glm::dvec3& axis, double halfLength, double radius,
              const glm::dvec3& dir, double maxT, const glm::dvec3 tri[3], Hit& hit);

}  // namespace emberloft::CapsuleSweep
