// The class-name registry of every stored block kind, generated from BlockKinds.h.
#include "blocks/BlockRegistry.h"

#include <string_view>
#include <unordered_map>

#include "blocks/BlockKinds.h"

namespace emberloft {

namespace {
using Factory = std::shared_ptr<Block> (*)();

// Gives every kind a factory with the same signature, so one function pointer type fits them all.
template <class T>
std::shared_ptr<Block> New() {
    return std::make_shared<T>();
}

struct StoredKind {
    std::string_view className;
    Factory make;
};

// Pairs the class name as text with its factory: a row for BlockGem becomes {"BlockGem",
// &New<BlockGem>}.
#define EMBERLOFT_STORED_ROW(Class) StoredKind{#Class, &New<Class>},
constexpr StoredKind kStoredKinds[] = {EMBERLOFT_STORED_BLOCK_KINDS(EMBERLOFT_STORED_ROW)};
#undef EMBERLOFT_STORED_ROW

// Compares every pair at compile time; without it a repeated name would go unnoticed, since
// emplace keeps the first entry.
constexpr bool ClassNamesUnique() {
    for (std::size_t i = 0; i < std::size(kStoredKinds); ++i)
        for (std::size_t j = i + 1; j < std::size(kStoredKinds); ++j)
            if (kStoredKinds[i].className == kStoredKinds[j].className) return false;
    return true;
}
static_assert(ClassNamesUnique(), "a stored block class is listed twice");

// Filled on the first call and reused after that. The keys are views of string literals, which
// last as long as the program.
const std::unordered_map<std::string_view, Factory>& Registry() {
    static const std::unordered_map<std::string_view, Factory> registry = [] {
        std::unordered_map<std::string_view, Factory> r;
        for (const auto& k : kStoredKinds) r.emplace(k.className, k.make);
        return r;
    }();
    return registry;
}
}  // namespace

// An unlisted name gives null; a listed one gives a new, default-constructed block on each call.
std::shared_ptr<Block> CreateBlockByClassName(std::string_view className) {
    const auto& r = Registry();
    auto it = r.find(className);
    return it == r.end() ? nullptr : it->second();
}

}  // namespace emberloft
