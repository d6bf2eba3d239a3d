/*
 * Computes the overlap of rectangles, and the hit-test and bounds of quads that may be rotated or
 * mirrored.
 */
#include "platform/ui/UiTypes.h"

namespace emberloft {

UiRect UiRect::Intersect(const UiRect& a, const UiRect& b) {
    float x0 = std::max(a.xMin(), b.xMin());
    float y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax());
    float y1 = std::min(a.yMax(), b.yMax());
    // Touching edges are no overlap: spans 0..10 and 10..20 give x0 = x1 = 10, hence zero size.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
// Twice the signed area of triangle a, b, p. The sign tells on which side of the line through a
// and b the point lies.
float Cross(const Vector2& a, const Vector2& b, const Vector2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}
}  // namespace

bool UiQuad::Contains(const Vector2& p) const {
    // A mirrored widget (negative scale) winds the other way, so accept either winding;
    // a collapsed quad (zero area) contains nothing.
    float area = Cross(corners[0], corners[1], corners[2]) + Cross(corners[0], corners[2], corners[3]);
    if (std::fabs(area) < 1e-6f) return false;
    bool anyNeg = false, anyPos = false;
    for (int i = 0; i < 4; ++i) {
        float c = Cross(corners[i], corners[(i + 1) % 4], p);
        if (c < 0) anyNeg = true;
        if (c > 0) anyPos = true;
    }
    // Inside means no two edges disagree. A point on an edge yields 0 there, sets neither flag and
    // still counts as inside.
    return !(anyNeg && anyPos);
}

UiRect UiQuad::Bounds() const {
    Vector2 lo = corners[0], hi = corners[0];
    for (const auto& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return UiRect::MinMax(lo, hi);
}

}  // namespace emberloft
