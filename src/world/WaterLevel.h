#pragma once
// The world's single water level. It lives in the world core because chunks, digging,
// fire and walking read it as well as the terrain generators.

namespace emberloft {

inline constexpr float kWaterHeight = 10.0f;

}  // namespace emberloft
