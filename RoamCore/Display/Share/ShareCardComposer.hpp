#pragma once

// What each share card says: the title, day and city, which part of a letter becomes the story, the
// photo credit, the keepsakes, the passport's stamps and stays, a month of the journal, whether a
// mileage line shows and how the picture's file is named. It computes nothing graphical and keeps no
// state: a card is composed anew whenever it is shown or saved, so it follows the current language.
//
//     const ShareCardComposer::Context context{.l10n = l10n, .catalog = catalog, .calendar = calendar,
//                                              .day = [&](auto key) { return l10n.day(key, true); },
//                                              .month = [&](auto key) { return monthLabel(key, …); }};
//     ShareCardComposer::passport({.journey = journey, .now = now, .petName = name}, context);

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Display/Share/ShareCardContent.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Correspondence/StrayLetterReceipt.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::ShareCardComposer {

// The encyclopaedia whose page summaries letters carry; a photo is credited only to a page there.
inline constexpr std::string_view encyclopaediaDomain = "wikipedia.org";

// The card's language and the application's ways of showing days and months in it.
struct Context {
    const LetterLocalization& l10n;
    const CityCatalog& catalog;
    const Calendar& calendar;  // the user's: day keys are read and made in it
    // A day key as the full day of the card's language; a key that is no day comes back unchanged.
    std::function<std::string(std::string_view dayKey)> day;
    // A month key ("2025-06") as its label; a key that is no month comes back unchanged.
    std::function<std::string(std::string_view month)> month;
};

struct LetterInput {
    const Letter& letter;
    Instant now;
    std::string_view petName;
    std::span<const Letter> letters = {};  // the journey's letters: numbering and sponsor tags
    std::optional<std::filesystem::path> photo = std::nullopt;
    std::optional<std::filesystem::path> encounterImageDirectory = std::nullopt;
    bool showMileage = false;
};
// None while the letter is not delivered.
std::optional<ShareCardContent> letter(const LetterInput& input, const Context& context);

// The reply that came back to a stray letter the user passed on; none without a sender postmark or a
// reply day.
std::optional<ShareCardContent> strayReply(const StrayLetter& letter, const Context& context);
// The card of a receipt: the stray letter the user passed on reached someone.
ShareCardContent strayReceipt(const StrayLetterReceipt& receipt, const Context& context);
// What both stray cards are built from.
struct StrayPostcardInput {
    ShareCardContent::Postmark postmark;
    std::string_view date;  // a day key
    std::string_view title;
    const LocalizedText* texts = nullptr;
};
ShareCardContent strayPostcard(const StrayPostcardInput& input, const Context& context);

// A place name another user sent through the hub, in the card's language, as shown: plain text only,
// whatever the save holds, and isolated so that it cannot turn the words beside it around. None when it
// has no name there.
std::optional<std::string> hubPlaceName(const LocalizedText* names, const LetterLocalization& l10n);
// The sender's postmark of a returned stray letter: none without the sender's look or a place name.
std::optional<ShareCardContent::Postmark> senderPostmark(const StrayLetter& letter,
                                                         const LetterLocalization& l10n);
// The forwarder's postmark of a receipt; an unnamed place reads "city.unknown".
ShareCardContent::Postmark receiptPostmark(const StrayLetterReceipt& receipt, const LetterLocalization& l10n);

struct PassportInput {
    const JourneyState& journey;
    Instant now;
    std::string_view petName;
    bool showMileage = false;
};
ShareCardContent passport(const PassportInput& input, const Context& context);

struct JournalInput {
    std::string_view month;  // "2025-06"
    const JourneyState& journey;
    const CareState* care = nullptr;
    Instant now;
    std::string_view petName;
    bool showMileage = false;
};
ShareCardContent journal(const JournalInput& input, const Context& context);

// The place photo credited to its encyclopaedia page: none unless the photo is a file, the place has a
// title and its link is a safe https page of the encyclopaedia.
std::optional<ShareCardContent::Photo> creditedPhoto(const std::optional<std::filesystem::path>& photo,
                                                     const Letter::Place* place,
                                                     const LetterLocalization& l10n);

// "Pikkapak-letter-<day>[-<city>].png" or "Pikkapak-passport-…": the city's "/", "\", ":", control
// characters and direction controls become single hyphens, so no name ever holds a path separator nor
// shows its letters in another order than they are stored.
std::string filename(std::string_view date, std::string_view city, bool passport);

// "share.mileage" with the distance.
std::string mileage(double km, const LetterLocalization& l10n);

}  // namespace roam::ShareCardComposer
