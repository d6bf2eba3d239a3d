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

}  // namespace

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
    return members.emplace_back(key, JsonValue()).second;
}

void JsonValue::Push(JsonValue item) {
    if (IsNull()) value_ = Array{};
    if (!std::holds_alternative<Array>(value_)) throw std::logic_error("JsonValue: an item pushed to a value that is no array");
    std::get<Array>(value_).push_back(std::move(item));
}

std::string JsonValue::Dump(int indent) const { return ToLibrary(*this).dump(indent); }

}  // namespace emberloft
