#pragma once
// The desktop's own advert layer: what a distribution platform's advert activity
// does on a device, with our own panels instead of an advert network.
//
// - A rewarded request shows the "video" panel: an animated card with a countdown,
//   over the paused game. When the countdown ends it answers "Reward"; closing it early
//   answers "fail". The video facade hears it shown and dismissed.
// - Banners are a house strip at the top or bottom edge, 50 units of a 480-unit
//   layout high (its height in pixels is reported to the advert facade).
// - Interstitials, splash and native adverts are a house card with a close button.
// - Once the game's advert object exists it is told the layer is ready.
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/NativeBridge.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Image;
class RectTransform;
class SceneObject;
class Text;

class DesktopAdvertLayer : public Component {
public:
    static constexpr const char* objectName = "DesktopAdvertLayer";
    /// Object and method names of the game's side of the exchange.
    static constexpr const char* advertObject = "AdEmpty";
    static constexpr const char* videoObject = "VmVideoManager";
    static constexpr float bannerUnits = 50.0f;
    static constexpr float layoutHeight = 480.0f;

    /// Seconds of real time a video lasts.
    float videoSeconds = 5.0f;

    /// Builds the layer (its canvas and hidden panels) as a new root of the current scene.
    static DesktopAdvertLayer* Create();

    /// A request from the game by method name; nullopt for one the layer does not know.
    std::optional<NativeValue> Request(std::string_view method, const std::vector<NativeValue>& args);

    bool VideoShowing() const;
    /// Seconds left of the showing video (0 when none shows).
    float VideoTimeLeft() const { return videoLeft_; }
    bool BannerShowing() const;
    bool HouseCardShowing() const;
    /// The banner's height in pixels on the current screen (0 when it is hidden).
    int BannerHeightPixels() const;
    /// Ends the video at once as if the player closed it.
    void CloseVideo();
    void CloseHouseCard();

protected:
    void Start() override;
    void Update() override;

private:
    void Build();
    void StartVideo(std::string award);
    void FinishVideo(bool watched);
    void ShowBanner(bool on);
    void PlaceBanner();
    void ShowHouseCard(const char* title);

    ObjectRef<SceneObject> video_;
    ObjectRef<RectTransform> ember_;
    ObjectRef<Image> emberGlow_;
    ObjectRef<Image> progress_;
    ObjectRef<Text> countdown_;
    ObjectRef<RectTransform> banner_;
    ObjectRef<SceneObject> house_;
    ObjectRef<Text> houseTitle_;
    std::string award_;
    float videoLeft_ = 0.0f;
    float videoClock_ = 0.0f;
    int bannerConfig_ = 18;  // bottom centre until told otherwise
    ObjectRef<SceneObject> announcedTo_;
};

}  // namespace emberloft
