#pragma once
// A decoded save payload: objects named by class, each with named, typed field
// values and references to other objects by index. The class table stores each
// class's field names and types once; objects carry only values.
//
// Payload layout (all integers little-endian, counts as LEB128 varints):
//   classCount, then per class: name, fieldCount, then per field: name, type byte
//   objectCount, then per object: classIndex, then one value per field of its class
//   rootIndex (an object reference)
// Values: Bool 1 byte (0/1); Int and Float 4 bytes; String varint length + UTF-8;
// Pos three Ints; Ref varint (0 = none, k = object k-1); Dictionary varint count then
// (Pos key, Ref value) pairs with unique keys.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace emberloft {

class ObjectGraph {
public:
    enum class FieldType : std::uint8_t { Bool = 1, Int = 2, Float = 3, String = 4, Pos = 5, Ref = 6, Dictionary = 7 };

    using Pos = std::array<std::int32_t, 3>;
    /// 0 is no object; k refers to objects[k - 1].
    struct Ref {
        std::uint32_t id = 0;
        bool operator==(const Ref&) const = default;
    };
    using Dictionary = std::vector<std::pair<Pos, Ref>>;
    /// Alternatives in the order of FieldType (index + 1 = type byte).
    using Value = std::variant<bool, std::int32_t, float, std::string, Pos, Ref, Dictionary>;

    struct FieldInfo {
        std::string name;
        FieldType type;
    };
    struct ClassInfo {
        std::string name;
        std::vector<FieldInfo> fields;
    };
    struct Object {
        std::uint32_t classIndex = 0;
        std::vector<Value> values;  // one per field of its class, in class order
    };

    std::vector<ClassInfo> classes;
    std::vector<Object> objects;
    Ref root;

    static FieldType TypeOf(const Value& v) { return static_cast<FieldType>(v.index() + 1); }

    /// Adds (or finds) a class with exactly these fields; returns its index.
    std::uint32_t AddClass(std::string name, std::vector<FieldInfo> fields);
    /// The object a reference names, or nullptr for none or out of range.
    const Object* Find(Ref r) const;

    /// Checks that the graph is consistent (value types match their class, references
    /// and class indices in range, dictionary keys unique); empty when it is.
    std::string Validate() const;

    std::vector<std::uint8_t> Encode() const;
    /// Decodes and validates a payload; on failure returns nothing and says why in error.
    static std::optional<ObjectGraph> Decode(const std::uint8_t* data, std::size_t size, std::string& error);
};

}  // namespace emberloft
