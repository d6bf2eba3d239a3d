/*
 * Keeps a field of clouds around the player by placing them once and then recycling them.
 * PlaceClouds fills the list on Start; each frame OnUpdate drifts the clouds and, at the first one
 * that has strayed, drops it and has PlaceReplacement append another. The random draws share one
 * order-dependent sequence, so moving a draw changes the sky that follows. Storm state passes from
 * one replacement to the next through rainCloudCount alone.
 */
#include "world/CloudController.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

namespace emberloft {

namespace {
// A uniform pick from a list; null when it is empty.
const Template* Pick(const std::vector<Template>& list) {
    if (list.empty()) return nullptr;
    // The upper bound is excluded, so a list of 3 gives index 0, 1 or 2. The pointer refers into
    // the list and holds only while the list is unchanged.
    return &list[static_cast<std::size_t>(Random::RangeExclusive(0, static_cast<int>(list.size())))];
}

SceneObject* Make(const Template* t, const Vector3& at) {
    SceneObject* o = t ? Instantiate(*t, nullptr) : nullptr;
    if (o) o->SetPosition(at);
    return o;
}
}  // namespace

void CloudController::Start() { PlaceClouds(); }

void CloudController::Update() { OnUpdate(Time::deltaTime()); }

void CloudController::PlaceClouds() {
    if (placed_) return;
    // Set before the checks, so a call that finds no player or no templates still uses up the one
    // placement.
    placed_ = true;
    const SceneObject* player = playerTran.Get();
    if (!player) {
        Log::Warning("CloudController: no player to centre the clouds on");
        return;
    }
    if (cloudTemplates.empty()) {
        Log::Warning("CloudController: no cloud templates");
        return;
    }
    const Vector3 p = player->position();
    for (int i = 0; i < minClouds; ++i) {
        // Drawn in this order: template, a, b, c.
        const Template* t = Pick(cloudTemplates);
        // The offsets fill a square, not a circle: a corner at (-140, -140) lies about 198 units
        // out, beyond the limit in OnUpdate, and is soon recycled.
        const int a = Random::RangeExclusive(-140, 140);
        const int b = Random::RangeExclusive(30, 60);
        const int c = Random::RangeExclusive(-140, 140);
        if (SceneObject* o = Make(t, Vector3(p.x + static_cast<float>(a), static_cast<float>(b),
                                              p.z + static_cast<float>(c))))
            Clouds.emplace_back(o);
    }
}

void CloudController::OnUpdate(float deltaTime) {
    const SceneObject* player = playerTran.Get();
    if (!player) return;
    const Vector3 p = player->position();
    for (std::size_t i = 0; i < Clouds.size(); ++i) {
        SceneObject* cloud = Clouds[i].Get();
        if (!cloud) continue;
        cloud->Translate(cloud->right() * deltaTime);
        const Vector3 c = cloud->position();
        const float dx = c.x - p.x, dz = c.z - p.z;
        // Height is left out. With dx = 120 and dz = 90 the distance is exactly 150 and the cloud
        // stays.
        if (std::sqrt(dx * dx + dz * dz) > 150.0f) {
            // Erasing shifts the later entries down, so the loop must not go on with i; the return
            // below ends it.
            Clouds.erase(Clouds.begin() + static_cast<std::ptrdiff_t>(i));
            Destroy(cloud);
            PlaceReplacement(*player);
            // One replacement a frame.
            return;
        }
    }
}

void CloudController::PlaceReplacement(const SceneObject& player) {
    // With the count at 0 and ten clouds to a storm, ten replacements raise it to 10 and the
    // eleventh is ordinary again.
    const bool rain = rainCloudCount < rainCloudsInStorm;
    if (rain) ++rainCloudCount;
    // Drawn in this order: template, d, s, h, then (ordinary clouds only) u.
    // Without rain templates a storm's clouds are ordinary ones, so the count holds.
    const Template* t = Pick(rain && !rainCloudTemplates.empty() ? rainCloudTemplates : cloudTemplates);
    const int d = Random::RangeExclusive(80, 120);
    const int s = Random::RangeExclusive(-100, 100);
    const int h = Random::RangeExclusive(30, 60);
    const Vector3 at = player.position() + player.forward() * static_cast<float>(d) +
                       player.right() * static_cast<float>(s);
    // Only x and z come from the point ahead; the height is h itself, whatever the player's own
    // height.
    if (SceneObject* o = Make(t, Vector3(at.x, static_cast<float>(h), at.z))) Clouds.emplace_back(o);
    if (!rain) {
        const int u = Random::RangeExclusive(0, 100);
        // At a chance of 5 the draws 0 to 5 pass, six in a hundred. The reset affects the next
        // replacement, not the one just placed.
        if (static_cast<float>(u) <= rainChance) rainCloudCount = 0;
    }
}

}  // namespace emberloft
