/*
 * Picks which letters can appear on a postcard widget, chooses one of them for a given day, and
 * reads and writes that state as JSON. Letters are filtered and ranked into an order, and a
 * snapshot holds candidates whose order decides the daily turn. A pinned candidate wins on every
 * day; otherwise the choice steps through the list by day number, shifted by an optional anchor
 * that ties one letter to one day. When a new snapshot replaces an old one, the rotation is
 * carried over first, so that today's letter stays put although the list has changed.
 */
#include "RoamCore/Display/Letters/PostcardWidgetSnapshot.hpp"

#include <algorithm>
#include <utility>

#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/FileRead.hpp"

namespace roam {

namespace {

constexpr std::string_view letterURLPrefix = "pikkapak://letter/";
constexpr std::size_t digestDigits = 64;
constexpr std::string_view imageExtension = ".png";

// An encounter or a route courier photo counts here; a plain photo file does not, though it is
// enough to enter the ranking.
bool isPhotographed(const Letter& letter) {
    return letter.encounter.has_value() || letter.routeCourierPhoto().has_value();
}

// Whether a comes before b; the tests apply in order and leave everything else to the stable sort.
bool ranksBefore(const Letter& a, const Letter& b, std::optional<std::int64_t> pinned) {
    if (pinned) {
        // Comparing the pinned letter with itself must give false, as the sort needs a strict
        // ordering.
        if (a.id == *pinned)
            return b.id != *pinned;
        if (b.id == *pinned)
            return false;
    }
    const bool photoA = isPhotographed(a);
    const bool photoB = isPhotographed(b);
    if (photoA != photoB)
        return photoA;
    // Without such photos the delivery time plays no part: the higher id comes first.
    if (!photoA)
        return a.id > b.id;
    if (a.deliverAt != b.deliverAt)
        return a.deliverAt > b.deliverAt;
    const bool encounterA = a.encounter.has_value();
    const bool encounterB = b.encounter.has_value();
    if (encounterA != encounterB)
        return encounterA;
    // At the same delivery time encounters run by ascending id and the others by descending id, so
    // encounters 4 and 7 stay 4, 7 while courier photos 4 and 7 become 7, 4.
    return encounterA ? a.id < b.id : a.id > b.id;
}

// x mod n, always in 0 … n − 1 (n > 0).
std::int64_t floorModulo(std::int64_t x, std::int64_t n) {
    // The C++ remainder takes the sign of x, so for x = -1 and n = 5 it is -1; adding n gives 4,
    // and the second remainder brings non-negative cases such as 2 + 5 back to 2.
    return ((x % n) + n) % n;
}

}  // namespace

// Leaves the rotation out: it comes from continueRotation or from stored JSON.
PostcardWidgetSnapshot::PostcardWidgetSnapshot(std::vector<Candidate> candidates,
                                               std::optional<std::int64_t> pinnedLetterID,
                                               std::string language, bool dark,
                                               std::optional<std::string> petKey)
    : candidates(std::move(candidates)),
      pinnedLetterID(pinnedLetterID),
      language(std::move(language)),
      dark(dark),
      petKey(std::move(petKey)) {}

std::string PostcardWidgetSnapshot::Candidate::openURL(std::int64_t letterID) {
    return std::string(letterURLPrefix) + std::to_string(letterID);
}

// A std::exception from either reading or decoding ends as an empty result, so the caller can't
// tell which step failed.
std::optional<PostcardWidgetSnapshot> PostcardWidgetSnapshot::load(const std::filesystem::path& folder) {
    try {
        const std::string bytes = readRegularFile(folder / fileName, maximumFileBytes, "postcard snapshot");
        return decodeJsonText<PostcardWidgetSnapshot>(bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool PostcardWidgetSnapshot::isImageName(std::string_view name) {
    // The exact length is checked first because substr throws when its start lies past the end; it
    // also rules out anything before or after the three parts.
    if (name.size() != imagePrefix.size() + digestDigits + imageExtension.size())
        return false;
    if (name.substr(0, imagePrefix.size()) != imagePrefix)
        return false;
    if (name.substr(imagePrefix.size() + digestDigits) != imageExtension)
        return false;
    const std::string_view digest = name.substr(imagePrefix.size(), digestDigits);
    // Only lower-case hex digits pass, so the digest part can hold no path separator or dot.
    return std::all_of(digest.begin(), digest.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The pointers refer into `letters`, so they hold only as long as that storage stays in place. A
// pinned letter gets no exemption from the filter: undelivered or without a picture, it is left
// out.
std::vector<const Letter*> PostcardWidgetSnapshot::rankedLetters(std::span<const Letter> letters,
                                                                 std::optional<std::int64_t> pinnedLetterID,
                                                                 Instant deliveredBy) {
    std::vector<const Letter*> ranked;
    for (const Letter& letter : letters)
        if (letter.deliverAt <= deliveredBy && (isPhotographed(letter) || letter.photoFile.has_value()))
            ranked.push_back(&letter);
    std::stable_sort(ranked.begin(), ranked.end(), [pinnedLetterID](const Letter* a, const Letter* b) {
        return ranksBefore(*a, *b, pinnedLetterID);
    });
    return ranked;
}

std::optional<PostcardWidgetSnapshot::Candidate> PostcardWidgetSnapshot::selection(
    Instant on, const Calendar& calendar) const {
    if (pinnedLetterID) {
        const auto pinned = std::find_if(candidates.begin(), candidates.end(),
                                         [&](const Candidate& c) { return c.letterID == *pinnedLetterID; });
        // A pin that names no candidate is ignored, and the daily turn decides instead.
        if (pinned != candidates.end())
            return *pinned;
    }
    if (candidates.empty())
        return std::nullopt;
    const auto n = static_cast<std::int64_t>(candidates.size());
    const std::int64_t day = DayKey::ordinal(on, calendar);
    std::int64_t index = floorModulo(day, n);
    if (rotation) {
        const auto anchor = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) {
            return c.letterID == rotation->letterID;
        });
        // An anchor that has left the list is ignored, leaving the plain day number modulo n.
        if (anchor != candidates.end()) {
            // Both remainders are below n in size, so the sum cannot overflow whatever the stored day.
            const std::int64_t i = anchor - candidates.begin();
            // With 5 candidates and the anchor at index 3 on day 100, day 103 gives 3 - 0 + 3 = 6,
            // so index 1. Days before the anchor step backwards.
            index = floorModulo((day % n) - (rotation->day % n) + i, n);
        }
    }
    return candidates[static_cast<std::size_t>(index)];
}

// Must run with the new candidates already in place, since both snapshots are asked for their
// choice on the same day.
void PostcardWidgetSnapshot::continueRotation(const PostcardWidgetSnapshot& previous, Instant on,
                                              const Calendar& calendar) {
    if (pinnedLetterID || previous.pinnedLetterID)
        return;
    const std::optional<Candidate> shown = previous.selection(on, calendar);
    if (!shown)
        return;
    const auto holds = [this](std::int64_t letterID) {
        return std::any_of(candidates.begin(), candidates.end(),
                           [letterID](const Candidate& c) { return c.letterID == letterID; });
    };
    // When the letter shown today is gone there is nothing to hold on to, and this snapshot keeps
    // its own turn.
    if (!holds(shown->letterID))
        return;
    // The old anchor is tried first, as it may still lead to the same letter: with A, B, C
    // anchored at A on day 10, day 11 shows B, and still does after a new letter is put before A.
    if (previous.rotation && holds(previous.rotation->letterID))
        rotation = previous.rotation;
    const std::optional<Candidate> now = selection(on, calendar);
    if (now && now->letterID == shown->letterID)
        return;
    // The old anchor now leads elsewhere, for instance after a letter was inserted between A and
    // B, so the letter shown is tied to today and the turn goes on from its new position tomorrow.
    rotation = Rotation{.day = DayKey::ordinal(on, calendar), .letterID = shown->letterID};
}

PostcardWidgetSnapshot::Candidate PostcardWidgetSnapshot::Candidate::fromJson(const Json& json,
                                                                              const JsonPath& path) {
    JsonObjectReader r(json, path);
    return Candidate{.letterID = r.required<std::int64_t>("letterID"),
                     .title = r.required<std::string>("title"),
                     .locationDate = r.required<std::string>("locationDate"),
                     .credit = r.optional<std::string>("credit"),
                     .imageName = r.required<std::string>("imageName")};
}

PostcardWidgetSnapshot::Rotation PostcardWidgetSnapshot::Rotation::fromJson(const Json& json,
                                                                            const JsonPath& path) {
    JsonObjectReader r(json, path);
    return Rotation{.day = r.required<std::int64_t>("day"), .letterID = r.required<std::int64_t>("letterID")};
}

// The keys here and in the nested readers must match those the to_json functions write.
PostcardWidgetSnapshot PostcardWidgetSnapshot::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    PostcardWidgetSnapshot snapshot;
    snapshot.candidates = r.required<std::vector<Candidate>>("candidates");
    snapshot.pinnedLetterID = r.optional<std::int64_t>("pinnedLetterID");
    snapshot.rotation = r.optional<Rotation>("rotation");
    snapshot.language = r.required<std::string>("language");
    snapshot.dark = r.required<bool>("dark");
    snapshot.petKey = r.optional<std::string>("petKey");
    return snapshot;
}

void to_json(Json& json, const PostcardWidgetSnapshot::Candidate& candidate) {
    JsonObjectWriter w(json);
    w.put("letterID", candidate.letterID);
    w.put("title", candidate.title);
    w.put("locationDate", candidate.locationDate);
    w.putIfPresent("credit", candidate.credit);
    w.put("imageName", candidate.imageName);
}

void to_json(Json& json, const PostcardWidgetSnapshot::Rotation& rotation) {
    JsonObjectWriter w(json);
    w.put("day", rotation.day);
    w.put("letterID", rotation.letterID);
}

void to_json(Json& json, const PostcardWidgetSnapshot& snapshot) {
    JsonObjectWriter w(json);
    w.put("candidates", snapshot.candidates);
    // Left out when unset, which the optional read in fromJson matches.
    w.putIfPresent("pinnedLetterID", snapshot.pinnedLetterID);
    w.putIfPresent("rotation", snapshot.rotation);
    w.put("language", snapshot.language);
    w.put("dark", snapshot.dark);
    w.putIfPresent("petKey", snapshot.petKey);
}

}  // namespace roam
