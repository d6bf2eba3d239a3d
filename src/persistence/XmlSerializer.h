#pragma once
// Writes any record as a small XML file and reads it back. A record type T offers
//   static constexpr std::string_view XmlName = "...";      // the root element
//   void XmlFields(XmlSerializer::Fields& f);               // f.Field("name", member) per field
// Each field becomes one child element; lists become one <item> per entry. Missing
// elements leave the record's defaults; a value that does not parse fails the read.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emberloft {

class XmlSerializer {
public:
    class Fields {
    public:
        virtual ~Fields() = default;
        virtual void Field(const char* name, bool& v) = 0;
        virtual void Field(const char* name, int& v) = 0;
        virtual void Field(const char* name, float& v) = 0;
        virtual void Field(const char* name, std::string& v) = 0;
        virtual void Field(const char* name, std::vector<std::string>& v) = 0;
        virtual void Field(const char* name, std::vector<int>& v) = 0;
    };
    using Visit = std::function<void(Fields&)>;

    /// Creates or truncates the file at path (atomically); false, with a log line, on failure.
    template <class T>
    static bool Serialize(T data, const std::filesystem::path& path) {
        return SerializeRecord(T::XmlName, [&](Fields& f) { data.XmlFields(f); }, path);
    }
    /// The record, or nothing when the file is missing, does not parse or is another record.
    template <class T>
    static std::optional<T> Deserialize(const std::filesystem::path& path) {
        T data{};
        if (!DeserializeRecord(T::XmlName, [&](Fields& f) { data.XmlFields(f); }, path)) return std::nullopt;
        return data;
    }

    static bool SerializeRecord(std::string_view rootName, const Visit& visit, const std::filesystem::path& path);
    static bool DeserializeRecord(std::string_view rootName, const Visit& visit, const std::filesystem::path& path);
};

}  // namespace emberloft
