#include "persistence/XmlSerializer.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdio>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/store/Files.h"

namespace emberloft {
namespace {

std::string FloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

template <class N>
bool ParseNumber(const char* text, N& out) {
    std::string_view s(text);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<N>) {
        if (s.front() == '+') s.remove_prefix(1);
    }
    N v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || p != s.data() + s.size()) return false;
    out = v;
    return true;
}

class XmlWriter final : public XmlSerializer::Fields {
public:
    explicit XmlWriter(pugi::xml_node root) : root_(root) {}
    void Field(const char* name, bool& v) override { Text(name, v ? "true" : "false"); }
    void Field(const char* name, int& v) override { Text(name, std::to_string(v)); }
    void Field(const char* name, float& v) override { Text(name, FloatText(v)); }
    void Field(const char* name, std::string& v) override { Text(name, v); }
    void Field(const char* name, std::vector<std::string>& v) override {
        auto n = root_.append_child(name);
        for (auto& s : v) n.append_child("item").text().set(s.c_str());
    }
    void Field(const char* name, std::vector<int>& v) override {
        auto n = root_.append_child(name);
        for (int i : v) n.append_child("item").text().set(std::to_string(i).c_str());
    }

private:
    void Text(const char* name, const std::string& s) { root_.append_child(name).text().set(s.c_str()); }
    pugi::xml_node root_;
};

class XmlReader final : public XmlSerializer::Fields {
public:
    explicit XmlReader(pugi::xml_node root) : root_(root) {}
    std::string error;

    void Field(const char* name, bool& v) override {
        auto n = root_.child(name);
        if (!n) return;
        std::string t = n.text().get();
        if (t == "true" || t == "1") v = true;
        else if (t == "false" || t == "0") v = false;
        else Fail(name);
    }
    void Field(const char* name, int& v) override { Number(name, v); }
    void Field(const char* name, float& v) override { Number(name, v); }
    void Field(const char* name, std::string& v) override {
        if (auto n = root_.child(name)) v = n.text().get();
    }
    void Field(const char* name, std::vector<std::string>& v) override {
        auto n = root_.child(name);
        if (!n) return;
        v.clear();
        for (auto item : n.children("item")) v.emplace_back(item.text().get());
    }
    void Field(const char* name, std::vector<int>& v) override {
        auto n = root_.child(name);
        if (!n) return;
        std::vector<int> out;
        for (auto item : n.children("item")) {
            int i = 0;
            if (!ParseNumber(item.text().get(), i)) return Fail(name);
            out.push_back(i);
        }
        v = std::move(out);
    }

private:
    template <class N>
    void Number(const char* name, N& v) {
        auto n = root_.child(name);
        if (n && !ParseNumber(n.text().get(), v)) Fail(name);
    }
    void Fail(const char* name) {
        if (error.empty()) error = std::string("bad value for ") + name;
    }
    pugi::xml_node root_;
};

}  // namespace

bool XmlSerializer::SerializeRecord(std::string_view rootName, const Visit& visit, const std::filesystem::path& path) {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    auto root = doc.append_child(std::string(rootName).c_str());
    XmlWriter w(root);
    visit(w);
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    if (auto err = Files::WriteAtomic(path, out.str()); !err.empty()) {
        Log::Error("XmlSerializer: cannot write " + path.string() + ": " + err);
        return false;
    }
    return true;
}

bool XmlSerializer::DeserializeRecord(std::string_view rootName, const Visit& visit, const std::filesystem::path& path) {
    auto text = Files::ReadText(path);
    if (!text) return false;
    pugi::xml_document doc;
    auto result = doc.load_buffer(text->data(), text->size());
    if (!result) {
        Log::Error("XmlSerializer: " + path.string() + " does not parse: " + result.description());
        return false;
    }
    auto root = doc.document_element();
    if (std::string_view(root.name()) != rootName) {
        Log::Error("XmlSerializer: " + path.string() + " holds <" + root.name() + ">, not <" + std::string(rootName) + ">");
        return false;
    }
    XmlReader r(root);
    visit(r);
    if (!r.error.empty()) {
        Log::Error("XmlSerializer: " + path.string() + ": " + r.error);
        return false;
    }
    return true;
}

}  // namespace emberloft
