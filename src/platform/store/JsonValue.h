#pragma once
// A JSON value built in plain C++ and written as text, so the code above the store
// needs no JSON library of its own. Only what the game writes is kept: it builds
// reports, it does not read JSON.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace emberloft {

class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    /// Members in insertion order; the text lists them sorted by key.
    using Members = std::vector<std::pair<std::string, JsonValue>>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool v) : value_(v) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    JsonValue(T v) {
        if constexpr (std::is_signed_v<T>)
            value_ = static_cast<std::int64_t>(v);
        else
            value_ = static_cast<std::uint64_t>(v);
    }
    template <class T>
        requires std::is_floating_point_v<T>
    JsonValue(T v) : value_(static_cast<double>(v)) {}
    JsonValue(const char* v) : value_(std::string(v)) {}
    JsonValue(std::string v) : value_(std::move(v)) {}

    static JsonValue MakeArray(std::initializer_list<JsonValue> items = {});
    static JsonValue MakeObject();

    bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value_); }
    /// The member of this key, added as null when missing; a null value becomes an object
    /// first. Throws std::logic_error on a value of another kind.
    JsonValue& operator[](const std::string& key);
    /// Appends to an array; a null value becomes an array first. Throws std::logic_error
    /// on a value of another kind.
    void Push(JsonValue item);

    /// The text; indent < 0 writes one line, else pretty-prints with that many spaces.
    std::string Dump(int indent = -1) const;

    using Value = std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Array, Members>;
    const Value& value() const { return value_; }

private:
    Value value_ = nullptr;
};

}  // namespace emberloft
