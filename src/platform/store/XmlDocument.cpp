/*
 * Converts between XML text and XmlElement trees, using a pugixml document that lives just for the
 * call. ReadXml parses the text and Read copies the nodes into plain strings, so the result does
 * not depend on the parser's memory. WriteXml goes the other way: Write builds the nodes and the
 * document is then printed.
 */
#include "platform/store/XmlDocument.h"

#include <pugixml.hpp>

#include <sstream>

namespace emberloft {
namespace {

void Write(pugi::xml_node parent, const XmlElement& e) {
    pugi::xml_node n = parent.append_child(e.name.c_str());
    for (const auto& [k, v] : e.attributes) n.append_attribute(k.c_str()) = v.c_str();
    // Set before the children are added, so the text is the element's first node.
    if (e.text) n.text().set(e.text->c_str());
    for (const XmlElement& c : e.children) Write(n, c);
}

// Recursive, so the depth is bounded before the stack is.
bool Read(pugi::xml_node n, XmlElement& e, int depth) {
    // The root has depth 0, so an element at depth 256 is still read and one at 257 makes the
    // whole document fail.
    if (depth > kMaxXmlDepth) return false;
    e.name = n.name();
    for (pugi::xml_attribute a : n.attributes()) e.attributes.emplace_back(a.name(), a.value());
    // pugixml gives the first text or CDATA node here, so text that follows a child element is
    // lost when there was some before it. Without any, e.text stays nullopt.
    if (pugi::xml_text t = n.text()) e.text = t.get();
    for (pugi::xml_node c : n.children())
        if (c.type() == pugi::node_element && !Read(c, e.children.emplace_back(), depth + 1)) return false;
    return true;
}

}  // namespace

const std::string& XmlElement::Text() const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    return text ? *text : none;
}

const XmlElement* XmlElement::Child(std::string_view childName) const {
    for (const XmlElement& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

const std::string* XmlElement::Attribute(std::string_view attributeName) const {
    for (const auto& [k, v] : attributes)
        if (k == attributeName) return &v;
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

// error may be null, and it is left untouched on success.
std::optional<XmlElement> ReadXml(std::string_view text, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        if (error) *error = result.description();
        return std::nullopt;
    }
    // A document without a root element reads as an element without a name.
    XmlElement root;
    if (!Read(doc.document_element(), root, 0)) {
        if (error) *error = "elements nested too deeply";
        return std::nullopt;
    }
    return root;
}

}  // namespace emberloft
