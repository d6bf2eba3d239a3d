#pragma once
// The player object as the game scene holds it: the character body with the
// walking controller, the player state and the input step; the camera holder
// with the main camera, its three underwater filters and the block highlight;
// the arm with the equipped block in the hand; the flying-time label; and, until
// the block menu exists, four blocks equipped with the "Slot1".."Slot4" buttons.
//
// Body layout: the capsule (radius 0.4, height 1.8) sits with its bottom 0.5
// below the body position, so the step sensor 0.2 below the body meets a
// one-block step and the one 1.2 above meets a two-block wall; the eye is 1.6
// above the feet.
//
// The report's probe cells: EMBERLOFT_PROBE_CELLS="x,y,z x,y,z ..." names cells
// whose block kind PlayerFactsNow() lists (for scripted sessions that check what
// an earlier run dug or placed).
#include <memory>
#include <string>
#include <vector>

#include "content/ChunkTemplates.h"
#include "platform/core/Math.h"
#include "platform/scene/Layers.h"
#include "world/WorldPos.h"

namespace emberloft {

class CharacterBody;
class HighlightBlock;
class PlayerController;
class Scene;
class SceneObject;
class Texture;
class VmFirstPersonController;
class VmInputController;
class World;

/// The layer the player's body is on.
inline constexpr int kPlayerLayer = 8;
/// The layer of the chunks' non-walkable sub-objects (plants, doors, torches): the body
/// walks through them and steps do not count them, while the aim still finds them.
inline constexpr int kNoWalkLayer = ChunkTemplates::noWalkLayer;
/// The layer of ladder models: walking into one climbs it.
inline constexpr int kLadderLayer = 10;
/// The layer of the creatures, so their own rays pass through them.
inline constexpr int kCreatureLayer = 12;

struct PlayerRigOptions {
    /// The world whose saved position the player takes (null: the default world's keys).
    World* world = nullptr;
    /// The block atlas the hand models are drawn with (null: untextured).
    std::shared_ptr<Texture> atlas;
    /// What the step sensors and the support test see: the block world without its
    /// non-walkable parts (and never the player itself).
    LayerMask voxelLayers = Layers::RayLayersByDefault & ~Layers::Mask(kNoWalkLayer) & ~Layers::Mask(kPlayerLayer);
    /// What the aiming rays (digging, placing, the highlight) see.
    LayerMask aimLayers = Layers::RayLayersByDefault;
    /// The flying-time label on a canvas of its own.
    bool hud = true;
    /// The four blocks on "Slot1".."Slot4", the first one equipped at start.
    bool hotbar = true;
};

struct PlayerRig {
    SceneObject* body = nullptr;
    SceneObject* camHolder = nullptr;
    SceneObject* camera = nullptr;
    SceneObject* arm = nullptr;
    SceneObject* blockHolder = nullptr;
    CharacterBody* character = nullptr;
    VmFirstPersonController* walker = nullptr;
    PlayerController* player = nullptr;
    VmInputController* input = nullptr;
    HighlightBlock* highlight = nullptr;
};

/// The path of the highlight outline template.
inline constexpr const char* kHighlightTemplate = "Objects/Highlight";
/// The kinds on "Slot1".."Slot4".
std::vector<int> HotbarKinds();

/// Registers the outline and the hand-model templates (once; later calls refresh the atlas).
void RegisterPlayerTemplates(std::shared_ptr<Texture> atlas);
/// Builds the player into the scene. Takes the scene's main camera, or makes one.
PlayerRig BuildPlayerRig(Scene& scene, const PlayerRigOptions& options);

/// What a run report says about the player.
struct PlayerFacts {
    bool present = false;
    Vector3 position{0};
    bool grounded = false;
    bool swim = false;
    bool fly = false;
    /// The ridden creature's kind name; empty on foot.
    std::string mounted;
    std::string equipped;
    struct Cell {
        WorldPos cell;
        /// The block's class name, "empty" for an empty cell, "unloaded" where no chunk is.
        std::string block;
    };
    /// The last cells this run dug and placed into (absent when none).
    std::vector<Cell> dug, placed;
    /// The cells named in EMBERLOFT_PROBE_CELLS.
    std::vector<Cell> probes;
};
PlayerFacts PlayerFactsNow();
/// The cells of a probe list "x,y,z x,y,z"; malformed entries are skipped.
std::vector<WorldPos> ParseProbeCells(const std::string& text);

}  // namespace emberloft
