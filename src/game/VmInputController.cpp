/*
 * Polls the buttons once per frame and turns them into block changes or calls on PlayerController.
 * Digging, placing and firing share one route: aim from the screen centre, drop hits on the
 * player, take the nearest hit and pass it to Terrain. Reach and the player's body come from the
 * registered walking controller. The fire timer carries over between frames.
 */
#include "game/VmInputController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "blocks/BlockFire.h"
#include "blocks/BlockWater.h"
#include "game/GameAudioController.h"
#include "game/PlayerController.h"
#include "game/VmFirstPersonController.h"
#include "game/VmPonyController.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "world/BlockAir.h"
#include "world/Terrain.h"
#include "world/WaterLevel.h"

namespace emberloft {

bool VmInputController::AimFromCamera(const Camera* camera, LayerMask mask, float maxDist, RayHit& result,
                                      bool place) {
    // Cleared up front, so an early failure leaves an empty hit. The placement refusal at the end
    // comes after the hit is filled in, so callers must go by the return value, not by the hit.
    result = RayHit{};
    if (!camera) return false;
    const Vector2 size = camera->pixelSize();
    // Whole-number halving keeps the aim on an integer pixel: a width of 1081 gives 540.
    const Vector2 centre(static_cast<float>(static_cast<int>(size.x) / 2),
                         static_cast<float>(static_cast<int>(size.y) / 2));
    const Ray ray = camera->RayThroughScreenPoint(centre);
    std::vector<RayHit> hits = Physics::RaycastAll(ray, maxDist, mask);
    const std::size_t before = hits.size();

    VmFirstPersonController* fpc = VmFirstPersonController::Instance().Get();
    const SceneObject* self = fpc ? fpc->sceneObject() : nullptr;
    // The drop in count is how the function learns that the ray crossed the player. With no
    // controller registered, nothing is removed and that rule cannot apply.
    std::erase_if(hits, [self](const RayHit& h) { return self && h.sceneObject() == self; });
    const bool throughSelf = hits.size() < before;

    if (hits.empty()) return false;
    std::sort(hits.begin(), hits.end(),
              [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    result = hits.front();
    // Placing while standing with the ray through the body would build into the player.
    const bool grounded = fpc && fpc->controller && fpc->controller->isGrounded();
    return !(throughSelf && place && grounded);
}

bool VmInputController::RaycastForwardWithoutSelf(float maxDist, RayHit& result, bool place) {
    return AimFromCamera(Camera::main(), raycastMask, maxDist, result, place);
}

void VmInputController::OnUpdate(float deltaTime) {
    DigStep();
    PlaceStep();
    FireStep(deltaTime);

    if (Input::ButtonPressed("Dismount")) {
        if (PlayerController* pc = playerController.Get()) pc->Dismount();
        // Hiding the fire button also disarms FireStep, which requires it to be active. FireStep
        // has already run in this frame, so the effect starts with the next one.
        if (dismountButton) dismountButton->SetActive(false);
        if (fireButton) fireButton->SetActive(false);
    }

    if (PlayerController* pc = playerController.Get()) {
        if (Input::ButtonPressed("Fly")) pc->ToggleFlying(true);
        if (Input::ButtonReleased("Fly")) pc->ToggleFlying(false);
    }

    if (Input::ButtonPressed("Reset"))
        if (PreferenceStore* store = PreferenceStore::Current()) store->DeleteAll();
}

void VmInputController::DigStep() {
    if (!Input::ButtonPressed("Dig")) return;
    PlayerController* pc = playerController.Get();
    if (pc) pc->Dig();  // the arm swings whether or not anything is hit
    VmFirstPersonController* fpc = VmFirstPersonController::Instance().Get();
    const float reach = static_cast<float>(fpc ? fpc->BlockDigDistance() : 8);
    RayHit hit;
    if (!RaycastForwardWithoutSelf(reach, hit, false)) return;
    GameAudioController::PlayRemove();
    const WorldPos cell = Terrain::GetBlockPos(hit, false);
    // The sea refills a dug cell at the water line.
    std::shared_ptr<Block> block;
    if (static_cast<float>(cell.y) == kWaterHeight)
        block = std::make_shared<BlockWater>();
    else
        block = std::make_shared<BlockAir>();
    // Recorded only when Terrain accepts the change, so a refused dig leaves the previous cell in
    // place.
    if (Terrain::SetBlockFromUser(hit, std::move(block), false)) lastDigCell = cell;
}

void VmInputController::PlaceStep() {
    if (!Input::ButtonPressed("Place")) return;
    VmFirstPersonController* fpc = VmFirstPersonController::Instance().Get();
    const float reach = static_cast<float>(fpc ? fpc->BlockPlaceDistance() : 8);
    RayHit hit;
    if (!RaycastForwardWithoutSelf(reach, hit, true)) return;
    GameAudioController::PlayPlace();
    // The search goes up from the object hit, so aiming at a child part of a pony also cancels the
    // placement.
    if (SceneObject* target = hit.sceneObject(); target && target->FindComponentAbove<VmPonyController>()) return;
    const WorldPos cell = Terrain::GetBlockPos(hit, true);
    const Vector3 cellPos(static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.z));
    // This compares centres only and misses cells at the head or feet. With the body at height 10
    // and a cell at 9 straight below, the distance is 1.0 and passes; a body 2 high still overlaps
    // that cell, which the next check catches.
    if (fpc && Math::Distance(fpc->sceneObject()->position(), cellPos) <= minPlaceDistance) return;
    if (CellInsideBody(cellPos)) return;
    PlayerController* pc = playerController.Get();
    // Without a PlayerController there is no equipped block, so air is used.
    std::shared_ptr<Block> block = pc ? pc->GetEquippedBlock() : std::make_shared<BlockAir>();
    if (Terrain::SetBlockFromUser(hit, std::move(block), true)) lastPlaceCell = cell;
}

// The button must be held for timeBeforeFireCheck before a shot, and letting go starts the wait
// over. The timer returns to zero whether or not anything burns, and the excess is dropped: frames
// of 0.2 seconds reach 0.6 on the third, fire, and count again from 0.
void VmInputController::FireStep(float deltaTime) {
    const bool armed = fireButton && fireButton->activeInTree();
    if (!armed || !Input::ButtonIsHeld("Fire")) {
        fireTime = 0.0f;
        return;
    }
    fireTime += deltaTime;
    if (fireTime < timeBeforeFireCheck) return;
    fireTime = 0.0f;
    RayHit hit;
    // Aims under the placement rule, so standing on the ground with the ray through the player's
    // body gives no shot.
    if (!RaycastForwardWithoutSelf(fireDistance, hit, true)) return;
    std::shared_ptr<Block> target = Terrain::GetBlock(hit, false);
    if (!target || !target->IsFlammable()) return;
    // The new fire block is handed the block it replaces, so the burning target is still known to
    // it.
    Terrain::SetBlockFromUser(hit, std::make_shared<BlockFire>(target), false);
}

// Measures the gap between body and cell on each axis and compares the squared total with the
// squared radius. Without a character body it reports no overlap.
bool VmInputController::CellInsideBody(const Vector3& cell) {
    VmFirstPersonController* fpc = VmFirstPersonController::Instance().Get();
    CharacterBody* cc = fpc ? fpc->controller.Get() : nullptr;
    if (!cc) return false;
    // The capsule as a vertical segment with a radius, against the cell's box.
    const Vector3 centre = fpc->sceneObject()->position() + cc->center;
    const float r = cc->radius;
    // Half the length of the capsule's straight part. A body shorter than twice its radius would
    // give a negative value, so it is held at 0 and treated as a sphere.
    const float half = std::max(0.0f, cc->height * 0.5f - r);
    const float segLo = centre.y - half, segHi = centre.y + half;
    const float boxLo = cell.y - 0.5f, boxHi = cell.y + 0.5f;
    // Stays 0 while the segment and the box share any height, leaving the sideways gaps to decide.
    float dy = 0.0f;
    if (segHi < boxLo) dy = boxLo - segHi;
    else if (segLo > boxHi) dy = segLo - boxHi;
    // The gap is 0 when the centre lies within the cell's width. With radius 0.5, a cell centred
    // 1.0 away leaves a gap of 0.5, and 0.25 is not below 0.48 squared (0.2304), so it may be
    // built; at 0.97 the gap is 0.47, and 0.2209 counts as overlap.
    const float dx = std::max({cell.x - 0.5f - centre.x, 0.0f, centre.x - (cell.x + 0.5f)});
    const float dz = std::max({cell.z - 0.5f - centre.z, 0.0f, centre.z - (cell.z + 0.5f)});
    // A little slack so that standing flush against a cell still lets one build there.
    return dx * dx + dy * dy + dz * dz < (r - 0.02f) * (r - 0.02f);
}

}  // namespace emberloft
