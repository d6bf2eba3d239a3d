#include "blocks/BlockObj.h"

#include <array>
#include <vector>

#include "blocks/BlockKinds.h"
#include "blocks/MenuIconSheet.h"
#include "platform/core/HostContext.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/Host.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/RawImage.h"
#include "world/BlockAir.h"

namespace emberloft {

namespace {
#define EMBERLOFT_BLOCK_TYPE_NAME(Name, ...) #Name,
constexpr std::array<std::string_view, BlockObj::BlockTypeCount> kTypeNames = {
    EMBERLOFT_BLOCK_TYPES(EMBERLOFT_BLOCK_TYPE_NAME)};
#undef EMBERLOFT_BLOCK_TYPE_NAME

#define EMBERLOFT_BLOCK_TYPE_VALUE(Name, value, ...) value,
constexpr std::array<int, BlockObj::BlockTypeCount> kTypeValues = {EMBERLOFT_BLOCK_TYPES(EMBERLOFT_BLOCK_TYPE_VALUE)};
#undef EMBERLOFT_BLOCK_TYPE_VALUE

#define EMBERLOFT_BLOCK_TYPE_CLASS(Name, value, Class, ...) #Class,
constexpr std::array<std::string_view, BlockObj::BlockTypeCount> kBuiltClasses = {
    EMBERLOFT_BLOCK_TYPES(EMBERLOFT_BLOCK_TYPE_CLASS)};
#undef EMBERLOFT_BLOCK_TYPE_CLASS

#define EMBERLOFT_STORED_CLASS(Class) #Class,
constexpr std::string_view kStoredClasses[] = {EMBERLOFT_STORED_BLOCK_KINDS(EMBERLOFT_STORED_CLASS)};
#undef EMBERLOFT_STORED_CLASS

// The name and the value tables are indexed by value: row k must hold value k.
constexpr bool ValuesAreRowNumbers() {
    for (std::size_t i = 0; i < kTypeValues.size(); ++i)
        if (kTypeValues[i] != static_cast<int>(i)) return false;
    return true;
}
static_assert(ValuesAreRowNumbers(), "block type rows must hold the values 0, 1, 2... in order");

// A placed block is saved under its class name, so each must load again.
constexpr bool BuiltClassesAreStored() {
    for (std::string_view built : kBuiltClasses) {
        bool found = false;
        for (std::string_view stored : kStoredClasses) found = found || stored == built;
        if (!found) return false;
    }
    return true;
}
static_assert(BuiltClassesAreStored(), "every class a block type builds needs a row in BlockKinds.h");

// Every strip a row names lies inside the atlas (a hue missing from its family does not).
constexpr bool InAtlas(AtlasCell strip) {
    return strip.x >= 0 && strip.y >= 0 && strip.x + Atlas::kStripLength <= Atlas::kCells && strip.y < Atlas::kCells;
}
#define EMBERLOFT_BLOCK_TYPE_STRIP(Name, value, Class, ...) __VA_OPT__(static_assert(InAtlas(__VA_ARGS__), #Name);)
EMBERLOFT_BLOCK_TYPES(EMBERLOFT_BLOCK_TYPE_STRIP)
#undef EMBERLOFT_BLOCK_TYPE_STRIP

template <class T>
std::shared_ptr<Block> Make() {
    return std::make_shared<T>();
}
template <class T>
std::shared_ptr<Block> Make(AtlasCell strip) {
    return std::make_shared<T>(strip.x, strip.y);
}
}  // namespace

std::string_view BlockObj::BlockTypeName(BlockType type) {
    const auto v = static_cast<std::int32_t>(type);
    if (v < 0 || v >= BlockTypeCount) return {};
    return kTypeNames[static_cast<std::size_t>(v)];
}

std::optional<BlockObj::BlockType> BlockObj::BlockTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kTypeNames.size(); ++i)
        if (kTypeNames[i] == name) return static_cast<BlockType>(i);
    return std::nullopt;
}

std::string_view BlockObj::BlockCategoryName(BlockCategory category) {
    switch (category) {
#define EMBERLOFT_BLOCK_CATEGORY_NAME(Name, value) \
    case BlockCategory::Name: return #Name;
        EMBERLOFT_BLOCK_CATEGORIES(EMBERLOFT_BLOCK_CATEGORY_NAME)
#undef EMBERLOFT_BLOCK_CATEGORY_NAME
    }
    return {};
}

std::shared_ptr<Block> BlockObj::GetEquippedBlock() const { return BuildBlock(type); }

