#pragma once
// Where a character body touched something during its last move (bit flags).
namespace emberloft {

enum class CollisionFlags : unsigned {
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(unsigned(a) | unsigned(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(unsigned(a) & unsigned(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
/// True when every flag of `what` is set in `flags`.
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags what) { return (flags & what) == what && what != CollisionFlags::None; }

}  // namespace emberloft
