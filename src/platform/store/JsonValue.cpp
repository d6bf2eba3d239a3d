/*
 * Moves JsonValue trees to and from nlohmann::json, which does the parsing and printing, while
 * building and lookup work on the variant alone. Text enters through Parse and FromLibrary; Dump
 * goes back through ToLibrary. Both conversions copy the whole tree and recurse once per nesting
 * level. On a value of the wrong kind the readers answer with null or something empty, whereas
 * operator[] and Push throw.
 */
#include "platform/store/JsonValue.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace emberloft {
namespace {

nlohmann::json ToLibrary(const JsonValue& v) {
    return std::visit(
        [](const auto& x) -> nlohmann::json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, JsonValue::Array>) {
                // Starting from array() keeps an empty array as [] in the text; a default library
                // value would print as null.
                nlohmann::json out = nlohmann::json::array();
                for (const JsonValue& item : x) out.push_back(ToLibrary(item));
                return out;
            } else if constexpr (std::is_same_v<T, JsonValue::Members>) {
                nlohmann::json out = nlohmann::json::object();
                for (const auto& [key, item] : x) out[key] = ToLibrary(item);
                return out;
            } else {
                return nlohmann::json(x);
            }
        },
        v.value());
}

JsonValue FromLibrary(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::boolean: return JsonValue(j.get<bool>());
        case nlohmann::json::value_t::number_integer: return JsonValue(j.get<std::int64_t>());
        // The library's parser gives non-negative integers this type, so a parsed 5 holds a uint64
        // while JsonValue(5) holds an int64. Code that inspects value() has to accept both.
        case nlohmann::json::value_t::number_unsigned: return JsonValue(j.get<std::uint64_t>());
        case nlohmann::json::value_t::number_float: return JsonValue(j.get<double>());
        case nlohmann::json::value_t::string: return JsonValue(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            JsonValue out = JsonValue::MakeArray();
            for (const auto& item : j) out.Push(FromLibrary(item));
            return out;
        }
        case nlohmann::json::value_t::object: {
            JsonValue out = JsonValue::MakeObject();
            for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = FromLibrary(it.value());
            return out;
        }
        default: return JsonValue();
    }
}

}  // namespace

std::optional<JsonValue> JsonValue::Parse(std::string_view text, std::string* error) {
    // The null is the unused callback and false turns exceptions off: malformed or empty text
    // yields a discarded value instead of a throw.
    nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        if (error) *error = "not valid JSON";
        return std::nullopt;
    }
    return FromLibrary(parsed);
}

// The pointer leads into this value's own member vector, so adding a member may invalidate it.
const JsonValue* JsonValue::Find(std::string_view key) const {
    const auto* members = std::get_if<Members>(&value_);
    if (!members) return nullptr;
    for (const auto& [k, v] : *members)
        if (k == key) return &v;
    return nullptr;
}

const std::string& JsonValue::AsString() const {
    // Static, so that the returned reference stays valid after the call.
    static const std::string empty;
    const auto* s = std::get_if<std::string>(&value_);
    return s ? *s : empty;
}

const JsonValue::Array& JsonValue::Items() const {
    static const Array empty;
    const auto* a = std::get_if<Array>(&value_);
    return a ? *a : empty;
}

JsonValue JsonValue::MakeArray(std::initializer_list<JsonValue> items) {
    JsonValue v;
    v.value_ = Array(items);
    return v;
}

JsonValue JsonValue::MakeObject() {
    JsonValue v;
    v.value_ = Members{};
    return v;
}

JsonValue& JsonValue::operator[](const std::string& key) {
    if (IsNull()) value_ = Members{};
    if (!std::holds_alternative<Members>(value_)) throw std::logic_error("JsonValue: a member of a value that is no object");
    Members& members = std::get<Members>(value_);
    for (auto& [k, item] : members)
        if (k == key) return item;
    // Growing the vector may move the other members: a reference taken from v["x"] must not be
    // used after v["y"] has added a key.
    return members.emplace_back(key, JsonValue()).second;
}

void JsonValue::Push(JsonValue item) {
    if (IsNull()) value_ = Array{};
    if (!std::holds_alternative<Array>(value_)) throw std::logic_error("JsonValue: an item pushed to a value that is no array");
    std::get<Array>(value_).push_back(std::move(item));
}

// Strings must hold valid UTF-8, since the library's dump throws on other bytes by default. A NaN
// or infinite double is printed as null.
std::string JsonValue::Dump(int indent) const { return ToLibrary(*this).dump(indent); }

}  // namespace emberloft