std::shared_ptr<Block> BlockObj::BuildBlock(BlockType type) {
    switch (type) {
#define EMBERLOFT_BLOCK_TYPE_BUILD(Name, value, Class, ...) \
    case BlockType::Name: return Make<Class>(__VA_ARGS__);
        EMBERLOFT_BLOCK_TYPES(EMBERLOFT_BLOCK_TYPE_BUILD)
#undef EMBERLOFT_BLOCK_TYPE_BUILD
    }
    // Anything outside the enumeration builds air.
    return Make<BlockAir>();
}

bool BlockObj::CheckIfUnlocked() const {
    const PreferenceStore* store = PreferenceStore::Current();
    const std::string_view key = BlockTypeName(type);
    if (!store || key.empty()) return false;
    return store->GetInt(key, 0) == 1;
}

// --- menu icons

namespace {
// A camera draws into its target once per render step and the icon models would meet
// at the same spot, so icons that share a camera take turns: one draw request at a time.
bool Busy(const Camera* cam) {
    Host* host = Host::Current();
    return cam && host && host->renderer().HasDrawRequest(*cam);
}
}  // namespace

bool BlockObj::MenuIconReady() const { return rt && rt->drawn; }

RawImage* BlockObj::CreateMenuIcon(Camera* renderCam, RawImage* rawImage) {
    const MenuIconSheet* sheet = renderCam ? renderCam->FindComponent<MenuIconSheet>() : nullptr;
    if (!rt) {
        if (!renderCam) {
            Log::Warning("BlockObj: no camera to render the icon of " + std::string(BlockTypeName(type)));
        } else if (sheet) {
            // A sheet's camera draws only into the sheet: an entry without a cell on it gets no icon.
            if (sheet->HasCell(menuIconCell) && sheet->texture()) {
                rt = sheet->texture();
                menuIconUv = sheet->CellUv(menuIconCell);
                RenderIconOnSheet(*renderCam, *sheet);
            } else {
                Log::Warning("BlockObj: no cell on the icon sheet for " + std::string(BlockTypeName(type)));
            }
        } else {
            // 256 x 256, 32-bit colour; the back end gives render targets a 16-bit depth buffer.
            rt = std::make_shared<Texture>(256, 256);
            rt->isRenderTarget = true;
            rt->filter = TextureFilter::Bilinear;
            rt->name = "Icon " + std::string(BlockTypeName(type));
            if (Busy(renderCam)) {
                struct Later {
                    static Routine Run(BlockObj* self, ObjectRef<Camera> cam) {
                        while (cam && Busy(cam.Get())) co_await NextFrame{};
                        if (Camera* c = cam.Get()) self->RenderIcon(*c);
                    }
                };
                StartRoutine(Later::Run(this, renderCam));
            } else {
                RenderIcon(*renderCam);
            }
        }
    }
    if (rawImage) {
        rawImage->texture = rt;
        rawImage->uvRect = menuIconUv;
    }
    return rawImage;
}

void BlockObj::RenderIconOnSheet(Camera& renderCam, const MenuIconSheet& sheet) {
    // Every icon of the frame goes into the sheet's one draw. Only the first draw clears:
    // a later icon fills its own cell and leaves the others as they are.
    Host* host = Host::Current();
    if (host && !host->renderer().HasDrawRequest(renderCam))
        renderCam.clearWith = rt->drawn ? CameraClear::Nothing : CameraClear::ColorFill;
    if (host) host->renderer().RequestDraw(renderCam);
    SceneObject* instance = model ? Instantiate(model, nullptr) : nullptr;
    if (!instance) {
        Log::Warning("BlockObj: no model for the icon of " + std::string(BlockTypeName(type)));
        return;
    }
    instance->SetPosition(sheet.CellSpot(menuIconCell));
    if (Scene* scene = instance->scene()) scene->Destroy(instance);
}

void BlockObj::RenderIcon(Camera& renderCam) {
    renderCam.renderTarget = rt;
    // Drawn at this frame's render step, active camera or not; the icon reads as ready after it.
    if (Host* host = Host::Current()) host->renderer().RequestDraw(renderCam);
    SceneObject* instance = model ? Instantiate(model, nullptr) : nullptr;
    if (!instance) {
        Log::Warning("BlockObj: no model for the icon of " + std::string(BlockTypeName(type)));
        return;
    }
    instance->SetPosition({0, 1000, 0});
    // The model goes with the frame's deferred destroys, which come after its render.
    if (Scene* scene = instance->scene()) scene->Destroy(instance);
}

}  // namespace emberloft
