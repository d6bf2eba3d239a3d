#pragma once
// What a creature answers in the chat: an ordered table of keyword tests with canned
// replies, and three lists to draw from when no keyword matches. Answers are picked,
// never generated; the player's text is only searched, never interpreted.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emberloft {

class PonyReplies {
public:
    static const std::vector<std::string>& PositiveReplies();
    static const std::vector<std::string>& NegativeReplies();
    static const std::vector<std::string>& RandomReplies();

    /// One keyword test: it holds when the text contains any string of anyOf (when
    /// given) and every string of allOf. All tests are plain substring tests.
    struct KeywordRow {
        std::vector<std::string> anyOf;
        std::vector<std::string> allOf;
        std::string reply;
        bool Holds(std::string_view lowerText) const;
    };
    /// The rows in the order they are tested; the first that holds answers.
    static const std::vector<KeywordRow>& KeywordRows();

    /// Draws an integer in [0, n); the game passes its seeded random source.
    using Draw = std::function<int(int n)>;
    static Draw GameRandom();

    /// The keyword reply for a text, or nothing when no row holds.
    static std::optional<std::string> KeywordReply(std::string_view text);
    /// The full choice: a default drawn from RandomReplies first; a keyword row if one
    /// holds; else, for a question, 70 in 100 a positive and otherwise a negative reply.
    static std::string Reply(std::string_view text, const Draw& draw);

    /// ASCII letters lower-cased; every other byte (all of UTF-8 beyond ASCII) kept.
    static std::string ToLower(std::string_view text);
};

}  // namespace emberloft
