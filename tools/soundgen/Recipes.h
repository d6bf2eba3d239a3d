#pragma once
// The game's sounds, one recipe each. One-off sounds are mono (they may be placed in
// the world); the music is stereo.
#include <string>
#include <vector>

#include "Wave.h"

namespace emberloft::soundgen {

struct Sound {
    std::string file;  // under sounds/
    Wave wave;
};

/// Every sound, in a fixed order.
std::vector<Sound> AllSounds();

Wave Place();
Wave Remove();
Wave Land();
Wave Step(int variant);  // 1..4
Wave WaterEnter();
Wave WaterExit();
Wave Hatch();
Wave BirdSong();
Wave Flight();
Wave Music();

}  // namespace emberloft::soundgen
