/*
 * Turns a text resource into a list of banned substrings and tests names against it. LoadInto
 * appends what ParseWords splits out of the resource, and Passes lower-cases the message and
 * searches it for each entry, so an entry holding a capital ASCII letter can't match.
 */
#include "chat/ProfanityFilter.h"

#include "chat/PonyReplies.h"
#include "platform/core/Log.h"
#include "platform/scene/Resources.h"

namespace emberloft {

std::vector<std::string> ProfanityFilter::ParseWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    // With "a\n" the last pass starts at 2, the size, and yields an empty piece that is dropped;
    // without the final line feed start steps past the size and ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(start, end - start);
        if (!word.empty() && word.back() == '\r') word.remove_suffix(1);
        if (!word.empty()) words.emplace_back(word);
        start = end + 1;
    }
    return words;
}

void ProfanityFilter::LoadInto(std::vector<std::string>& list, std::string_view resource) {
    auto text = Resources::LoadText(resource);
    if (!text) {
        Log::Warning("ProfanityFilter: no word list at " + std::string(resource));
        return;
    }
    for (std::string& w : ParseWords(*text)) list.push_back(std::move(w));
}

bool ProfanityFilter::Passes(std::string_view message, const std::vector<std::string>& words) {
    const std::string lower = PonyReplies::ToLower(message);
    for (const std::string& w : words)
        if (!w.empty() && lower.find(w) != std::string::npos) return false;
    return true;
}

void ProfanityFilter::Start() { LoadInto(badWords, badWordsFile); }

}  // namespace emberloft
