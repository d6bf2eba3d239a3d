/*
 * Looks up templates and bytes by path and builds scene objects from the templates. Both kinds sit
 * in a registry held per host, so hosts do not see each other's entries. Byte requests try the
 * registry first and then a file under the assets folder, which is searched for once and
 * remembered. Instantiate creates the root object in a scene and then hands it to the template's
 * factory to fill.
 */
#include "platform/scene/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <unistd.h>

#include "platform/core/HostContext.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/store/Files.h"

namespace emberloft {

namespace {
struct Registry {
    std::map<std::string, TemplateFactory, std::less<>> templates;
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> bytes;
    std::filesystem::path assets;
};
Registry& Reg() { return HostContext::Current().Part<Registry>(); }

// Follows the Linux link to the running program; on failure the empty path makes FindAssets skip
// its upward search.
std::filesystem::path ExecutableDir() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p.parent_path();
}

std::filesystem::path FindAssets() {
    // A non-empty variable wins at once, without a check that the folder exists.
    if (const char* env = std::getenv("EMBERLOFT_ASSETS"); env && *env) return env;
    std::filesystem::path dir = ExecutableDir();
    // Four rounds cover the program's own folder and three above it. The count also ends the walk
    // at "/", whose parent is itself and never empty.
    for (int i = 0; i < 4 && !dir.empty(); ++i) {
        std::error_code ec;
        if (std::filesystem::is_directory(dir / "assets", ec)) return dir / "assets";
        if (std::filesystem::is_directory(dir / "share/emberloft/assets", ec)) return dir / "share/emberloft/assets";
        dir = dir.parent_path();
    }
    return std::filesystem::current_path() / "assets";
}

// A leading slash must be refused because joining an absolute path with operator/ discards the
// assets folder. Two dots are refused anywhere, so a name like "a..b" fails too.
bool SafeRelative(std::string_view path) {
    // Resource paths are ours, but never let one climb out of the assets folder.
    if (path.empty() || path.front() == '/') return false;
    return path.find("..") == std::string_view::npos;
}
}  // namespace

namespace Resources {
void RegisterTemplate(std::string path, TemplateFactory factory) { Reg().templates[std::move(path)] = std::move(factory); }
bool HasTemplate(std::string_view path) { return Reg().templates.find(path) != Reg().templates.end(); }
void UnregisterTemplate(std::string_view path) {
    auto it = Reg().templates.find(path);
    if (it != Reg().templates.end()) Reg().templates.erase(it);
}
Template LoadTemplate(std::string_view path) {
    auto it = Reg().templates.find(path);
    if (it == Reg().templates.end()) {
        Log::Warning("Resources: no template at \"" + std::string(path) + "\"");
        return {std::string(path), nullptr};
    }
    // The factory is copied, so a Template already loaded still builds after its path is
    // unregistered.
    return {std::string(path), it->second};
}

void RegisterBytes(std::string path, std::vector<std::uint8_t> bytes) { Reg().bytes[std::move(path)] = std::move(bytes); }
void UnregisterBytes(std::string_view path) {
    auto it = Reg().bytes.find(path);
    if (it != Reg().bytes.end()) Reg().bytes.erase(it);
}

std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path) {
    auto it = Reg().bytes.find(path);
    // Registered bytes are returned as a copy, and their paths skip the SafeRelative check since
    // no file is touched.
    if (it != Reg().bytes.end()) return it->second;
    if (!SafeRelative(path)) return std::nullopt;
    return Files::ReadBytes(AssetsDir() / std::filesystem::path(std::string(path)));
}

std::optional<std::vector<std::uint8_t>> LoadBytesHead(std::string_view path, std::size_t count, std::size_t* size) {
    std::size_t scratch = 0;
    if (!size) size = &scratch;
    if (auto it = Reg().bytes.find(path); it != Reg().bytes.end()) {
        *size = it->second.size();
        const auto n = static_cast<std::ptrdiff_t>(std::min(count, it->second.size()));
        return std::vector<std::uint8_t>(it->second.begin(), it->second.begin() + n);
    }
    if (!SafeRelative(path)) return std::nullopt;
    const std::filesystem::path file = AssetsDir() / std::filesystem::path(std::string(path));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    const auto whole = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    // Capped at the file's size, because read fails when it gets fewer bytes than asked. With
    // count 16, a 1000-byte file gives 16 bytes and *size 1000; a 10-byte file gives 10 and 10.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uintmax_t>(count, whole)));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) return std::nullopt;
    *size = static_cast<std::size_t>(whole);
    return head;
}

std::optional<std::string> LoadText(std::string_view path) {
    auto b = LoadBytes(path);
    if (!b) return std::nullopt;
    return std::string(b->begin(), b->end());
}

std::filesystem::path AssetsDir() {
    auto& r = Reg();
    // An empty path means not searched yet, so SetAssetsDir with an empty path brings the search
    // back on the next call.
    if (r.assets.empty()) r.assets = FindAssets();
    return r.assets;
}
void SetAssetsDir(std::filesystem::path dir) { Reg().assets = std::move(dir); }
}  // namespace Resources

SceneObject* Instantiate(const Template& t, SceneObject* parent) {
    // The parent's scene wins over the current one, so an instance always lands in the scene that
    // holds its parent.
    Scene* scene = parent ? parent->scene() : Scene::Current();
    if (!t || !scene) {
        Log::Warning("Instantiate: template \"" + t.path + "\" is missing");
        return nullptr;
    }
    std::string_view name = t.path;
    // "Objects/Door" names the root "Door"; a path without a slash is used whole.
    if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    SceneObject* root = scene->CreateObject(std::string(name), parent);
    t.build(*root);
    return root;
}

SceneObject* Instantiate(std::string_view templatePath, SceneObject* parent) {
    return Instantiate(Resources::LoadTemplate(templatePath), parent);
}

}  // namespace emberloft
