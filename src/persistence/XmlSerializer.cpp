/*
 * Saves a record as an XML file and loads it again through one visitor function that names the
 * record's fields. For saving, the visitor runs against a writer that appends a child element per
 * field, and the finished tree is written to disk. For loading, the file is parsed, its root name
 * is checked, and the same visitor runs against a reader that looks up each child by name and
 * fills the member. The reader notes a bad value and carries on, so its error must be checked once
 * the visitor has returned.
 */
#include "persistence/XmlSerializer.h"

#include <charconv>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/store/Files.h"
#include "platform/store/XmlDocument.h"

namespace emberloft {
namespace {

// Nine significant digits are enough for a float to come back from text unchanged; for example
// 0.1f is written as 0.100000001.
std::string FloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Reads a number that must fill the whole text apart from surrounding blanks: " 42\n" gives 42,
// while "42px" and an empty text fail. On failure out keeps its old value, which lets a field keep
// its default.
template <class N>
bool ParseNumber(const char* text, N& out) {
    std::string_view s(text);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<N>) {
        // std::from_chars does not accept a leading plus, so it is removed for floats. For
        // integers it stays, and "+5" fails.
        if (s.front() == '+') s.remove_prefix(1);
    }
    N v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The error code catches text that is no number or is out of range for N; the pointer test
    // catches characters left over after the number.
    if (ec != std::errc{} || p != s.data() + s.size()) return false;
    out = v;
    return true;
}

// Fills the root element in the order of the Field calls. The members arrive as non-const
// references because the reader shares this interface; the writer does not change them. The root
// must outlive the writer.
class XmlWriter final : public XmlSerializer::Fields {
public:
    explicit XmlWriter(XmlElement& root) : root_(root) {}
    void Field(const char* name, bool& v) override { Text(name, v ? "true" : "false"); }
    void Field(const char* name, int& v) override { Text(name, std::to_string(v)); }
    void Field(const char* name, float& v) override { Text(name, FloatText(v)); }
    void Field(const char* name, std::string& v) override { Text(name, v); }
    void Field(const char* name, std::vector<std::string>& v) override {
        // The list's element is added even when the list is empty, so reading it back gives an
        // empty list and not the record's default.
        XmlElement& n = root_.Append(name);
        for (auto& s : v) n.Append("item", s);
    }
    void Field(const char* name, std::vector<int>& v) override {
        XmlElement& n = root_.Append(name);
        for (int i : v) n.Append("item", std::to_string(i));
    }

private:
    void Text(const char* name, const std::string& s) { root_.Append(name, s); }
    XmlElement& root_;
};

class XmlReader final : public XmlSerializer::Fields {
public:
    explicit XmlReader(const XmlElement& root) : root_(root) {}
    std::string error;

    void Field(const char* name, bool& v) override {
        const XmlElement* n = root_.Child(name);
        if (!n) return;
        const std::string& t = n->Text();
        // The text must match exactly: blanks are not trimmed here as they are for numbers, so "
        // true" counts as a bad value.
        if (t == "true" || t == "1") v = true;
        else if (t == "false" || t == "0") v = false;
        else Fail(name);
    }
    void Field(const char* name, int& v) override { Number(name, v); }
    void Field(const char* name, float& v) override { Number(name, v); }
    void Field(const char* name, std::string& v) override {
        if (const XmlElement* n = root_.Child(name)) v = n->Text();
    }
    void Field(const char* name, std::vector<std::string>& v) override {
        const XmlElement* n = root_.Child(name);
        if (!n) return;
        // Cleared only once the element is found, so stored items replace the default entries and
        // are not added to them.
        v.clear();
        for (const XmlElement& item : n->children)
            if (item.name == "item") v.push_back(item.Text());
    }
    void Field(const char* name, std::vector<int>& v) override {
        const XmlElement* n = root_.Child(name);
        if (!n) return;
        // Items are gathered aside first, so v keeps its old content if one of them is bad: 1, 2,
        // x leaves it unchanged.
        std::vector<int> out;
        for (const XmlElement& item : n->children) {
            if (item.name != "item") continue;
            int i = 0;
            if (!ParseNumber(item.Text().c_str(), i)) return Fail(name);
            out.push_back(i);
        }
        v = std::move(out);
    }

private:
    template <class N>
    void Number(const char* name, N& v) {
        const XmlElement* n = root_.Child(name);
        if (n && !ParseNumber(n->Text().c_str(), v)) Fail(name);
    }
    // Keeps the first failure only. The visitor runs on after it, so later fields are still filled
    // although the read as a whole will fail.
    void Fail(const char* name) {
        if (error.empty()) error = std::string("bad value for ") + name;
    }
    const XmlElement& root_;
};

}  // namespace

bool XmlSerializer::SerializeRecord(std::string_view rootName, const Visit& visit, const std::filesystem::path& path) {
    XmlElement root;
    root.name = std::string(rootName);
    XmlWriter w(root);
    visit(w);
    // An empty string from WriteAtomic means success; anything else is the reason for the failure.
    if (auto err = Files::WriteAtomic(path, WriteXml(root)); !err.empty()) {
        Log::Error("XmlSerializer: cannot write " + path.string() + ": " + err);
        return false;
    }
    return true;
}

bool XmlSerializer::DeserializeRecord(std::string_view rootName, const Visit& visit, const std::filesystem::path& path) {
    auto text = Files::ReadText(path);
    // A file that cannot be read returns false without a log line, unlike the failures below,
    // which each log one.
    if (!text) return false;
    std::string parseError;
    std::optional<XmlElement> root = ReadXml(*text, &parseError);
    if (!root) {
        Log::Error("XmlSerializer: " + path.string() + " does not parse: " + parseError);
        return false;
    }
    // Missing elements are not errors, so without this test the file of another record could load
    // as a seemingly good record full of defaults.
    if (root->name != rootName) {
        Log::Error("XmlSerializer: " + path.string() + " holds <" + root->name + ">, not <" + std::string(rootName) + ">");
        return false;
    }
    XmlReader r(*root);
    visit(r);
    if (!r.error.empty()) {
        Log::Error("XmlSerializer: " + path.string() + ": " + r.error);
        return false;
    }
    return true;
}

}  // namespace emberloft
