#pragma once
// The banned words for creature names, one lower-case word per line of a text
// resource. The loader skips empty lines and strips a trailing carriage return, so a
// final line feed or a file saved with CR LF line ends cannot turn into an entry that
// matches every name (an empty word) or one that never matches (a word ending in CR).
//
// As a component it only keeps its own list (loaded when it starts); the chat screen
// keeps and uses its own copy.
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace emberloft {

class ProfanityFilter : public Component {
public:
    static constexpr const char* defaultWordsFile = "chat/badwords.txt";

    std::vector<std::string> badWords;
    /// The text resource the words come from (a path under the assets folder).
    std::string badWordsFile = defaultWordsFile;

    /// The words of a text, one per line, as described above.
    static std::vector<std::string> ParseWords(std::string_view text);
    /// Appends the words of the resource to list; a missing resource is a warning.
    static void LoadInto(std::vector<std::string>& list, std::string_view resource);
    /// True when no word of the list occurs in the lower-cased message.
    static bool Passes(std::string_view message, const std::vector<std::string>& words);

protected:
    void Start() override;
};

}  // namespace emberloft
