#pragma once
// A visitor over a block's kept (saved) fields. Block::Keep calls Field once per
// kept field, the base's fields first, then the kind's, always in the same order;
// a writer reads the values, a reader assigns them. Field names and the class
// names of Block::ClassName are the save format: never rename them.
#include <memory>
#include <string>

#include "world/WorldPos.h"

namespace emberloft {

class Block;

class KeptFields {
public:
    virtual ~KeptFields() = default;
    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    /// A reference to another block (a fence's target); may be empty. The same object
    /// written twice must come back as one object.
    virtual void Field(const char* name, std::shared_ptr<Block>& v) = 0;
    virtual void Field(const char* name, WorldPos& v) = 0;
};

}  // namespace emberloft
