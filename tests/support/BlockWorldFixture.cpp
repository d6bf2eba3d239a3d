/*
 * Sets up a block world inside a headless host and reads back what the game did to it. SetUp
 * creates the world, the sound spy and a button source. Tests then fill chunks with MakeFlatWorld
 * or Put, call Rebuild after Put to bring meshes and colliders up to date, and inspect cells with
 * At and KindAt. SoundSpy gives the controller its own clips, so a playing sound can be traced to
 * its event.
 */
#include "support/BlockWorldFixture.h"

#include <algorithm>

#include "blocks/BlockWater.h"
#include "game/AudioManager.h"
#include "game/GameAudioController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace emberloft::test {

namespace {
std::shared_ptr<AudioClip> Tone(const char* name) {
    // Long enough that a started sound is still playing when a test looks.
    std::vector<float> samples(8000 * 10, 0.1f);
    // 80,000 samples at 8000 a second make ten seconds of sound.
    return AudioClip::Create(name, samples, 1, 8000);
}
}  // namespace

// Needs a current scene, so the host must exist first. The spy and the controller share each clip,
// which lets Playing find it later by pointer.
SoundSpy::SoundSpy() {
    SceneObject* o = Scene::Current()->CreateObject("Sounds");
    manager = o->CreateComponent<AudioManager>();
    controller = o->CreateComponent<GameAudioController>();
    place = controller->Place = Tone("place");
    remove = controller->Remove = Tone("remove");
    land = controller->Land = Tone("land");
    enterWater = controller->EnterWater = Tone("enter");
    leaveWater = controller->LeaveWater = Tone("leave");
    hatch = controller->Hatch = Tone("hatch");
    walks = {Tone("step1"), Tone("step2")};
    controller->Walks = walks;
}

int SoundSpy::Playing(const std::shared_ptr<AudioClip>& clip) const {
    int n = 0;
    // Clips are compared by identity, not content: the tones hold the same samples and still count
    // apart. Empty pool slots are skipped, and one clip on two players counts as 2.
    for (auto& s : manager->m_AudioSourcePool)
        if (s && s->clip == clip && s->isPlaying()) ++n;
    return n;
}

bool SoundSpy::AnyWalkPlaying() const {
    return std::any_of(walks.begin(), walks.end(), [this](auto& c) { return Playing(c) > 0; });
}

void SoundSpy::StopAll() { manager->StopAll(); }

void BlockWorldTest::SetUp() {
    HostTest::SetUp();
    worldObject = host->scene().CreateObject("World");
    world = worldObject->CreateComponent<World>();
    sounds = std::make_unique<SoundSpy>();
    auto queued = std::make_unique<QueuedButtons>();
    // The pointer is taken before the move, as the host's input owns the source from then on. It
    // must not be used after the host is gone.
    buttons = queued.get();
    host->input().AddSource(std::move(queued));
}

void BlockWorldTest::TearDown() {
    // The spy points at components in the host's scene, so it goes before the host does.
    sounds.reset();
    HostTest::TearDown();
}

// Fills (2 × radius + 1)² chunks, so radius 1 gives 9. With groundTop 3 and waterTop 5, cells 0 to
// 3 are plain, 4 and 5 are water, and the column height is 5. All of it goes into one layer of
// chunks at y = 0.
void BlockWorldTest::MakeFlatWorld(int radius, int groundTop, int waterTop) {
    using VmVoxel::Chunk;
    for (int cx = -radius; cx <= radius; ++cx)
        for (int cz = -radius; cz <= radius; ++cz) {
            Chunk* c = world->CreateChunk(cx * Chunk::chunkSizeX, 0, cz * Chunk::chunkSizeZ);
            ASSERT_NE(c, nullptr);
            for (int x = 0; x < Chunk::chunkSizeX; ++x)
                for (int z = 0; z < Chunk::chunkSizeZ; ++z) {
                    for (int y = 0; y <= groundTop; ++y) c->StoreCell(x, y, z, std::make_shared<Block>());
                    for (int y = groundTop + 1; y <= waterTop; ++y) c->StoreCell(x, y, z, std::make_shared<BlockWater>());
                    c->BlockHeights[x][z] = std::max(groundTop, waterTop);
                }
            c->maxHeight = std::max(groundTop, waterTop);
        }
    // Runs after the loops, so no chunk is built while a neighbour is still missing.
    Rebuild();
}

void BlockWorldTest::Put(int x, int y, int z, std::shared_ptr<Block> block) {
    VmVoxel::Chunk* c = world->GetChunk(x, y, z);
    ASSERT_NE(c, nullptr) << "no chunk holds (" << x << ", " << y << ", " << z << ")";
    // World to local cell: x = -3 in a chunk with origin -16 is local 13.
    const int lx = x - c->worldPos.x, ly = y - c->worldPos.y, lz = z - c->worldPos.z;
    c->StoreCell(lx, ly, lz, std::move(block));
    // The bounds only go up; replacing the top cell by an empty one leaves them as they were.
    c->BlockHeights[lx][lz] = std::max(c->BlockHeights[lx][lz], ly);
    c->maxHeight = std::max(c->maxHeight, ly);
}

void BlockWorldTest::Rebuild() {
    for (auto& [pos, ref] : world->chunks)
        if (VmVoxel::Chunk* c = ref.Get()) c->UpdateChunkFromUser();
}

std::shared_ptr<Block> BlockWorldTest::At(int x, int y, int z) const { return world->GetBlock(x, y, z); }

std::string BlockWorldTest::KindAt(int x, int y, int z) const {
    auto b = At(x, y, z);
    return b ? b->ClassName() : "empty";
}

}  // namespace emberloft::test
