// Kills a child process with SIGKILL at random moments while it saves in a loop, and
// checks after every kill that each save file is whole: either the version that was
// there before the write that was cut short, or the new one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "blocks/BlockBase.h"
#include "persistence/Save.h"
#include "persistence/Serialization.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/Files.h"
#include "support/HostFixture.h"
#include "world/Chunk.h"
#include "world/Dragon.h"
#include "world/World.h"

namespace emberloft {
namespace {
using VmVoxel::Chunk;

class SaveCrash : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        world = host->scene().CreateObject("World")->CreateComponent<World>();
        chunk = world->CreateChunk(0, 0, 0);
        dragon = std::make_shared<Dragon>();
        folder = Serialization::SaveLocation(world->worldName);
    }

    // Version g: a column of 60 cells whose strip column is g, and a dragon named g.
    void SaveVersion(int g) {
        for (int y = 0; y < 60; ++y) {
            auto b = std::make_shared<BlockBase>(g, y);
            chunk->StoreCell(y % 10, y, (y / 10) % 10, b);
        }
        Serialization::SaveChunk(*chunk);
        dragon->CreatureName = std::to_string(g);
        dragon->worldPos = {g % 50, 20, 3};
        Serialization::SaveCreatures({dragon}, *world);
    }

    // The version held by each file; -1 when the file is missing or damaged.
    int ChunkVersion() {
        auto bytes = Files::ReadBytes(folder + "0,0,0.bin");
        std::string error;
        auto s = bytes ? Serialization::Decode(*bytes, error) : std::nullopt;
        if (!s || s->blocks.Count() != 60) return -1;
        int g = -1;
        for (const auto& [key, block] : s->blocks) {
            auto* base = dynamic_cast<BlockBase*>(block.get());
            if (!base || (g != -1 && base->startX != g)) return -1;  // a mix of versions
            g = base->startX;
        }
        return g;
    }
    int CreatureVersion() {
        auto bytes = Files::ReadBytes(folder + "creature.bin");
        std::string error;
        auto s = bytes ? Serialization::Decode(*bytes, error) : std::nullopt;
        if (!s || s->creatures.Count() != 1) return -1;
        auto [key, c] = *s->creatures.begin();
        return std::atoi(c->CreatureName.c_str());
    }

    World* world = nullptr;
    Chunk* chunk = nullptr;
    std::shared_ptr<Dragon> dragon;
    std::string folder;
};

TEST_F(SaveCrash, EveryFileIsTheOldOrTheNewVersionAfterASigkill) {
    int rounds = 200;
    if (const char* env = std::getenv("EMBERLOFT_KILL_ROUNDS")) rounds = std::max(1, std::atoi(env));
    SaveVersion(0);
    ASSERT_EQ(ChunkVersion(), 0);
    ASSERT_EQ(CreatureVersion(), 0);

    std::mt19937 rng(20240611);
    int next = 1;            // the version the next child starts with
    int chunkDone = 0;       // the last version known complete per file
    int creatureDone = 0;
    int midWrite = 0;        // kills that left a version in flight
    // How long a child may live. Saving slows down a lot on a loaded machine (each file is
    // synced): four rounds in a row whose children finished no version widen the window,
    // a round that did narrows it a little, so kills keep landing in the middle of writes.
    int windowUs = 5000;
    int dry = 0;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            for (int g = next;; ++g) {
                // Announce the version before writing it, so the parent knows what may be in flight.
                if (::write(fds[1], &g, sizeof g) != sizeof g) ::_exit(1);
                SaveVersion(g);
            }
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, windowUs)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        int announced = next - 1, g;
        while (::read(fds[0], &g, sizeof g) == sizeof g) announced = g;
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child must be killed, not finish";

        // Each file holds one whole version: the one it held before this child, or one that
        // this child started (the last write it completed); never a damaged or mixed file.
        int cv = ChunkVersion(), crv = CreatureVersion();
        auto whole = [&](int v, int before) { return v == before || (v >= next && v <= announced); };
        ASSERT_TRUE(whole(cv, chunkDone)) << "round " << round << ": chunk file holds " << cv << " (before: "
                                          << chunkDone << ", started " << next << ".." << announced << ")";
        ASSERT_TRUE(whole(crv, creatureDone)) << "round " << round << ": creature file holds " << crv << " (before: "
                                              << creatureDone << ", started " << next << ".." << announced << ")";
        // The chunk file of a version is written before its creature file.
        ASSERT_GE(cv, crv);
        midWrite += cv != crv;
        if (crv != creatureDone) {
            dry = 0;
            windowUs = std::max(5000, windowUs * 19 / 20);
        } else if (++dry == 4) {
            dry = 0;
            windowUs = std::min(windowUs * 2, 250000);
        }
        chunkDone = cv;
        creatureDone = crv;
        next = announced + 1;
    }
    // Only temporaries of the killed children may be left beside the two files.
    for (const auto& p : Files::List(folder)) {
        std::string name = p.filename().string();
        EXPECT_TRUE(name == "0,0,0.bin" || name == "creature.bin" || name.find(".tmp") != std::string::npos) << name;
    }
    EXPECT_GT(creatureDone, rounds / 4) << "the children got saving done between the kills";
    std::cout << "[          ] " << rounds << " kills, " << next - 1 << " versions started, " << creatureDone
              << " complete, " << midWrite
              << " kills between the two files of a version, kill window at the end " << windowUs / 1000.0
              << " ms\n";
}

}  // namespace
}  // namespace emberloft
