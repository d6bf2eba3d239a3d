#pragma once
// A headless host with a small real block world: chunks of plain blocks up to a
// ground level (and water above it where asked), with their meshes and colliders
// built at once, plus a spy on the game's sounds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.h"

#include "support/HostFixture.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace emberloft {
class AudioClip;
class AudioManager;
class GameAudioController;
}  // namespace emberloft

namespace emberloft::test {

/// The game's sound pool with a distinct clip per event, to see which sounds started.
class SoundSpy {
public:
    SoundSpy();
    std::shared_ptr<AudioClip> place, remove, land, enterWater, leaveWater, hatch;
    std::vector<std::shared_ptr<AudioClip>> walks;
    /// How many pooled players are playing the clip now.
    int Playing(const std::shared_ptr<AudioClip>& clip) const;
    bool AnyWalkPlaying() const;
    /// Stops every pooled player (so the next sound is seen on its own).
    void StopAll();
    AudioManager* manager = nullptr;
    GameAudioController* controller = nullptr;
};

/// Button changes written in the next frame's input step, so that a press reads as
/// "went down" in that frame (a write before the step would be latched as old state).
class QueuedButtons : public InputSource {
public:
    void Set(std::string name, bool held) { pending_.emplace_back(std::move(name), held); }
    void Poll(Input& input) override {
        for (auto& [n, h] : pending_) input.SetButton(n, h);
        pending_.clear();
    }

private:
    std::vector<std::pair<std::string, bool>> pending_;
};

class BlockWorldTest : public HostTest {
protected:
    /// The button is held from the next frame on (and reads as pressed in it).
    void Press(const std::string& name) { buttons->Set(name, true); }
    void Release(const std::string& name) { buttons->Set(name, false); }
    QueuedButtons* buttons = nullptr;

    void SetUp() override;
    void TearDown() override;

    /// Chunks with origins from -radius to +radius chunks along x and z: plain blocks in
    /// cells y = 0..groundTop, water in groundTop+1..waterTop (none when waterTop <= groundTop).
    void MakeFlatWorld(int radius, int groundTop, int waterTop = -1);
    /// Writes a cell directly (as the generator does) and raises the column bounds.
    void Put(int x, int y, int z, std::shared_ptr<Block> block);
    /// Rebuilds every chunk's meshes and colliders now.
    void Rebuild();
    std::shared_ptr<Block> At(int x, int y, int z) const;
    /// The class name of the cell's block ("empty" for an empty cell).
    std::string KindAt(int x, int y, int z) const;

    SceneObject* worldObject = nullptr;
    World* world = nullptr;
    std::unique_ptr<SoundSpy> sounds;
};

}  // namespace emberloft::test
