#pragma once
// A JSON value built in plain C++ and written as text, or read from text, so the code
// above the store needs no JSON library of its own. The game builds reports and reads
// small documents of its own (the keys resource).
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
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

    /// The value the text holds, or nothing (with the reason in error) when it is not JSON.
    static std::optional<JsonValue> Parse(std::string_view text, std::string* error = nullptr);
    bool IsObject() const { return std::holds_alternative<Members>(value_); }
    bool IsArray() const { return std::holds_alternative<Array>(value_); }
    bool IsString() const { return std::holds_alternative<std::string>(value_); }
    /// The member of this key, or null when missing or when this is not an object.
    const JsonValue* Find(std::string_view key) const;
    /// The text of a string value; empty for any other kind.
    const std::string& AsString() const;
    /// The items of an array; empty for any other kind.
    const Array& Items() const;

    using Value = std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Array, Members>;
    const Value& value() const { return value_; }

private:
    Value value_ = nullptr;
};

}  // namespace emberloft
