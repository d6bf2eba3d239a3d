// libFuzzer target for the save-file decoder: any byte string must either decode or be
// rejected, without a crash, a leak or undefined behaviour; whatever decodes must
// encode again and decode to a record of the same shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "persistence/Save.h"
#include "persistence/SaveCodec.h"
#include "world/Block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto save = emberloft::SaveCodec::Decode(data, size, error);
    if (!save) return 0;
    auto again = emberloft::SaveCodec::Encode(*save);
    auto back = emberloft::SaveCodec::Decode(again.data(), again.size(), error);
    if (!back || back->blocks.Count() != save->blocks.Count() || back->creatures.Count() != save->creatures.Count())
        std::abort();
    for (const auto& [key, block] : back->blocks) {
        auto original = save->blocks.Find(key);
        if (!original || std::string(original->ClassName()) != block->ClassName()) std::abort();
    }
    return 0;
}
