/*
 * Holds three ints that can be added, compared, printed and used as a key in hashed containers.
 * Equality compares all three fields and std::hash goes through GetHashCode, so equal vectors hash
 * alike.
 */
#pragma once
// An integer 3-vector with the same hash as WorldPos.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace emberloft {

struct Vector3Int {
    static constexpr int X_PRIME = 1619;
    static constexpr int Y_PRIME = 31337;
    static constexpr int Z_PRIME = 6971;

    int x = 0;
    int y = 0;
    int z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}

    // Unsigned math: sums wrap in 32 bits, as positions far out must, without signed-overflow UB.
    constexpr Vector3Int operator+(const Vector3Int& o) const {
        return {static_cast<int>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(o.x)),
                static_cast<int>(static_cast<std::uint32_t>(y) + static_cast<std::uint32_t>(o.y)),
                static_cast<int>(static_cast<std::uint32_t>(z) + static_cast<std::uint32_t>(o.z))};
    }
    constexpr bool operator==(const Vector3Int&) const = default;

    // Each axis has its own factor, so swapping coordinates normally changes the hash: (1, 1, 0)
    // gives 1619 ^ 31337 = 31802. Different vectors can still collide, and equality then decides.
    constexpr std::int32_t GetHashCode() const {
        const std::uint32_t h = (static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(X_PRIME)) ^
                                (static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(Y_PRIME)) ^
                                (static_cast<std::uint32_t>(z) * static_cast<std::uint32_t>(Z_PRIME));
        return static_cast<std::int32_t>(h);
    }

    /// "(x, y, z)"
    std::string ToString() const {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
    }
};

}  // namespace emberloft

template <>
struct std::hash<emberloft::Vector3Int> {
    std::size_t operator()(const emberloft::Vector3Int& p) const noexcept {
        // Widening through the unsigned type keeps a negative hash within 32 bits: -1 becomes
        // 4294967295 rather than a 64-bit value with all bits set.
        return static_cast<std::size_t>(static_cast<std::uint32_t>(p.GetHashCode()));
    }
};
