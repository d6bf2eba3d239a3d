#pragma once
// Built-in resources by path: templates registered in code ("Objects/Door"),
// and bytes or text read from the assets folder found beside the program.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emberloft {

class SceneObject;

/// Fills a freshly created root object (named after the template) with children and components.
using TemplateFactory = std::function<void(SceneObject& root)>;

/// A template object: a name and the factory that builds an instance. Empty when missing.
struct Template {
    std::string path;
    TemplateFactory build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

namespace Resources {
void RegisterTemplate(std::string path, TemplateFactory factory);
bool HasTemplate(std::string_view path);
/// The template at path, or an empty one (with a warning in the log) when none is registered.
Template LoadTemplate(std::string_view path);
void UnregisterTemplate(std::string_view path);

/// In-memory byte resources take precedence over files in the assets folder.
void RegisterBytes(std::string path, std::vector<std::uint8_t> bytes);
void UnregisterBytes(std::string_view path);
std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path);
/// The first count bytes of a resource (all of a shorter one), with its whole size in
/// *size: for readers that need only a file's header.
std::optional<std::vector<std::uint8_t>> LoadBytesHead(std::string_view path, std::size_t count, std::size_t* size);
std::optional<std::string> LoadText(std::string_view path);

/// The folder holding built-in assets: $EMBERLOFT_ASSETS, else "assets" beside the
/// program or up to three folders above it, else "assets" in the working directory.
std::filesystem::path AssetsDir();
void SetAssetsDir(std::filesystem::path dir);
}  // namespace Resources

/// Creates an instance of a template under parent (nullptr: a scene root) in the current scene.
/// Returns nullptr (and logs) for an empty template.
SceneObject* Instantiate(const Template& t, SceneObject* parent = nullptr);
SceneObject* Instantiate(std::string_view templatePath, SceneObject* parent = nullptr);

}  // namespace emberloft
