#pragma once
// Models as templates: each decoded model file is registered under its resource
// path ("Objects/Door" for assets/models/Objects/Door.glb), and Instantiate builds a
// fresh tree of parts with renderers, colliders on their named layers, effects, and
// an animator with one state per clip where the model has clips: the first clip plays,
// unless it plays once (a door opening): then the animator starts in a state "Rest".
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/model/ModelData.h"

namespace emberloft {

class SceneObject;
class Texture;

namespace Models {

/// What becomes of a model's own images: decoded pixels, or textures of the images'
/// sizes with clear pixels for runs that never draw.
enum class Images { Decode, SizeOnly };

/// Registers one model file's bytes as a template. A file that does not decode is
/// refused with a log line naming it, and the template stays missing.
bool Register(const std::string& path, const std::vector<std::uint8_t>& bytes, std::shared_ptr<Texture> atlas,
              Images images = Images::Decode);
/// Registers every .glb below folder by its path relative to it; returns how many were
/// taken. Each file is decoded at its template's first instance: a file whose container
/// is broken is refused at once, one that fails deeper logs then and builds an empty root.
int RegisterFolder(const std::filesystem::path& folder, std::shared_ptr<Texture> atlas,
                   Images images = Images::Decode);
/// The paths registered by this process's model calls, in registration order.
std::vector<std::string> RegisteredPaths();

/// Builds a decoded model's parts under root (the textures and meshes are made anew).
void Build(const ModelData& model, SceneObject& root, std::shared_ptr<Texture> atlas);

}  // namespace Models
}  // namespace emberloft
