#pragma once
// The sun and the moon: a pivot that the day-night cycle keeps at the camera and
// turns, with a bright warm sun disc high above on one side and a paler, smaller
// moon opposite. Both are unlit and unfogged so they shine through the haze, and
// they sit inside the camera's far clip so nothing cuts them away.
namespace emberloft {

class Scene;
class SceneObject;

struct SkyBodyOptions {
    /// Distance of the discs from the pivot (keep it inside the camera's far clip).
    float radius = 70.0f;
    /// Disc radii as a share of `radius`.
    float sunSize = 0.065f;
    float moonSize = 0.045f;
};

struct SkyBody {
    SceneObject* pivot = nullptr;
    SceneObject* sun = nullptr;
    SceneObject* moon = nullptr;
};

SkyBody BuildSkyBody(Scene& scene, const SkyBodyOptions& options = {});

}  // namespace emberloft
