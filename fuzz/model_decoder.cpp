// libFuzzer target for the model-file decoder. Any byte string must either decode or be
// refused, without a crash, a leak or undefined behaviour; whatever decodes must encode
// again and decode to a model of the same shape. Each input is tried as a whole file, and
// as the JSON chunk of a well-formed container, so mutations reach the glTF reader and our
// checks past the container's lengths. Whatever the quick reader for our own files takes,
// the general reader must take too and read the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/model/ModelFile.h"

namespace {
std::vector<std::uint8_t> Wrap(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> json(data, data + size);
    while (json.size() % 4) json.push_back(' ');
    const auto total = static_cast<std::uint32_t>(12 + 8 + json.size());
    std::vector<std::uint8_t> out = {'g', 'l', 'T', 'F', 2, 0, 0, 0};
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(total);
    put(static_cast<std::uint32_t>(json.size()));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), json.begin(), json.end());
    return out;
}

void Check(const std::vector<std::uint8_t>& bytes) {
    std::string error;
    auto model = emberloft::ModelFile::Decode(bytes, &error);
    if (!model) {
        if (error.empty()) std::abort();  // a refusal always says why
        return;
    }
    // The quick reader never takes a file the general reader refuses, nor reads it otherwise.
    if (emberloft::ModelFile::QuickReads(bytes)) {
        auto general = emberloft::ModelFile::DecodeGeneral(bytes, &error);
        if (!general) {
            std::fprintf(stderr, "quick reader took a file the general reader refuses: %s\n", error.c_str());
            std::abort();
        }
        if (general->parts.size() != model->parts.size() || general->meshes.size() != model->meshes.size() ||
            general->clips.size() != model->clips.size() || general->materials.size() != model->materials.size()) {
            std::fprintf(stderr, "quick and general readers differ\n");
            std::abort();
        }
        for (std::size_t i = 0; i < model->parts.size(); ++i)
            if (general->parts[i].name != model->parts[i].name || general->parts[i].parent != model->parts[i].parent ||
                general->parts[i].position != model->parts[i].position || general->parts[i].mesh != model->parts[i].mesh) {
                std::fprintf(stderr, "quick and general readers differ at part %zu\n", i);
                std::abort();
            }
        for (std::size_t i = 0; i < model->meshes.size(); ++i)
            if (general->meshes[i].positions != model->meshes[i].positions ||
                general->meshes[i].indices != model->meshes[i].indices) {
                std::fprintf(stderr, "quick and general readers differ at mesh %zu\n", i);
                std::abort();
            }
    }
    auto again = emberloft::ModelFile::Decode(emberloft::ModelFile::Encode(*model), &error);
    if (!again) {
        std::fprintf(stderr, "re-encoded model refused: %s\n", error.c_str());
        std::abort();
    }
    if (again->parts.size() != model->parts.size() || again->meshes.size() != model->meshes.size() ||
        again->clips.size() != model->clips.size()) {
        std::fprintf(stderr, "re-encoded model differs: parts %zu/%zu meshes %zu/%zu clips %zu/%zu\n", model->parts.size(),
                     again->parts.size(), model->meshes.size(), again->meshes.size(), model->clips.size(), again->clips.size());
        std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > emberloft::ModelFile::kMaxFileBytes) return 0;
    Check(std::vector<std::uint8_t>(data, data + size));
    Check(Wrap(data, size));
    return 0;
}
