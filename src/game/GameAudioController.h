#pragma once
// The game's sounds: one static call per game event, played through the sound pool
// (AudioManager::Manager()), footsteps that follow each other while the player walks,
// the bird song and the music, which plays on the main camera so that it can be
// muted on its own. The game manager calls OnUpdate once per frame.
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/HostContext.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class AudioClip;
class Camera;

class GameAudioController : public Component {
public:
    using Clip = std::shared_ptr<AudioClip>;

    /// The one instance; reads null once it is destroyed.
    static ObjectRef<GameAudioController>& Instance() { return Kept().instance; }

    std::vector<Clip> Walks;
    Clip Place;
    Clip Remove;
    Clip Hatch;
    Clip EnterWater;
    Clip LeaveWater;
    Clip BirdSong;
    Clip Land;
    /// The calm background loop, started with the bird song on the first update.
    Clip Music;
    float birdVolume = 0.3f;
    float musicVolume = 0.45f;
    ObjectRef<Camera> mainCam;

    bool playingWalk = false;
    float timeTillNextWalk = 0.0f;
    bool playingBirds = false;
    Clip walkClip;

    /// Fills the clips from the built-in sounds ("sounds/place.wav", ...); missing ones stay
    /// empty. With LengthOnly the clips keep their lengths (the walk's timing) but no samples.
    void LoadDefaultClips(ClipContent content = ClipContent::Samples);

    static void PlayWalk();
    static void StopWalk();
    static void PlayPlace();
    static void PlayRemove();
    static void PlayHatchEgg();
    static void PlayWaterEnter();
    static void PlayWaterExit();
    static void PlayLand();
    static void PlayBirds();
    /// Mutes, or unmutes, every sound player on the main camera (the music).
    static void PauseMusic();
    static void ResumeMusic();

    void OnUpdate(float deltaTime);

protected:
    void OnAdded() override;
    void OnDestroy() override;

private:
    static void PlayThroughPool(const Clip GameAudioController::*which);
    static void SetMusicMuted(bool muted);
    void StartMusic();

private:
    // Kept per host, so a new host starts without it.
    struct PerHost {
        ObjectRef<GameAudioController> instance;
    };
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
};

}  // namespace emberloft
