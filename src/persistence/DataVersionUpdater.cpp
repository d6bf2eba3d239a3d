/*
 * Carries a player's progress from the older release into the current preferences. The update sets
 * the display orientation, marks tutorials done when the old world's folder exists, recounts the
 * unlocked creatures, and then replays a fixed unlock table up to the old video counter. Progress
 * is read and written through Serialization, and nothing here records that the update has run.
 */
#include "persistence/DataVersionUpdater.h"

#include "persistence/PreferenceKeys.h"
#include "persistence/Serialization.h"
#include "platform/host/Host.h"
#include "platform/store/AppFolders.h"
#include "platform/store/Files.h"

namespace emberloft {

// The table is built on the first call and shared from then on, so the returned reference stays
// valid. A row's position is its meaning: inserting or moving a row changes which counter value
// unlocks the rows after it.
const std::vector<std::vector<DataVersionUpdater::Unlock>>& DataVersionUpdater::UnlockRows() {
    using T = BlockObj::BlockType;
    constexpr auto Basic = BlockObj::BlockCategory::Basic;
    constexpr auto Special = BlockObj::BlockCategory::Special;
    constexpr auto Flower = BlockObj::BlockCategory::Flower;
    constexpr auto House = BlockObj::BlockCategory::House;
    // The category here is the counter the old release raised, even where the block menu
    // files the kind elsewhere.
    static const std::vector<std::vector<Unlock>> rows = {
        {{T::BaseBlue, Basic}, {T::AutumLeaves, Flower}, {T::GemBlue, Special}, {T::Bark, Basic}, {T::GrassBlock, Basic},
         {T::Gravel, Basic}, {T::GravelGrass, Basic}, {T::Sand, Basic}, {T::Stone, Basic}, {T::DoorBlue, House}},
        {{T::BaseBrown, Basic}, {T::Bluebell, Flower}, {T::GemGreen, Special}, {T::DoorGreen, House}},
        {{T::BaseGreen, Basic}, {T::Corn, Flower}, {T::GemOrange, Special}, {T::DoorPink, House}},
        {{T::BaseIndigo, Basic}, {T::Daffodil, Flower}, {T::GemPurple, Special}, {T::DoorPurple, House}},
        {{T::BaseOrange, Basic}, {T::Daisy, Flower}, {T::GemRed, Special}, {T::Door, House}},
        {{T::BasePeach, Basic}, {T::FlowerPlant, Flower}, {T::GemWhite, Special}, {T::DoorYellow, House}},
        {{T::BasePink, Basic}, {T::GrassPlant, Flower}, {T::Obsidian, Special}, {T::Fence, House}},
        {{T::BasePurple, Basic}, {T::CrosshatchPurple, Special}, {T::Leaves, Flower}, {T::HalfRoof, House}},
        {{T::BaseRed, Basic}, {T::CrosshatchRed, Special}, {T::Rose, Flower}, {T::Ladder, House}},
        {{T::BaseSilver, Basic}, {T::CrosshatchWhite, Special}, {T::Wheat, Flower}, {T::Stairs, House}},
        {{T::BaseYellow, Basic}, {T::BrickBlue, Basic}, {T::Fairy, Special}, {T::Torch, House}, {T::WallTorch, House}},
        {{T::BrickBrown, Basic}, {T::BrickGreen, Basic}, {T::MulticolourHor, Special}, {T::Trapdoor, House}},
        {{T::BrickIndigo, Basic}, {T::BrickOrange, Basic}, {T::Roof, House}, {T::MulticolourVer, Special},
         {T::Rainbow, Special}, {T::ScaleBlack, Special}},
        {{T::BrickPeach, Basic}, {T::BrickPink, Basic}, {T::ScaleBlue, Special}, {T::SparkleBlack, Special},
         {T::SparkleBlue, Special}},
        {{T::BrickPurple, Basic}, {T::BrickRed, Basic}, {T::ScaleGreen, Special}, {T::SparkleGreen, Special},
         {T::SparkleIndigo, Special}},
        {{T::BrickSilver, Basic}, {T::BrickYellow, Basic}, {T::ScaleOrange, Special}, {T::SparkleOrange, Special},
         {T::SparklePink, Special}},
        {{T::MetalBlue, Basic}, {T::MetalBrown, Basic}, {T::ScaleRed, Special}, {T::SparklePurple, Special},
         {T::SparkleRed, Special}},
        {{T::Lava, Special}, {T::MetalGreen, Basic}, {T::MetalIndigo, Basic}, {T::SparkleYellow, Special},
         {T::WoolBlack, Special}},
        {{T::CrosshatchBlue, Special}, {T::MetalOrange, Basic}, {T::MetalPeach, Basic}, {T::WoolOrange, Special},
         {T::WoolRed, Special}},
        {{T::CrosshatchBrown, Special}, {T::MetalPink, Basic}, {T::MetalPurple, Basic}, {T::WoolBlue, Special},
         {T::WoolYellow, Special}},
        {{T::CrosshatchBurgundy, Special}, {T::MetalRed, Basic}, {T::MetalSilver, Basic}, {T::MetalYellow, Basic},
         {T::Crate, Basic}},
        {{T::CrosshatchGreen, Special}, {T::Glass, Basic}, {T::SandBrick, Basic}, {T::SandCobble, Basic},
         {T::StoneBrick, Basic}},
        {{T::CrosshatchJade, Special}, {T::StoneCobble, Basic}, {T::Wood, Basic}, {T::Poop, Special}},
        {{T::CrosshatchOrange, Special}, {T::CrosshatchPink, Special}},
    };
    return rows;
}

void DataVersionUpdater::OnePointNineUpdate(int videosWatched) {
    // There may be no current host; the rest of the update does not depend on one.
    if (Host* host = Host::Current()) host->SetLandscapeOrientation();

    // A player of the older release already knows the controls and the dragons.
    std::string oldWorld = std::string(Serialization::saveFolderName) + "/world61/";
    // The folder's existence is the only test. When it is missing, both keys keep whatever they
    // held and are not cleared.
    if (Files::Exists(AppFolders::Data() / oldWorld)) {
        Serialization::SetInt(PreferenceKeys::ControlsTutorialComplete, 1);
        Serialization::SetInt(PreferenceKeys::DragonTutorialComplete, 1);
    }

    // Counting afresh from each creature's own state, not adding to the stored number, gives the
    // same result however often this runs.
    int unlocked = 0;
    for (int t = 0; t < Creature::kCreatureTypeCount; ++t)
        if (Serialization::GetCreatureUnlocked(static_cast<Creature::CreatureType>(t))) ++unlocked;
    Serialization::SetNumberCreaturedUnlocked(unlocked);

    // A zero or negative counter unlocks no block kinds, but the steps above have already been
    // applied by then.
    if (videosWatched < 1) return;
    const auto& rows = UnlockRows();
    // Rows are cumulative and k is one-based, hence rows[k - 1]. A counter of 3 applies rows[0] to
    // rows[2], which hold 10, 4 and 4 kinds, 18 in all. A counter of 30 stops at the 24th row,
    // since the table's size bounds the loop as well.
    for (std::size_t k = 1; k <= rows.size() && static_cast<int>(k) <= videosWatched; ++k)
        for (const auto& [type, category] : rows[k - 1]) Serialization::SetBlockUnlocked(type, category, true);
}

}  // namespace emberloft
