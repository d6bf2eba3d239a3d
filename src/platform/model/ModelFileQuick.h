#pragma once
// A quick reader for the model files our own tools write: the JSON chunk is read by a
// small parser straight into the glTF structures, with no general JSON document in
// between, and the binary chunk is copied once. It reads a strict subset (known keys
// only, plain ASCII strings, one buffer in the file, no images) and gives up on
// anything else, so the general reader stays the judge of every other file and the
// author of every refusal message.
#include <cstdint>
#include <vector>

namespace tinygltf {
class Model;
}

namespace emberloft::ModelFile {

/// Fills model from a .glb whose container lengths were already checked. False: the
/// file is outside the subset (or damaged); model is then in no useful state.
bool QuickRead(const std::vector<std::uint8_t>& bytes, tinygltf::Model& model);

}  // namespace emberloft::ModelFile
