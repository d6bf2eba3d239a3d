#pragma once
// Smooth 2-D noise with values of about 0 to 1 (gradient noise, continuous,
// deterministic: the same (x, y) always gives the same value).
namespace emberloft::Noise {
float Perlin(float x, float y);
}
