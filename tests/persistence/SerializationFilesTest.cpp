/*
 * Tests how chunks and creatures reach the disk and come back, using real files in the test's own
 * data folder. Most tests edit the cells of a chunk, save it, and read the file back either by
 * giving a second chunk the same worldPos or by destroying and recreating the chunk. Trouble comes
 * from spoiled bytes, injected file faults, a file size limit or folders placed in the way, and is
 * judged by the return value, the captured log and the bytes left on disk. Three rules run through
 * it: only changed cells are stored, a damaged source is refused whole, and a file that could not
 * be read or kept aside is not written over.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "blocks/BlockFence.h"
#include "blocks/BlockFire.h"
#include "blocks/BlockGrass.h"
#include "blocks/BlockWater.h"
#include "persistence/ChunkSaveFiles.h"
#include "persistence/Save.h"
#include "persistence/Serialization.h"
#include "platform/core/FileFaults.h"
#include "platform/core/Log.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/AppFolders.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/Files.h"
#include "support/HostFixture.h"
#include "world/BlockAir.h"
#include "world/Chunk.h"
#include "world/Dragon.h"
#include "world/Pony.h"
#include "world/World.h"
#include "worldgen/TerrainGenSource.h"

namespace emberloft {
namespace {
using VmVoxel::Chunk;
namespace fs = std::filesystem;

class SerializationFiles : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // No built-in templates here: each test registers the ones it needs.
        Resources::SetAssetsDir(dir->path() / "no-assets");
        world = host->scene().CreateObject("World")->CreateComponent<World>();
        // Set before any chunk exists, so creating a chunk already looks for its file or template,
        // and load errors can appear at that point.
        world->loader = &loader;
    }
    // No generator is set by the fixture, so nothing is generated. The chunk is still not empty
    // when a file or template for its origin exists, since the loader runs on creation. The
    // arguments are world coordinates of the chunk's origin, in steps of 10.
    Chunk& Empty(int x, int z) { return *world->CreateChunk(x, 0, z); }
    fs::path FileOf(const WorldPos& p) { return fs::path(Serialization::SaveLocation(world->worldName)) / Serialization::FileName(p); }
    std::vector<fs::path> SaveFolderFiles() { return Files::List(Serialization::SaveLocation(world->worldName)); }
    void RegisterTemplate(const std::string& path, std::vector<std::uint8_t> bytes) {
        Resources::RegisterBytes(path, std::move(bytes));
    }
    // Makes a block that will be saved. A block put straight into a cell without the mark counts
    // as generated and is left out of the file.
    template <class T>
    std::shared_ptr<T> Changed() {
        auto b = std::make_shared<T>();
        b->changed = true;
        return b;
    }
    World* world = nullptr;
    ChunkSaveFiles loader;
};

// The name is the chunk's origin in world coordinates as x, y, z. Files and templates share it,
// but a template path has no extension.
TEST_F(SerializationFiles, NamesFilesAndTemplatesByTheChunkOrigin) {
    EXPECT_EQ(Serialization::FileName({-10, 0, 0}), "-10,0,0.bin");
    EXPECT_EQ(Serialization::TemplatePath({-10, 0, 0}), "SaveData/-10,0,0");
    EXPECT_EQ(Serialization::FileName({-10, 0, 20}), "-10,0,20.bin");
    std::string loc = Serialization::SaveLocation("world2");
    // The location ends in a slash, so callers can simply append a file name. Asking for it also
    // creates the folder.
    EXPECT_EQ(loc, (AppFolders::Data() / "voxelGameSaves" / "world2").string() + "/");
    EXPECT_TRUE(fs::is_directory(loc));
}

TEST_F(SerializationFiles, AWorldNameNeverLeavesTheSaveFolder) {
    std::string loc = Serialization::SaveLocation("../../escape");
    // The first parent_path only takes off the trailing slash; the second steps up from the
    // world's folder to the folder of all saves.
    EXPECT_EQ(fs::path(loc).parent_path().parent_path(), AppFolders::Data() / "voxelGameSaves");
    EXPECT_FALSE(fs::exists(AppFolders::Data().parent_path() / "escape"));
}

TEST_F(SerializationFiles, AnUnchangedChunkWritesNoFile) {
    Chunk& c = Empty(0, 0);
    c.blocks[1][1][1] = std::make_shared<BlockGrass>();
    c.SetBlocksUnmodified();
    // Having nothing to write counts as success, so a save of the whole world does not fail over
    // untouched chunks.
    EXPECT_TRUE(Serialization::SaveChunk(c));
    EXPECT_FALSE(Files::Exists(FileOf(c.worldPos)));
    EXPECT_TRUE(SaveFolderFiles().empty());
}

TEST_F(SerializationFiles, AnUnchangedChunkLeavesAnOlderFileAlone) {
    Chunk& c = Empty(0, 0);
    c.blocks[2][3][4] = Changed<BlockGrass>();
    ASSERT_TRUE(Serialization::SaveChunk(c));
    auto before = Files::ReadBytes(FileOf(c.worldPos));
    ASSERT_TRUE(before);
    // Without the mark the chunk has nothing to store. The save must then leave the older file
    // alone and not replace it with an empty record.
    c.blocks[2][3][4]->changed = false;
    EXPECT_TRUE(Serialization::SaveChunk(c));
    EXPECT_EQ(Files::ReadBytes(FileOf(c.worldPos)), before);
}

TEST_F(SerializationFiles, ABurningCellIsStoredAsAir) {
    Chunk& c = Empty(-10, 0);
    // The fire is built around the grass it burns. Neither of them is stored: the cell comes back
    // as air, in line with the codec's refusal of a stored BlockFire.
    auto fire = std::make_shared<BlockFire>(std::make_shared<BlockGrass>());
    fire->isFire = true;
    fire->changed = true;
    c.blocks[4][12][4] = fire;
    c.blocks[4][11][4] = Changed<BlockGrass>();
    ASSERT_TRUE(Serialization::SaveChunk(c));
    ASSERT_TRUE(Files::Exists(FileOf({-10, 0, 0})));

    Chunk& again = Empty(-20, 0);
    // The file is chosen by worldPos and not by where the chunk was created, so this is enough to
    // read another chunk's file. Several tests below use the same step.
    again.worldPos = {-10, 0, 0};  // read the same file into a fresh chunk
    ASSERT_TRUE(Serialization::Load(again));
    ASSERT_TRUE(again.blocks[4][12][4]);
    EXPECT_STREQ(again.blocks[4][12][4]->ClassName(), "BlockAir");
    // The air must stay marked, or the next save would drop the cell and the generated block would
    // return.
    EXPECT_TRUE(again.blocks[4][12][4]->changed);
    EXPECT_STREQ(again.blocks[4][11][4]->ClassName(), "BlockGrass");
}

TEST_F(SerializationFiles, LoadLaysTheFileOverTheChunkAndRaisesItsBounds) {
    Chunk& c = Empty(0, 0);
    auto water = Changed<BlockWater>();
    water->waterHeightMod = -0.45f;
    c.blocks[9][40][0] = water;
    c.blocks[0][2][9] = Changed<BlockGrass>();
    ASSERT_TRUE(Serialization::SaveChunk(c));

    Chunk& fresh = Empty(50, 50);
    fresh.worldPos = {0, 0, 0};
    auto generated = std::make_shared<BlockGrass>();
    // Stands in for generated ground in the cell that the file also holds; the file has to win.
    fresh.blocks[9][40][0] = generated;
    // Cleared first, so that a Load that sets it would be seen.
    fresh.update = false;
    ASSERT_TRUE(Serialization::Load(fresh));
    auto w = std::dynamic_pointer_cast<BlockWater>(fresh.blocks[9][40][0].shared());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->waterHeightMod, -0.45f);
    // The highest loaded cell is at y 40. The heights per column follow their own cells: 40 at x
    // 9, z 0, and 2 at x 0, z 9.
    EXPECT_EQ(fresh.maxHeight, 40);
    EXPECT_EQ(fresh.BlockHeights[9][0], 40);
    EXPECT_EQ(fresh.BlockHeights[0][9], 2);
    EXPECT_FALSE(fresh.update) << "loading does not ask for a rebuild of its own";
}

TEST_F(SerializationFiles, WithoutAFileTheTemplateIsLaidOverAndWithoutEitherLoadIsFalse) {
    Save t;
    auto b = Changed<BlockGrass>();
    t.blocks.TryAdd({5, 30, 5}, b);
    // Has to be registered before the chunk is made, under the path formed from its origin.
    RegisterTemplate("SaveData/-30,0,40", Serialization::Encode(t));
    Chunk& c = Empty(-30, 40);
    ASSERT_TRUE(Serialization::Load(c));
    ASSERT_TRUE(c.blocks[5][30][5]);
    EXPECT_STREQ(c.blocks[5][30][5]->ClassName(), "BlockGrass");

    // The player's own file wins over the template once it exists.
    c.blocks[5][30][5] = Changed<BlockAir>();
    // The block was replaced by marked air. Storing that air is what keeps a removed block from
    // coming back with the template.
    ASSERT_TRUE(Serialization::SaveChunk(c));
    Chunk& again = Empty(-40, 40);
    again.worldPos = {-30, 0, 40};
    ASSERT_TRUE(Serialization::Load(again));
    EXPECT_STREQ(again.blocks[5][30][5]->ClassName(), "BlockAir");

    // False means that there was neither a file nor a template. It is not logged as an error by
    // this contract alone, so callers should not read it as damage.
    EXPECT_FALSE(Serialization::Load(Empty(70, 70)));
}

// Damaged sources: each is rejected whole, logged with its name, and left on disk as it is.
struct Damage {
    const char* what;
    // Receives the bytes of a valid chunk file and returns what to put in its place. Some entries
    // alter those bytes, others ignore them.
    std::vector<std::uint8_t> (*spoil)(std::vector<std::uint8_t>);
};

// Encodes one good cell at (1, 1, 1) and one at the given place. The good cell is the one the test
// watches: a loader that applied cells until it met the bad one would overwrite it.
std::vector<std::uint8_t> OutOfRange(int x, int y, int z) {
    Save s;
    auto a = std::make_shared<BlockGrass>();
    auto b = std::make_shared<BlockGrass>();
    s.blocks.TryAdd({1, 1, 1}, a);
    s.blocks.TryAdd({x, y, z}, b);
    return Serialization::Encode(s);
}

class SerializationDamaged : public SerializationFiles, public ::testing::WithParamInterface<Damage> {};

TEST_P(SerializationDamaged, FilesAreRejectedWholeAndLeftUntouched) {
    Chunk& c = Empty(0, 0);
    c.blocks[1][1][1] = Changed<BlockGrass>();
    ASSERT_TRUE(Serialization::SaveChunk(c));
    // The file on disk is valid up to here and holds grass at (1, 1, 1). The spoiled bytes then
    // replace it.
    auto bytes = GetParam().spoil(*Files::ReadBytes(FileOf(c.worldPos)));
    ASSERT_TRUE(Files::WriteAtomic(FileOf(c.worldPos), bytes).empty());

    Chunk& fresh = Empty(10, 10);
    fresh.worldPos = {0, 0, 0};
    auto generated = std::make_shared<BlockWater>();
    // Water, where the file has grass. A partial load would therefore be visible in this cell.
    fresh.blocks[1][1][1] = generated;
    LogCapture log;
    EXPECT_FALSE(Serialization::Load(fresh));
    // Compares pointers: the very same block must still be there, not just one of the same class.
    EXPECT_EQ(fresh.blocks[1][1][1], generated) << "the chunk stays as generated";
    EXPECT_EQ(fresh.maxHeight, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "0,0,0.bin")) << "the error names the file";
    EXPECT_EQ(Files::ReadBytes(FileOf(c.worldPos)), bytes) << "the file is left alone";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SerializationDamaged,
    ::testing::Values(
        Damage{"checksum", [](std::vector<std::uint8_t> b) { return b.back() ^= 0x40, b; }},
        Damage{"truncated", [](std::vector<std::uint8_t> b) { return b.resize(b.size() - 3), b; }},
        Damage{"empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>{}; }},
        Damage{"not a save", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}; }},
        Damage{"x of 10", [](std::vector<std::uint8_t>) { return OutOfRange(10, 0, 0); }},
        Damage{"x of minus 1", [](std::vector<std::uint8_t>) { return OutOfRange(-1, 0, 0); }},
        Damage{"y of 70", [](std::vector<std::uint8_t>) { return OutOfRange(0, 70, 0); }},
        Damage{"z of 10", [](std::vector<std::uint8_t>) { return OutOfRange(0, 0, 10); }},
        Damage{"creatures in a chunk file",
               [](std::vector<std::uint8_t>) {
                   // A well-formed record in the wrong place. It decodes without trouble, so the
                   // refusal must come from the check on what a chunk file may hold.
                   Save s;
                   s.creatures.TryAdd({0, 0, 0}, std::make_shared<Dragon>());
                   return Serialization::Encode(s);
               }}),
    [](const auto& test) {
        // Turns the description into a legal test name: "x of minus 1" becomes "x_of_minus_1".
        std::string n = test.param.what;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The copies kept aside of a chunk's damaged file, by content.
std::multiset<std::string> KeptAside(const fs::path& file) {
    // A multiset, so two copies with the same content count as two. Finding the text at position 0
    // is the test for a prefix; for the origin chunk it is "0,0,0.bin.damaged-".
    std::multiset<std::string> out;
    for (auto& p : Files::List(file.parent_path()))
        if (p.filename().string().rfind(file.filename().string() + ".damaged-", 0) == 0) out.insert(*Files::ReadText(p));
    return out;
}

// Runs damage, load, edit, save and unload twice on one chunk. The first pass leaves "garbage"
// aside and a good file in place; the second damages that file with "rubbish". Both copies must
// remain, so the name for the second may not be that of the first.
TEST_F(SerializationFiles, EachDamageOfAChunkFileIsKeptAsideUnderItsOwnName) {
    const fs::path file = FileOf({0, 0, 0});
    for (const char* damage : {"garbage", "rubbish"}) {
        ASSERT_TRUE(Files::WriteAtomic(file, std::string(damage)).empty());
        Chunk& c = Empty(0, 0);
        EXPECT_FALSE(Serialization::Load(c));
        c.blocks[3][3][3] = Changed<BlockGrass>();
        ASSERT_TRUE(Serialization::SaveChunk(c));
        // The chunk has to go before the next pass, so that the file is read again and its new
        // damage is noticed.
        world->DestroyChunk(0, 0, 0);
    }
    EXPECT_EQ(KeptAside(file), (std::multiset<std::string>{"garbage", "rubbish"})) << "the second kept copy replaced the first";
    Chunk& again = Empty(20, 20);
    again.worldPos = {0, 0, 0};
    // The last save put a good file in place of the damaged one, so loading works again.
    EXPECT_TRUE(Serialization::Load(again));
}

TEST_F(SerializationFiles, ADamagedFileThatCannotBeKeptAsideIsNotSavedOver) {
    const fs::path file = FileOf({0, 0, 0});
    ASSERT_TRUE(Files::WriteAtomic(file, std::string("garbage")).empty());
    Chunk& c = Empty(0, 0);
    c.blocks[3][3][3] = Changed<BlockGrass>();
    Chunk& other = Empty(10, 0);
    other.blocks[1][1][1] = Changed<BlockGrass>();
    // Fails the renaming of a file to its kept-aside name and lets all other steps through, as 0
    // means no fault. The damaged file then cannot be moved out of the way.
    FileFaults::Scoped noAside([](FileFaults::Step step, const fs::path& p) {
        return step == FileFaults::Step::Rename && p.string().find(".damaged-") != std::string::npos ? EIO : 0;
    });
    // Starts after the chunks are made, so the error logged on loading is not part of the count
    // below.
    LogCapture log;
    // Skipped rather than failed, so the rest of a game save still runs.
    EXPECT_TRUE(Serialization::SaveChunk(c));
    // The second save shows that the refusal lasts and that the error is not repeated with each
    // save.
    EXPECT_TRUE(Serialization::SaveChunk(c));
    EXPECT_EQ(log.CountOf(LogLevel::Error), 1u) << "told once, naming the file";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "0,0,0.bin"));
    EXPECT_EQ(Files::ReadText(file), "garbage");
    EXPECT_TRUE(Serialization::SaveChunk(other)) << "the other chunks are still saved";
}

// A file that is there but cannot be read must never be replaced by a freshly generated chunk.
TEST_F(SerializationFiles, AnUnreadableChunkFileIsLeftByteIdenticalWhileItsChunkIsEdited) {
    Chunk& first = Empty(0, 0);
    // Spreads 36 marked cells over the heights 0 to 35, so the file is clearly larger than the
    // single edited cell that might wrongly replace it.
    for (int y = 0; y < 36; ++y) first.blocks[y % 10][y][0] = Changed<BlockGrass>();
    ASSERT_TRUE(Serialization::SaveChunk(first));
    world->DestroyChunk(0, 0, 0);
    const fs::path file = FileOf({0, 0, 0});
    const auto before = Files::ReadBytes(file);
    ASSERT_TRUE(before);

    // Covers a denied permission and a device error. In both cases nothing is known about the
    // content, so the file may still be good.
    for (int fault : {EACCES, EIO}) {
        SCOPED_TRACE(fault);
        {
            // Affects opening and reading of this one file only, so other chunks can be saved
            // during the fault.
            FileFaults::Scoped unreadable([&](FileFaults::Step step, const fs::path& p) {
                return (step == FileFaults::Step::OpenRead || step == FileFaults::Step::Read) && p == file ? fault : 0;
            });
            LogCapture log;
            Chunk& c = Empty(0, 0);
            EXPECT_TRUE(log.Contains(LogLevel::Error, "0,0,0.bin")) << "the file is named";
            c.blocks[5][5][5] = Changed<BlockWater>();
            EXPECT_TRUE(Serialization::SaveChunk(c)) << "skipped, not failed";
            // Destroying a chunk saves it as well. Doing so while the fault is active checks that
            // this way of saving also leaves the file alone.
            world->DestroyChunk(0, 0, 0);
            EXPECT_EQ(log.CountOf(LogLevel::Error), 1u) << "logged once";
            Chunk& other = Empty(10, 10);
            other.blocks[1][1][1] = Changed<BlockGrass>();
            EXPECT_TRUE(Serialization::SaveChunk(other)) << "the other chunks are saved";
        }
        EXPECT_EQ(Files::ReadBytes(file), before);
        // A file that could not be read has not been shown to be damaged, so no copy may be put
        // aside either.
        for (auto& p : SaveFolderFiles()) EXPECT_EQ(p.filename().string().find(".damaged"), std::string::npos) << p;
    }
}

TEST_F(SerializationFiles, AHugeFileInTheSaveFolderIsRefusedWithoutReadingIt) {
    const fs::path file = FileOf({0, 0, 0});
    fs::create_directories(file.parent_path());
    { std::ofstream(file.string()) << "x"; }
    // Extending the file takes no time or space, while reading it would need 8 GiB of memory. The
    // size has to be checked before the read.
    fs::resize_file(file, std::uintmax_t{1} << 33);  // sparse: 8 GiB that take no room
    const fs::path creatures = fs::path(Serialization::SaveLocation(world->worldName)) / Serialization::creatureFileName;
    { std::ofstream(creatures.string()) << "x"; }
    fs::resize_file(creatures, std::uintmax_t{1} << 33);
    LogCapture log;
    Chunk& c = Empty(0, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "0,0,0.bin"));
    EXPECT_EQ(c.maxHeight, 0);
    EXPECT_FALSE(Serialization::LoadCreatures(*world));
    EXPECT_TRUE(log.Contains(LogLevel::Error, Serialization::creatureFileName));
}

// A disk that fills up mid-write: the file size limit makes write() fail with EFBIG.
class FileSizeLimit {
public:
    // The signal must be ignored before the limit is lowered. By default SIGXFSZ ends the process,
    // and the failing write would never get to return its error.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = old_;
        // Lowers the soft limit only. A process without special rights can raise that again, but
        // not a lowered hard limit, so the destructor could not undo it.
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    // Lifts the limit first and restores the signal handler afterwards, so no write meets the
    // limit with the old handler in place.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(SerializationFiles, AFullDiskKeepsTheOldFileLeavesNoTemporaryAndIsLogged) {
    Chunk& c = Empty(0, 0);
    c.blocks[1][1][1] = Changed<BlockGrass>();
    ASSERT_TRUE(Serialization::SaveChunk(c));
    auto old = Files::ReadBytes(FileOf(c.worldPos));
    ASSERT_TRUE(old);
    // Adds 100 cells to the one already saved, so the new file needs far more room than the old
    // one.
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) c.blocks[x][20][z] = Changed<BlockWater>();
    {
        // Leaves 64 bytes beyond the old file's size. The write can begin but cannot finish, which
        // is the case where a half-written temporary could be left behind.
        FileSizeLimit full(old->size() + 64);
        LogCapture log;
        EXPECT_FALSE(Serialization::SaveChunk(c));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "0,0,0.bin"));
    }
    for (auto& p : SaveFolderFiles()) EXPECT_EQ(p.filename().string().find(".tmp"), std::string::npos) << p;
    EXPECT_EQ(Files::ReadBytes(FileOf(c.worldPos)), old) << "the previous save is untouched";
    EXPECT_TRUE(Serialization::SaveChunk(c)) << "with room again the save goes through";
    EXPECT_NE(Files::ReadBytes(FileOf(c.worldPos)), old);
}

TEST_F(SerializationFiles, SomethingInTheWayOfTheFileIsAnErrorNotACrash) {
    // Found when the chunk loads: named once, and never written over (the save skips it).
    fs::path target = FileOf({10, 0, 0});
    // A folder with something inside cannot be replaced by a file, nor removed as if it were
    // empty.
    fs::create_directories(target / "x");
    {
        LogCapture log;
        Chunk& other = Empty(10, 0);  // loading finds a folder where the file should be
        EXPECT_TRUE(log.Contains(LogLevel::Error, "10,0,0.bin"));
        other.blocks[2][2][2] = Changed<BlockGrass>();
        // The obstacle was known since loading, so the chunk is skipped and the call succeeds. For
        // the later chunk below, nothing was wrong on loading and the failed write makes the call
        // return false.
        EXPECT_TRUE(Serialization::SaveChunk(other));
        EXPECT_EQ(log.CountOf(LogLevel::Error), 1u);
        EXPECT_TRUE(fs::is_directory(target / "x"));
    }
    // In the way only when the save comes: the write fails, is logged and leaves nothing behind.
    Chunk& late = Empty(20, 0);
    late.blocks[2][2][2] = Changed<BlockGrass>();
    // Made only after the chunk has loaded, so the save is the first to meet it.
    fs::create_directories(FileOf({20, 0, 0}) / "x");
    LogCapture log;
    EXPECT_FALSE(Serialization::SaveChunk(late));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "20,0,0.bin"));
    for (auto& p : SaveFolderFiles()) EXPECT_EQ(p.filename().string().find(".tmp"), std::string::npos) << p;
}

// Only the holder of the data folder's lock sweeps: without it another game may be
// writing those temporaries right now.
TEST_F(SerializationFiles, StaleTemporariesAreSweptOnceAndOnlyUnderTheLock) {
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "not locked");
        // Uses another world name in each pass, so the second meets a folder that SaveLocation has
        // not been asked for before.
        const std::string name = locked ? "swept" : "unswept";
        fs::path folder = AppFolders::Data() / "voxelGameSaves" / name;
        fs::create_directories(folder);
        // Looks like the temporary of another process that stopped halfway through a write.
        ASSERT_TRUE(Files::WriteAtomic(folder / "0,0,0.bin.tmp999999-3", std::string("half")).empty());
        ASSERT_TRUE(Files::WriteAtomic(folder / "0,0,0.bin", std::string("keep")).empty());
        // Contains ".tmp" but lacks the number pattern of a temporary. It must survive in both
        // passes, so the sweep may not go by that piece of text alone.
        ASSERT_TRUE(Files::WriteAtomic(folder / "notes.tmpfile", std::string("keep")).empty());
        std::unique_ptr<DataFolderLock> lock;
        if (locked) {
            // The lock belongs to this pass and is released at its end, so the second pass really
            // runs without it.
            lock = DataFolderLock::Take(AppFolders::Data()).lock;
            ASSERT_TRUE(lock);
        }
        // Called for its side effect: asking for the location is what triggers the sweep.
        Serialization::SaveLocation(name);
        EXPECT_EQ(Files::Exists(folder / "0,0,0.bin.tmp999999-3"), !locked);
        EXPECT_TRUE(Files::Exists(folder / "0,0,0.bin"));
        EXPECT_TRUE(Files::Exists(folder / "notes.tmpfile"));
    }
}

// Different world names never share a folder, and none leaves the save folder.
TEST_F(SerializationFiles, WorldNamesMapToFoldersOneToOne) {
    // Chosen so that simple schemes collide. Replacing a slash by an underscore would merge "a/b"
    // with "a_b", and escaping it without also escaping the percent sign would merge it with
    // "a%2Fb". The empty name and the dot names would lead to the parent folders if used as they
    // are.
    const std::vector<std::string> names{"a/b", "a\\b", "a_b", "a%2Fb", "a%5Cb", "", "%", "_", ".", "..", "%2E",
                                         std::string("a\0b", 3), "world2"};
    std::set<std::string> folders;
    for (const auto& n : names) {
        fs::path loc = fs::path(Serialization::SaveLocation(n)).parent_path();
        EXPECT_EQ(loc.parent_path(), AppFolders::Data() / "voxelGameSaves") << n;
        EXPECT_TRUE(fs::is_directory(loc)) << n;
        folders.insert(loc.string());
    }
    // As many folders as names means that no two names share one.
    EXPECT_EQ(folders.size(), names.size());
    EXPECT_EQ(Serialization::SaveLocation("world2"), (AppFolders::Data() / "voxelGameSaves" / "world2").string() + "/");
}

// ---- Unload and reload through the world ----

TEST_F(SerializationFiles, AChangedBlockSurvivesUnloadAndReloadWhileTheRestRegenerates) {
    TerrainGenSource generator;
    world->generator = &generator;
    // The origin has z 10, so local cell z 4 is z 14 in the world, the value given to
    // SetBlockFromUser below.
    Chunk* c = world->CreateChunk(0, 0, 10);
    ASSERT_TRUE(c);
    // Dig the top block of column (3, 4).
    int top = 0;
    // Searches downward from 69, the highest cell, and passes over air and blocks for which
    // IsGrass holds. A result of 0 stops the test, which needs a block below the hole.
    for (int y = 69; y >= 0; --y)
        if (c->blocks[3][y][4] && std::string(c->blocks[3][y][4]->ClassName()) != "BlockAir" &&
            !c->blocks[3][y][4]->IsGrass()) {
            top = y;
            break;
        }
    ASSERT_GT(top, 0);
    world->SetBlockFromUser(3, top, 14, std::make_shared<BlockAir>());
    ASSERT_STREQ(c->blocks[3][top][4]->ClassName(), "BlockAir");
    world->DestroyChunk(0, 0, 10);
    // The file is looked for only after one more frame, so the test does not demand that the save
    // be finished when DestroyChunk returns.
    host->RunFrame();
    ASSERT_TRUE(Files::Exists(FileOf({0, 0, 10})));

    Chunk* back = world->CreateChunk(0, 0, 10);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->blocks[3][top][4]);
    EXPECT_STREQ(back->blocks[3][top][4]->ClassName(), "BlockAir");
    EXPECT_TRUE(back->blocks[3][top][4]->changed);
    int changed = 0;
    for (auto& plane : back->blocks)
        for (auto& row : plane)
            for (auto& b : row) changed += b && b->changed;
    // Only the dug cell carries the mark. A higher count would mean that generated cells had been
    // stored, which would freeze them against later generation.
    EXPECT_EQ(changed, 1) << "every other cell is freshly generated";
    EXPECT_TRUE(back->blocks[3][top - 1][4]) << "the ground below the hole is regenerated";
}

// ---- Creatures ----

TEST_F(SerializationFiles, CreaturesAreKeyedByCellAndTwoInOneCellBothSurvive) {
    auto a = std::make_shared<Dragon>();
    a->Type = Creature::CreatureType::BlueDragon;
    a->worldPos = {4, 20, -3};
    auto b = std::make_shared<Pony>();
    b->Type = Creature::CreatureType::PinkDragon;
    b->worldPos = {4, 20, -3};
    auto c = std::make_shared<Dragon>();
    c->Type = Creature::CreatureType::RedDragon;
    // Forces a second step for the last creature: b finds cell 20 taken and goes to 21, then c
    // finds 21 taken and goes to 22.
    c->worldPos = {4, 21, -3};  // already where b would go
    ASSERT_TRUE(Serialization::SaveCreatures({a, b, c}, *world));
    auto bytes = Files::ReadBytes(fs::path(Serialization::SaveLocation("world2")) / "creature.bin");
    ASSERT_TRUE(bytes);
    std::string error;
    auto s = Serialization::Decode(*bytes, error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->creatures.Count(), 3u);
    EXPECT_EQ(s->creatures.Find({4, 20, -3})->Type, Creature::CreatureType::BlueDragon) << "the first keeps its cell";
    EXPECT_EQ(s->creatures.Find({4, 21, -3})->Type, Creature::CreatureType::PinkDragon);
    EXPECT_EQ(s->creatures.Find({4, 22, -3})->Type, Creature::CreatureType::RedDragon);

    auto loaded = Serialization::LoadCreatures(*world);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 3u);
    EXPECT_STREQ((*loaded)[1]->ClassName(), "Pony");
    // Only the key was moved to 21. The creature's own position is still 20, so sharing a cell
    // does not shift it in the world. The list keeps the order in which the creatures were saved.
    EXPECT_EQ((*loaded)[1]->worldPos, (WorldPos{4, 20, -3}));
}

TEST_F(SerializationFiles, SavingNoCreaturesLeavesThePreviousFile) {
    auto a = std::make_shared<Dragon>();
    ASSERT_TRUE(Serialization::SaveCreatures({a}, *world));
    fs::path file = fs::path(Serialization::SaveLocation("world2")) / "creature.bin";
    auto before = Files::ReadBytes(file);
    // An empty list is accepted without writing, so a save made before the creatures are loaded
    // cannot wipe the stored ones.
    EXPECT_TRUE(Serialization::SaveCreatures({}, *world));
    EXPECT_EQ(Files::ReadBytes(file), before);
}

TEST_F(SerializationFiles, WithoutACreatureFileTheStartingCreaturesComeFromTheTemplate) {
    Save t;
    auto d = std::make_shared<Dragon>();
    d->Type = Creature::CreatureType::AquaDragon;
    d->worldPos = {1, 15, 12};
    t.creatures.TryAdd(d->worldPos, d);
    RegisterTemplate("SaveData/dragons", Serialization::Encode(t));
    LogCapture log;
    // Nothing has been saved under this world name, which is the condition for using the template.
    auto loaded = Serialization::LoadCreatures("fresh");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 1u);
    EXPECT_EQ((*loaded)[0]->Type, Creature::CreatureType::AquaDragon);
    EXPECT_TRUE(log.Contains("LOAD DRAGON {(1, 15, 12): Dragon AquaDragon"));
}

TEST_F(SerializationFiles, ADamagedCreatureFileLoadsNothingAndIsLogged) {
    fs::path file = fs::path(Serialization::SaveLocation("world2")) / "creature.bin";
    // Not a valid record, so nothing is loaded. The result is empty and not a list of zero
    // creatures, so a caller can tell the two apart.
    ASSERT_TRUE(Files::WriteAtomic(file, std::string("ELSV broken")).empty());
    LogCapture log;
    EXPECT_FALSE(Serialization::LoadCreatures(*world));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "creature.bin"));
}

// A save of every loaded chunk writes only the files whose contents would change: what
// the disk holds afterwards is the same as if every chunk had been written.
TEST_F(SerializationFiles, SavingAllWritesOnlyTheChunksChangedSinceTheirLastSave) {
    // The step in between runs after a first complete save, and rewritten lists the files the
    // second one must write, no more and no fewer. A block set at world x 12, for instance, is in
    // the chunk with origin 10 and so rewrites "10,0,0.bin".
    struct Case {
        const char* name;
        std::function<void()> between;  // after a first save-all
        std::set<std::string> rewritten;
    } cases[] = {
        {"nothing changed", [] {}, {}},
        {"one block placed by the player",
         [this] { world->SetBlockFromUser(12, 5, 3, std::make_shared<BlockGrass>()); },
         {"10,0,0.bin"}},
        {"one cell written directly",
         [this] { world->GetChunk(0, 0, 10)->blocks[2][9][2] = Changed<BlockWater>(); },
         {"0,0,10.bin"}},
        {"a chunk never saved gains a change",
         [this] { world->GetChunk(10, 0, 10)->blocks[1][1][1] = Changed<BlockGrass>(); },
         {"10,0,10.bin"}},
        {"every chunk unloaded and loaded again",
         [this] {
             // Unloading and loading again must not make a chunk look changed, so this case
             // expects no writes.
             for (auto [x, z] : {std::pair{0, 0}, {10, 0}, {0, 10}, {10, 10}}) {
                 world->DestroyChunk(x, 0, z);
                 Empty(x, z);
             }
         },
         {}},
        {"a file replaced by someone else",
         [this] {
             auto file = FileOf({10, 0, 0});
             auto bytes = Files::ReadBytes(file);
             ASSERT_TRUE(bytes);
             // Puts the same bytes back as a new file. A rewrite is still expected, so the save
             // must notice that the file is no longer the one it knew, even though its content is
             // equal.
             ASSERT_EQ(Files::WriteAtomic(file, *bytes), "");
         },
         {"10,0,0.bin"}},
        {"a file removed by someone else", [this] { fs::remove(FileOf({0, 0, 0})); },
         {"0,0,0.bin"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Unloads the chunks before the folder is removed. Destroying a chunk can write its file,
        // and in the other order that file would carry over into the next case.
        for (auto [x, z] : {std::pair{0, 0}, {10, 0}, {0, 10}, {10, 10}}) world->DestroyChunk(x, 0, z);
        fs::remove_all(Serialization::SaveLocation(world->worldName));
        Empty(0, 0).blocks[1][2][3] = Changed<BlockGrass>();
        Empty(10, 0).blocks[4][5][6] = Changed<BlockGrass>();
        Empty(0, 10).blocks[7][8][9] = Changed<BlockWater>();
        // Has no changed cell, so the first save gives it no file. One case later adds a change to
        // it.
        Empty(10, 10);
        ASSERT_TRUE(world->SaveAll());
        c.between();
        std::set<std::string> written;
        std::map<std::string, std::string> expected;
        {
            // Injects nothing, as it always returns 0; it only notes the names. The rename puts a
            // finished file in its place, so it marks the files really written.
            FileFaults::Scoped record([&](FileFaults::Step step, const fs::path& p) {
                if (step == FileFaults::Step::Rename) written.insert(p.filename().string());
                return 0;
            });
            ASSERT_TRUE(world->SaveAll());
        }
        EXPECT_EQ(written, c.rewritten);
        // The files hold what a full write of each chunk would give.
        for (auto& [pos, ref] : world->chunks) {
            // Rebuilds the record from the live chunk and compares it with the disk. This catches
            // a chunk that was wrongly skipped, which the list of written names alone would miss
            // if the expectation were wrong too.
            Save save(*ref.Get());
            auto file = Files::ReadBytes(FileOf(pos));
            // A chunk without changed cells must have no file at all, not a file with an empty
            // record.
            if (save.blocks.Empty()) EXPECT_FALSE(file) << Serialization::FileName(pos);
            else EXPECT_EQ(file, Serialization::Encode(save)) << Serialization::FileName(pos);
        }
    }
}

}  // namespace
}  // namespace emberloft
