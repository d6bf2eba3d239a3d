#include "platform/store/XmlDocument.h"

#include <pugixml.hpp>

#include <sstream>

namespace emberloft {
namespace {

void Write(pugi::xml_node parent, const XmlElement& e) {
    pugi::xml_node n = parent.append_child(e.name.c_str());
    if (e.text) n.text().set(e.text->c_str());
    for (const XmlElement& c : e.children) Write(n, c);
}

XmlElement Read(pugi::xml_node n) {
    XmlElement e;
    e.name = n.name();
    if (pugi::xml_text t = n.text()) e.text = t.get();
    for (pugi::xml_node c : n.children())
        if (c.type() == pugi::node_element) e.children.push_back(Read(c));
    return e;
}

}  // namespace

const std::string& XmlElement::Text() const {
    static const std::string none;
    return text ? *text : none;
}

const XmlElement* XmlElement::Child(std::string_view childName) const {
    for (const XmlElement& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

XmlElement& XmlElement::Append(std::string childName, std::optional<std::string> childText) {
    XmlElement& c = children.emplace_back();
    c.name = std::move(childName);
    c.text = std::move(childText);
    return c;
}

std::string WriteXml(const XmlElement& root) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    Write(doc, root);
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

std::optional<XmlElement> ReadXml(std::string_view text, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        if (error) *error = result.description();
        return std::nullopt;
    }
    // A document without a root element reads as an element without a name.
    return Read(doc.document_element());
}

}  // namespace emberloft
