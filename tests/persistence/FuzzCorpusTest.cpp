// Replays the save-decoder fuzzer's seed corpus through the fuzz target itself, so the
// seeds stay meaningful and every build runs the target's checks on them.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../fuzz/save_decoder.cpp"
#include "persistence/SaveCodec.h"
#include "platform/store/Files.h"

namespace emberloft {
namespace {

const std::filesystem::path kCorpus = std::filesystem::path(EMBERLOFT_TEST_DATA) / "fuzz" / "save_decoder";

TEST(FuzzCorpus, EverySeedRunsThroughTheFuzzTarget) {
    auto files = Files::List(kCorpus);
    ASSERT_FALSE(files.empty());
    for (const auto& p : files) {
        auto bytes = Files::ReadBytes(p);
        ASSERT_TRUE(bytes) << p;
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes->data(), bytes->size()), 0) << p;
    }
}

TEST(FuzzCorpus, ValidSeedsStillDecodeAndDamagedOnesAreRejected) {
    for (const auto& p : Files::List(kCorpus)) {
        std::string name = p.filename().string();
        auto bytes = Files::ReadBytes(p);
        ASSERT_TRUE(bytes);
        std::string error;
        auto save = SaveCodec::Decode(bytes->data(), bytes->size(), error);
        if (name.rfind("valid-", 0) == 0) {
            EXPECT_TRUE(save) << name << ": " << error << " (regenerate with savedata --corpus)";
        } else if (name.rfind("damaged-", 0) == 0) {
            EXPECT_FALSE(save) << name;
        }
        if (save) BreakReferences(*save);
    }
}

}  // namespace
}  // namespace emberloft
