#pragma once
// Every preference key the game uses, with its type and read default. Keys made
// from names (block kinds, block categories, creature kinds, the player position)
// are built by Serialization; the rest are listed here once.
//
// Owned by Serialization (typed operations in Serialization.h):
//   <BlockObj::BlockType name>      int    0      1 when the block kind is unlocked
//   <BlockObj::BlockCategory name>  int    caller kinds of the category unlocked ("Basic"...)
//   <Creature::CreatureType name>   int    0      1 when unlocked (kinds 0-2 count without a key)
//   Player<world>x / y / z          float  0, 100, 10   the player's saved position
// Owned by other parts of the game, listed so the table is complete:
//   "GDPR Popup Shown", "GDPR Consent", "In EEA" (int), "Level Load" (float): settings and loading flow
//   "VmPrivacyConsent" (int): advert consent
//   "HOUSEADXML", "TimeOfLastAdvertUpdate" (string): house adverts
//   "timesincedragon" (string, default "dragontime"): the dragon offer
//   an advert button's own key (int): 1 once that button's reward was given
namespace emberloft::PreferenceKeys {

inline constexpr const char* creatures = "creatures";  // int 0
inline constexpr const char* basicvideos = "basicvideos";  // int 0
inline constexpr const char* specialvideos = "specialvideos";  // int 0
inline constexpr const char* flowervideos = "flowervideos";  // int 0
inline constexpr const char* housevideos = "housevideos";  // int 0
inline constexpr const char* videos = "videos";  // int 0; the older release's single counter, read by the migration
inline constexpr const char* playerId = "Player";  // prefix of the player position keys
inline constexpr const char* Quality = "Quality";  // int -1: 0 low, 1 medium, 2 high
inline constexpr const char* SoundOn = "SoundOn";  // int 0 (absent reads as off)
inline constexpr const char* Sensitivity = "Sensitivity";  // float 2
inline constexpr const char* Rated = "Rated";  // int 0
inline constexpr const char* Played19Update = "Played 1.9 Updatez";  // int 0; 1 once the migration ran
inline constexpr const char* ControlsTutorialComplete = "ControlsTutorialComplete";  // int 0
inline constexpr const char* DragonTutorialComplete = "DragonTutorialComplete";  // int 0
inline constexpr const char* ChunkDistanceDivider = "Chunk Distance Divider";  // float 1: 3, 2, 1 for quality 0, 1, 2

inline constexpr const char* GdprPopupShown = "GDPR Popup Shown";  // int
inline constexpr const char* GdprConsent = "GDPR Consent";  // int
inline constexpr const char* InEea = "In EEA";  // int
inline constexpr const char* LevelLoad = "Level Load";  // float
inline constexpr const char* VmPrivacyConsent = "VmPrivacyConsent";  // int
inline constexpr const char* HouseAdXml = "HOUSEADXML";  // string
inline constexpr const char* TimeOfLastAdvertUpdate = "TimeOfLastAdvertUpdate";  // string
inline constexpr const char* TimeSinceDragon = "timesincedragon";  // string
inline constexpr const char* TimeSinceDragonDefault = "dragontime";

inline constexpr int QualityDefault = -1;
inline constexpr float SensitivityDefault = 2.0f;
inline constexpr float ChunkDistanceDividerDefault = 1.0f;
inline constexpr float PlayerStartX = 0.0f;
inline constexpr float PlayerStartY = 100.0f;
inline constexpr float PlayerStartZ = 10.0f;
/// The farthest a stored player coordinate may lie from the origin (blocks); beyond it the
/// chunk arithmetic would leave the range of int, and no walk gets there.
inline constexpr float PlayerPosLimit = 1.0e6f;

}  // namespace emberloft::PreferenceKeys
