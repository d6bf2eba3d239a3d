#pragma once
// Loading backgrounds by distribution platform. HideLoadingImage: black on the MI
// platform; elsewhere white with one of its two pictures, chosen at random with equal
// chance. ChangeBG: its image takes rawBG on the MI platform only.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Image;

class HideLoadingImage : public Component {
public:
    ObjectRef<Image> image;
    std::string loading1, loading2;

protected:
    void Start() override;
};

class ChangeBG : public Component {
public:
    ObjectRef<Image> image;
    std::string rawBG;

protected:
    void Start() override;
};

}  // namespace emberloft
