#pragma once
// Small XML documents as a plain element tree, so the code above the store needs no
// XML library of its own. Only what the game writes is kept: element names, text
// and child elements (no attributes, comments or mixed content).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emberloft {

struct XmlElement {
    std::string name;
    /// The element's text; nullopt for an element written without any (`<name />`).
    std::optional<std::string> text;
    std::vector<XmlElement> children;

    /// The text, or "" when there is none.
    const std::string& Text() const;
    /// The first child of this name, or nullptr.
    const XmlElement* Child(std::string_view childName) const;
    /// Appends a child and returns it (valid until the next append).
    XmlElement& Append(std::string childName, std::optional<std::string> childText = std::nullopt);
};

/// The document: an XML declaration (version 1.0, utf-8), then the tree indented by two spaces.
std::string WriteXml(const XmlElement& root);
/// The document's root element, or nullopt with the parser's description in *error.
std::optional<XmlElement> ReadXml(std::string_view text, std::string* error);

}  // namespace emberloft
