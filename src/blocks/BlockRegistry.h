#pragma once
// The class-name registry of every stored block kind: a world file names each block
// by its class, so loading asks here for a new block of a named kind.
#include <memory>
#include <string_view>

namespace emberloft {

class Block;

/// A new block of the kind saved under this class name, or nullptr for an unknown one.
std::shared_ptr<Block> CreateBlockByClassName(std::string_view className);

}  // namespace emberloft
