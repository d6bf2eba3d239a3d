// libFuzzer target for the save-file decoder. Any byte string must either decode or be
// rejected, without a crash, a leak or undefined behaviour; whatever decodes must encode
// again and decode to a record of the same shape. Each input is tried twice: as a whole
// file (the envelope and its checksum first), and as a payload inside a valid envelope,
// so mutations reach the object-graph decoder past the checksum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "persistence/Save.h"
#include "persistence/SaveCodec.h"
#include "persistence/SaveFormat.h"
#include "world/Block.h"
#include "world/KeptFields.h"

namespace {
using emberloft::Block;

// Clears the block references of every block reachable from the record's cells.
void BreakReferences(emberloft::Save& save) {
    struct Clear final : emberloft::KeptFields {
        std::vector<std::shared_ptr<Block>>* found = nullptr;
        void Field(const char*, bool&) override {}
        void Field(const char*, int&) override {}
        void Field(const char*, float&) override {}
        void Field(const char*, std::string&) override {}
        void Field(const char*, emberloft::WorldPos&) override {}
        void Field(const char*, std::shared_ptr<Block>& v) override {
            if (v) found->push_back(std::move(v));
            v.reset();
        }
    };
    std::vector<std::shared_ptr<Block>> pending;
    for (const auto& [key, block] : save.blocks) pending.push_back(block);
    Clear c;
    c.found = &pending;
    while (!pending.empty()) {
        auto b = std::move(pending.back());
        pending.pop_back();
        b->Keep(c);
    }
}

void Check(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto save = emberloft::SaveCodec::Decode(data, size, error);
    if (!save) return;
    auto again = emberloft::SaveCodec::Encode(*save);
    auto back = emberloft::SaveCodec::Decode(again.data(), again.size(), error);
    if (!back || back->blocks.Count() != save->blocks.Count() || back->creatures.Count() != save->creatures.Count())
        std::abort();
    for (const auto& [key, block] : back->blocks) {
        auto original = save->blocks.Find(key);
        if (!original || std::string(original->ClassName()) != block->ClassName()) std::abort();
    }
    // A file may link fences in a cycle; break every reference so that real leaks show.
    BreakReferences(*save);
    BreakReferences(*back);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(data, size);
    auto wrapped = emberloft::SaveFormat::Wrap(std::vector<std::uint8_t>(data, data + size));
    Check(wrapped.data(), wrapped.size());
    return 0;
}
