/*
 * Picks the answer to a chat message. A matching keyword row decides first, in table order;
 * failing that, a question mark leads to the yes or no list, and other messages get a line from
 * the random list. Matching is a plain substring search on an ASCII-lowercased copy of the
 * message. The random numbers come from the Draw passed in, and how many are used depends on the
 * path taken.
 */
#include "chat/PonyReplies.h"

#include "platform/core/Random.h"

namespace emberloft {

const std::vector<std::string>& PonyReplies::PositiveReplies() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> list = {
        "Roars in agreement",       "Gently bows head",     "Gets fired up",
        "Smoke signals yes",        "Flaps wings in agreement", "Licks your face",
        "Breathes fire once for yes", "Gives you a cheeky wink", "Nuzzles into you",
        "Nods enthusiastically",    "Offers you some gold", "Grins at you",
        "Somehow gives you a big thumbs up", "Laughs deeply",
    };
    return list;
}

const std::vector<std::string>& PonyReplies::NegativeReplies() {
    // Reply passes the list's size to draw, so lines can be added or removed freely as long as one
    // remains.
    static const std::vector<std::string> list = {
        "Snorts disapprovingly",
        "Growls deeply",
        "Bares fangs at you",
        "Swipes claws at you",
        "Does a simple jig that you assume means no",
        "Breathes fire twice for no",
        "Glares at you menacingly",
        "Acts covetously",
        "Thwaks tail in your face",
        "Squints eyes angrily at you",
        "Rears up on their hind legs",
        "Smoulders grumpily",
        "Roars aggressively",
        "Boos at you",
        "Groans",
        "Rolls eyes",
        "Flys Off",
    };
    return list;
}

const std::vector<std::string>& PonyReplies::RandomReplies() {
    static const std::vector<std::string> list = {
        "Foo Row Drah",
        "Does a mighty impressive backflip",
        "Huffs and puffs",
        "Does a barrell roll",
        "Does dragon type things",
        "Wonders if you taste good",
        "Claws ground",
        "Stares blankly into the middle distance",
        "Slightly burns your shirt",
        "Curls up to sleep",
        "Swishes tail",
        "Does a 360",
        "Coughs in a plume of smoke",
        "Rolls over like a dog",
    };
    return list;
}

// In a row the first list needs one hit and the second needs them all: "hoofhaven" answers only
// together with "?". Words also match inside longer ones, so "trace" sets off the "race" row,
// while the space in "hi " means a message of just "hi" matches no row. Keywords have to be lower
// case, because the text they are compared with is.
const std::vector<PonyReplies::KeywordRow>& PonyReplies::KeywordRows() {
    // Order matters: "hello, how are you?" greets (the greeting row comes before the
    // question row), "i love my friend" is platonic love (before the friend row). The
    // swear row's words are chosen so that no earlier row swallows them ("shit" holds "hit").
    static const std::vector<KeywordRow> rows = {
        {{}, {"wubba"}, "I too am in great pain."},
        {{}, {"cut my life into pieces"}, "Realises it's their last resort."},
        {{"dick", "tits"}, {}, "*Thinks you should be ashamed of yourself*"},
        {{}, {"love"}, "*Loves you platonically*"},
        {{}, {"vorl"}, "*Thinks about how awesome Vorl is*"},
        {{}, {"kesk"}, "*Looks at you as if you were elderly*"},
        {{}, {"hoofhaven", "?"}, "It's good. Could be 20% cooler."},
        {{}, {"friendship", "?"}, "It is magic."},
        {{"hello", "hi "}, {}, "*Roars in greeting*"},
        {{"race", "run", "gallop"}, {}, "*Roars in excitement!*"},
        {{"pat", "pet", "stroke"}, {}, "*Snorts re-assuringly*"},
        {{"hit", "punch", "kick", "slap"}, {}, "They back away. Why are you being so mean?"},
        {{}, {"discord"}, "Looks around nervously"},
        {{}, {"my lovely dragon"}, "Continues running through the fields with their warlocks blowing in the wind."},
        {{"nay", "no ", "never"}, {}, "Looks disappointed with your response."},
        {{}, {"how are you?"}, "Blasts fire in joy!"},
        {{}, {"joke"}, "Appears to be dragon their feet again."},
        {{}, {"friend"}, "Licks you on your cheek!"},
        {{"hate", "dislike"}, {}, "Steps away nervously..."},
        {{"sad", "worried"}, {}, "*Warms your hand re-assuringly*"},
        {{}, {"concerned"}, "*Warms your hand re-assuringly*"},
        {{"sugar", "food", "hay", "carrot"}, {}, "Gets excited for food!"},
        {{}, {"dressage"}, "Breaks out into an elaborate dance routine."},
        {{"adventure", "walk"}, {}, "Can't wait to explore!"},
        {{}, {"explore"}, "Can't wait to explore!"},
        {{"sleep", "tired", "bored"}, {}, "Slowly lowers its head to the ground."},
        {{"build", "building", "builder", "craft"}, {}, "Sprints around excitedly at the thought of building things."},
        {{"fuck", "crap", "bitch", "bastard", "damn"}, {}, "Backs away disapprovingly."},
    };
    return rows;
}

bool PonyReplies::KeywordRow::Holds(std::string_view lowerText) const {
    for (const std::string& s : allOf)
        if (lowerText.find(s) == std::string_view::npos) return false;
    // A row with both lists empty would get here for every message and hide the rows after it.
    if (anyOf.empty()) return true;
    for (const std::string& s : anyOf)
        if (lowerText.find(s) != std::string_view::npos) return true;
    return false;
}

std::string PonyReplies::ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Wrapped as a Draw so that a caller of Reply can pass a fixed sequence in its place.
PonyReplies::Draw PonyReplies::GameRandom() {
    return [](int n) { return Random::RangeExclusive(0, n); };
}

std::optional<std::string> PonyReplies::KeywordReply(std::string_view text) {
    const std::string lower = ToLower(text);
    // The first match wins: "i hate running" gets the "run" answer, as that row stands before
    // "hate".
    for (const KeywordRow& row : KeywordRows())
        if (row.Holds(lower)) return row.reply;
    return std::nullopt;
}

std::string PonyReplies::Reply(std::string_view text, const Draw& draw) {
    auto pick = [&](const std::vector<std::string>& list) {
        int i = draw(static_cast<int>(list.size()));
        // A draw outside the list becomes entry 0, so a custom Draw cannot index past the end.
        if (i < 0 || i >= static_cast<int>(list.size())) i = 0;
        return list[static_cast<std::size_t>(i)];
    };
    // Drawn even when a keyword then replaces it: a keyword or plain message uses one draw, an
    // unmatched question three. Moving this line would shift the later results of a seeded source.
    std::string reply = pick(RandomReplies());
    if (auto keyword = KeywordReply(text)) return *keyword;
    // Draws of 0 to 69 pick from the positive list and 70 to 99 from the negative one.
    if (text.find('?') != std::string_view::npos) reply = draw(100) < 70 ? pick(PositiveReplies()) : pick(NegativeReplies());
    return reply;
}

}  // namespace emberloft
