#pragma once
// Integer cell or chunk coordinates: the key of chunks, saved blocks and saved creatures.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace emberloft {

struct WorldPos {
    static constexpr int X_PRIME = 1619;
    static constexpr int Y_PRIME = 31337;
    static constexpr int Z_PRIME = 6971;

    int x = 0;
    int y = 0;
    int z = 0;

    constexpr WorldPos() = default;
    constexpr WorldPos(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}

    constexpr bool operator==(const WorldPos&) const = default;
    constexpr bool Equals(const WorldPos& o) const { return *this == o; }

    /// (x * X_PRIME) ^ (y * Y_PRIME) ^ (z * Z_PRIME), wrapping in 32 bits (unsigned math, no overflow UB).
    constexpr std::int32_t GetHashCode() const {
        const std::uint32_t h = (static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(X_PRIME)) ^
                                (static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(Y_PRIME)) ^
                                (static_cast<std::uint32_t>(z) * static_cast<std::uint32_t>(Z_PRIME));
        return static_cast<std::int32_t>(h);
    }
};

}  // namespace emberloft

template <>
struct std::hash<emberloft::WorldPos> {
    std::size_t operator()(const emberloft::WorldPos& p) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(p.GetHashCode()));
    }
};
