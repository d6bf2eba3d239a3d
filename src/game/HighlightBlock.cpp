/*
 * Casts a ray from the camera on every tenth frame and moves one outline object to the block it
 * hits. Start creates the outline hidden, Step places it, and OnDestroy removes it. lastBlock
 * links the steps: while the aim stays on that block, nothing is moved.
 */
#include "game/HighlightBlock.h"

#include "blocks/BlockFire.h"
#include "blocks/BlockWater.h"
#include "game/PlayerController.h"
#include "game/VmFirstPersonController.h"
#include "game/VmInputController.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "world/BlockAir.h"
#include "world/Terrain.h"

namespace emberloft {

void HighlightBlock::Start() {
    mainCamera = FindComponent<Camera>();
    playerController = PlayerController::PlayerCont();
    if (highlightTemplate) highlight = Instantiate(highlightTemplate);
    // Nothing is marked until the first aimed step finds a block.
    if (SceneObject* h = highlight.Get()) h->SetActive(false);
}

void HighlightBlock::OnDestroy() {
    if (SceneObject* h = highlight.Get()) emberloft::Destroy(h);
}

bool HighlightBlock::RaycastForwardWithoutSelf(float maxDist, RayHit& hit, bool place) {
    return VmInputController::AimFromCamera(mainCamera.Get(), raycastMask, maxDist, hit, place);
}

void HighlightBlock::Update() {
    if (Time::frameCount() % framesPerStep == 0) Step();
}

void HighlightBlock::Step() {
    VmFirstPersonController* fpc = VmFirstPersonController::Instance().Get();
    const float reach = static_cast<float>(fpc ? fpc->BlockPlaceDistance() : 8);
    RayHit hit;
    if (!RaycastForwardWithoutSelf(reach, hit, false)) return;
    std::shared_ptr<Block> b = Terrain::GetBlock(hit, false);
    // Water or air returns below without touching lastBlock, so looking from a stone to water and
    // back to the same stone ends here, with the mark still in place.
    if (b == lastBlock) return;
    SceneObject* mark = highlight.Get();
    if (!lastBlock && mark) mark->SetActive(false);
    Block* raw = b.get();
    if (dynamic_cast<BlockAir*>(raw) || dynamic_cast<BlockWater*>(raw) || dynamic_cast<BlockFire*>(raw)) return;
    const WorldPos cell = Terrain::GetBlockPos(hit, false);
    if (mark) {
        // The cell's whole coordinates serve directly as the outline's centre.
        mark->SetPosition({static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.z)});
        mark->SetActive(true);
    }
    // Holding the block keeps its address from being reused, so a new block cannot pass for the
    // old one.
    lastBlock = std::move(b);
}

}  // namespace emberloft
