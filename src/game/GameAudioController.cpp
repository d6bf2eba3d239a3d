/*
 * Plays game sounds through the shared pool, and the music through a source of its own on the
 * camera. The static calls look up the live instance at each call and do nothing without it.
 * Footsteps loop across frames: PlayWalk picks a clip and sets a timer, then OnUpdate counts it
 * down and calls PlayWalk again until StopWalk clears playingWalk. The first OnUpdate also starts
 * the bird song and the music, so the clips have to be loaded before it.
 */
#include "game/GameAudioController.h"

#include "game/AudioManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

void GameAudioController::OnAdded() { Instance() = this; }

void GameAudioController::OnDestroy() {
    // A controller added later may have taken over Instance(); destroying the older one must not
    // clear that.
    if (Instance() == this) Instance().Reset();
}

void GameAudioController::LoadDefaultClips(ClipContent content) {
    Walks.clear();
    // Steps that fail to load are left out, so PlayWalk draws only from those that did.
    for (const char* step : {"sounds/step1.wav", "sounds/step2.wav", "sounds/step3.wav", "sounds/step4.wav"})
        if (auto clip = AudioClip::Load(step, content)) Walks.push_back(std::move(clip));
    Place = AudioClip::Load("sounds/place.wav", content);
    Remove = AudioClip::Load("sounds/remove.wav", content);
    Hatch = AudioClip::Load("sounds/hatch.wav", content);
    EnterWater = AudioClip::Load("sounds/water_enter.wav", content);
    LeaveWater = AudioClip::Load("sounds/water_exit.wav", content);
    BirdSong = AudioClip::Load("sounds/birds.wav", content);
    Land = AudioClip::Load("sounds/land.wav", content);
    Music = AudioClip::Load("sounds/music.wav", content);
}

void GameAudioController::PlayWalk() {
    GameAudioController* self = Instance().Get();
    // A step already under way blocks a new one, so repeated calls while walking do not pile up
    // sounds.
    if (!self || self->playingWalk || self->Walks.empty()) return;
    self->walkClip = self->Walks[static_cast<std::size_t>(Random::RangeExclusive(0, static_cast<int>(self->Walks.size())))];
    if (AudioManager* pool = AudioManager::Manager().Get()) pool->PlaySound(self->walkClip);
    // A 0.4 s clip brings the next step on the first update at least 0.4 s later.
    self->timeTillNextWalk = self->walkClip ? self->walkClip->length() : 0.0f;
    self->playingWalk = true;
}

void GameAudioController::StopWalk() {
    GameAudioController* self = Instance().Get();
    if (!self) return;
    self->playingWalk = false;
    if (AudioManager* pool = AudioManager::Manager().Get()) pool->StopSound(self->walkClip);
}

// Takes a pointer to member, so the clip field is read only once the instance is known to exist.
void GameAudioController::PlayThroughPool(const Clip GameAudioController::*which) {
    GameAudioController* self = Instance().Get();
    AudioManager* pool = AudioManager::Manager().Get();
    if (self && pool) pool->PlaySound(self->*which);
}

void GameAudioController::PlayPlace() { PlayThroughPool(&GameAudioController::Place); }
void GameAudioController::PlayRemove() { PlayThroughPool(&GameAudioController::Remove); }
void GameAudioController::PlayHatchEgg() { PlayThroughPool(&GameAudioController::Hatch); }
void GameAudioController::PlayWaterEnter() { PlayThroughPool(&GameAudioController::EnterWater); }
void GameAudioController::PlayWaterExit() { PlayThroughPool(&GameAudioController::LeaveWater); }
void GameAudioController::PlayLand() { PlayThroughPool(&GameAudioController::Land); }

void GameAudioController::PlayBirds() {
    GameAudioController* self = Instance().Get();
    AudioManager* pool = AudioManager::Manager().Get();
    if (self && pool) pool->PlaySoundLooping(self->BirdSong, self->birdVolume);
}

void GameAudioController::SetMusicMuted(bool muted) {
    GameAudioController* self = Instance().Get();
    if (!self) return;
    Camera* cam = self->mainCam ? self->mainCam.Get() : Camera::main();
    if (!cam || !cam->sceneObject()) return;
    for (AudioSource* s : cam->sceneObject()->FindComponents<AudioSource>()) s->mute = muted;
}

void GameAudioController::PauseMusic() { SetMusicMuted(true); }
void GameAudioController::ResumeMusic() { SetMusicMuted(false); }

void GameAudioController::StartMusic() {
    Camera* cam = mainCam ? mainCam.Get() : Camera::main();
    if (!Music || !cam || !cam->sceneObject()) return;
    SceneObject* holder = cam->sceneObject();
    AudioSource* player = nullptr;
    // Reuses a source that already carries this clip, so a second call adds no second player; only
    // a newly created one gets musicVolume.
    for (AudioSource* s : holder->FindComponents<AudioSource>())
        if (s->clip == Music) player = s;
    if (!player) {
        player = holder->CreateComponent<AudioSource>();
        player->clip = Music;
        player->volume = musicVolume;
    }
    player->loop = true;
    if (!player->isPlaying() && !player->isPaused()) player->Play();
}

void GameAudioController::OnUpdate(float deltaTime) {
    timeTillNextWalk -= deltaTime;
    if (timeTillNextWalk <= 0.0f && playingWalk) {
        // PlayWalk returns at once while playingWalk is set, so the flag has to drop first.
        playingWalk = false;
        PlayWalk();
    }
    if (!playingBirds) {
        PlayBirds();
        playingBirds = true;
        StartMusic();
    }
}

}  // namespace emberloft
