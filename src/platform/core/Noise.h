#pragma once
// Smooth 2-D noise with values of about 0 to 1 (gradient noise, continuous,
// deterministic: the same (x, y) always gives the same value).
namespace emberloft::Noise {
float Perlin(float x, float y);
// The same values from stb's general 3-D noise at the slice Perlin reads; Perlin
// itself is a faster copy for that slice and must match this bit for bit.
float PerlinFromVolume(float x, float y);
}
