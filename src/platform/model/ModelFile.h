#pragma once
// Model files: glTF 2.0 binary (.glb) to ModelData and back. Decoding checks every
// length, index and count before use, so a damaged or hostile file is refused with a
// message and never read past its end or allowed to allocate without bound.
//
// glTF is right-handed; our spaces are left-handed (see platform/core/Math.h). Files
// store the mirror image along z, which keeps the triangles' winding as glTF expects
// (a mirror turns anticlockwise fronts into clockwise ones).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/model/ModelData.h"

namespace emberloft::ModelFile {

/// Largest file accepted, and most elements (vertices, keys, parts) in any one list.
inline constexpr std::size_t kMaxFileBytes = 16u << 20;
inline constexpr std::size_t kMaxElements = 1u << 18;
inline constexpr std::size_t kMaxParts = 1024;

/// Whether the bytes are a binary glTF container whose own lengths hold (no more is
/// read: a file that passes may still fail to decode).
bool CheckContainer(const std::vector<std::uint8_t>& bytes, std::string* error);
/// The model, or nothing with *error saying why.
std::optional<ModelData> Decode(const std::vector<std::uint8_t>& bytes, std::string* error);
/// The same through the general glTF reader only (Decode's quick path for our own files
/// must come to the same model).
std::optional<ModelData> DecodeGeneral(const std::vector<std::uint8_t>& bytes, std::string* error);
/// Whether Decode reads these bytes by its quick path (our own files should).
bool QuickReads(const std::vector<std::uint8_t>& bytes);
/// A .glb holding the model (clip loop flags and colliders in the extras).
std::vector<std::uint8_t> Encode(const ModelData& model);

}  // namespace emberloft::ModelFile
