#pragma once

// Turns a stored letter into what the user reads, in the current language of a localisation: title,
// voice, lead, signature and itinerary, and how other screens number and cite it. Every word that is
// not content comes from a localisation key; content and outside texts go in only as arguments, so
// nothing they hold is read as a placeholder or markup. Nothing here fails or changes anything:
// missing facts fall back to placeholder cities, "unknown" names, empty strings and absent lines.
//
//     const LetterText text = LetterComposer::text(letter, {.l10n = l10n, .petName = "Mochi",
//                                                           .catalog = catalog, .letters = journey.letters,
//                                                           .journey = &journey});

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Care/ItemLibrary.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Records/Letters/LetterText.hpp"
#include "RoamCore/Records/Memory/Logbook.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::LetterComposer {

// The letters that carry no running number; departure, daily and logbook letters are numbered.
inline constexpr std::array<Letter::Kind, 10> companionKinds{
    Letter::Kind::postcard,        Letter::Kind::reunion,   Letter::Kind::weekly, Letter::Kind::identity,
    Letter::Kind::identityPreview, Letter::Kind::adventure, Letter::Kind::serial, Letter::Kind::festival,
    Letter::Kind::stray,           Letter::Kind::memory};
bool isCompanionKind(Letter::Kind kind);

struct TextInput {
    const LetterLocalization& l10n;
    std::string_view petName;
    const CityCatalog& catalog;
    std::span<const Letter> letters;  // the list the letter belongs to
    // When given, its letters number the letter and its day records and ride book add the ride line.
    const JourneyState* journey = nullptr;
};

// The letter as the user reads it.
LetterText text(const Letter& letter, const TextInput& input);
// Its title alone, as `text` gives it, without composing the rest: what a list of letters shows.
std::string title(const Letter& letter, const TextInput& input);
// Whether the two letters have the same title in any words: they agree on everything the title reads
// of them (its number also counts the letters written before, which never change). Cheaper than
// comparing the letters whole, which a list of a long journey's titles would do for every letter.
bool sameTitle(const Letter& a, const Letter& b);

// The running number: the letter's id less the companion letters written before it (strays, memories
// and encounter photos aside, as they never took a number); nothing for the companion kinds.
std::optional<std::int64_t> number(const Letter& letter, std::span<const Letter> letters);
// The same over the journey's stored letters, counted through its letter index: a search, not a walk.
std::optional<std::int64_t> number(const Letter& letter, const JourneyState& journey);

// Where a letter was written, named as its title names it: on the road (`onRoad`), the city it heads
// for; an encounter photo, the city of the photo; else its own city.
struct WrittenAt {
    std::string name;
    bool onRoad = false;
    bool operator==(const WrittenAt&) const = default;
};
WrittenAt writtenAt(const Letter& letter, const LetterLocalization& l10n, const CityCatalog& catalog);

// The caption that says where a collected reward came from.
std::string origin(const Letter& letter, std::span<const Letter> letters, const LetterLocalization& l10n,
                   const CityCatalog& catalog);
// How the memory book cites a letter.
std::string citation(const Letter& letter, std::span<const Letter> letters, const LetterLocalization& l10n);
// The encyclopaedia's summary of the letter's place in `language` (no fallback to the other one), as it
// is shown: the title and summary are the encyclopaedia's words, isolated so that nothing in them turns
// the words beside them around; the stored place stays as it came.
std::optional<Letter::Place> shownPlace(const Letter& letter, Language language);
// Words that came from outside (the hub's couriers, other users' names, a scene server's spots) in the
// current language, as they are shown: isolated, so that nothing in them turns the words beside them
// around. Nothing when no language has a text.
std::optional<std::string> outsideWords(const LocalizedText* texts, const LetterLocalization& l10n);
inline std::optional<std::string> outsideWords(const LocalizedText& texts, const LetterLocalization& l10n) {
    return outsideWords(&texts, l10n);
}
// The title of a letter carrying a stray letter's reply; the sender stays anonymous when its pet shows.
std::string strayReplyTitle(const StrayLetter& reply, const LetterLocalization& l10n);
// The body of a logbook letter, or of the welcome letter without a logbook.
std::string logbookVoice(const Logbook* logbook, const LetterLocalization& l10n);
inline std::string logbookVoice(const std::optional<Logbook>& logbook, const LetterLocalization& l10n) {
    return logbookVoice(logbook ? &*logbook : nullptr, l10n);
}
// The key (not its text) heading the items a letter brought.
std::string_view souvenirHeadingKey(const Letter& letter);
// The sponsor tags under a letter: its own sponsors and those of the letter whose promise it fulfils,
// each sponsor once, those without a label left out.
std::vector<std::string> sponsorTags(const Letter& letter, const LetterLocalization& l10n,
                                     std::span<const Letter> letters);
// The reward item as the letter stored it, with the library's art where the library should win;
// the library's item when the letter holds none under that id.
std::optional<Item> rewardItem(std::string_view id, const Letter* letter, const ItemLibrary& library);

}  // namespace roam::LetterComposer
