/*
 * Each component sets its image once, at start, and leaves everything alone when its image
 * reference is empty.
 */
#include "ads/HideLoadingImage.h"

#include "ads/AdEmpty.h"
#include "platform/core/Random.h"
#include "platform/ui/Image.h"

namespace emberloft {

void HideLoadingImage::Start() {
    Image* img = image.Get();
    if (!img) return;
    if (AdEmpty::CurrentPlatform() == AdEmpty::platformName::MI) {
        img->color = Color{0, 0, 0, 1};
        return;
    }
    img->color = Color{1, 1, 1, 1};
    // The upper bound is excluded, so the draw is 0 (loading1) or 1 (loading2).
    img->sprite = Random::RangeExclusive(0, 2) == 0 ? loading1 : loading2;
}

void ChangeBG::Start() {
    Image* img = image.Get();
    if (img && AdEmpty::CurrentPlatform() == AdEmpty::platformName::MI) img->sprite = rawBG;
}

}  // namespace emberloft
