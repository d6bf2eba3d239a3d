#pragma once
// Small XML documents as a plain element tree, so the code above the store needs no
// XML library of its own. Kept: element names, attributes, text and child elements
// (no comments or mixed content). Entities beyond the five built-in ones are never
// expanded, and nesting is bounded, so a hostile document cannot grow without limit.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace emberloft {

struct XmlElement {
    std::string name;
    /// The element's text; nullopt for an element written without any (`<name />`).
    std::optional<std::string> text;
    std::vector<XmlElement> children;
    /// Attributes in document order.
    std::vector<std::pair<std::string, std::string>> attributes;

    /// The text, or "" when there is none.
    const std::string& Text() const;
    /// The first child of this name, or nullptr.
    const XmlElement* Child(std::string_view childName) const;
    /// Appends a child and returns it (valid until the next append).
    /// The value of the attribute of this name, or nullptr.
    const std::string* Attribute(std::string_view attributeName) const;
    XmlElement& Append(std::string childName, std::optional<std::string> childText = std::nullopt);
};

/// The document: an XML declaration (version 1.0, utf-8), then the tree indented by two spaces.
std::string WriteXml(const XmlElement& root);
/// Deeper nesting than this is refused as a damaged document.
inline constexpr int kMaxXmlDepth = 256;
/// The document's root element, or nullopt with the parser's description in *error.
std::optional<XmlElement> ReadXml(std::string_view text, std::string* error);

}  // namespace emberloft
