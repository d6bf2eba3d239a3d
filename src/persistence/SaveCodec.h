#pragma once
// Turns a Save into save-file bytes and back: the checksummed envelope of SaveFormat
// around an ObjectGraph whose classes are the block kinds' and creatures' class names
// and whose fields are their kept fields. Objects referenced from several places
// (a fence's target) are written once and come back as one object.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "persistence/Save.h"

namespace emberloft {

class SaveCodec {
public:
    static std::vector<std::uint8_t> Encode(const Save& save);
    /// The record, or nothing with the reason in error. Rejects the input whole when the
    /// envelope or the graph is damaged, a class is unknown, a field has the wrong type,
    /// a dictionary value is missing or of the wrong kind, one block fills two cells, or
    /// a creature's kind is outside the enumeration. Cell ranges are the caller's check.
    static std::optional<Save> Decode(const std::uint8_t* data, std::size_t size, std::string& error);
};

}  // namespace emberloft
