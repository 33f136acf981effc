#pragma once

// The postcards the application offers the desktop widget: "postcard.json" in the shared "Widget"
// folder, next to the postcard pictures. The application's writer builds it from the delivered letters;
// the widget reads it, shows one postcard a day and opens the letter through its deep link. Both
// programs link this one definition, so the file, its keys and the daily choice cannot drift apart.
//
//     PostcardWidgetSnapshot next(candidates, journey.pinnedPostcard, "en", false, std::nullopt);
//     if (const auto previous = PostcardWidgetSnapshot::load(folder))
//         next.continueRotation(*previous, now, calendar);   // today's postcard stays today's
//     const auto shown = next.selection(now, calendar);

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

struct PostcardWidgetSnapshot {
    // The widget kind the application asks the widget system to reload.
    static constexpr std::string_view kind = "postcard";
    static constexpr std::string_view fileName = "postcard.json";
    static constexpr std::string_view imagePrefix = "postcard-";
    static constexpr std::int64_t candidateLimit = 7;  // the writer keeps at most this many
    // Seven candidates with their short texts stay far below this; a larger file was not written by us.
    static constexpr std::size_t maximumFileBytes = 256 * 1024;

    struct Candidate {
        std::int64_t letterID = 0;
        std::string title;         // already in the snapshot's language
        std::string locationDate;  // already in the snapshot's language
        std::optional<std::string> credit;
        std::string imageName;  // a picture of the same folder; valid when it passes isImageName

        // "pikkapak://letter/" and the number in decimal, a minus sign included.
        static std::string openURL(std::int64_t letterID);
        std::string openURL() const { return openURL(letterID); }

        static Candidate fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Candidate&) const = default;
    };

    // The daily rotation's anchor: the candidate shown on one day.
    struct Rotation {
        std::int64_t day = 0;  // a day ordinal
        std::int64_t letterID = 0;

        static Rotation fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Rotation&) const = default;
    };

    std::vector<Candidate> candidates;           // best first
    std::optional<std::int64_t> pinnedLetterID;  // shown every day while it is a candidate
    std::optional<Rotation> rotation;            // absent in a freshly built snapshot
    std::string language;                        // "zh-Hans" or "en"
    bool dark = false;                           // the application's appearance when written
    std::optional<std::string> petKey;           // only when there are no candidates

    PostcardWidgetSnapshot() = default;
    PostcardWidgetSnapshot(std::vector<Candidate> candidates, std::optional<std::int64_t> pinnedLetterID,
                           std::string language, bool dark, std::optional<std::string> petKey);

    // The snapshot in "postcard.json" of the folder; none when the file is missing, unreadable, larger
    // than maximumFileBytes, not JSON, or lacks a required key. Never throws.
    static std::optional<PostcardWidgetSnapshot> load(const std::filesystem::path& folder);

    // Exactly "postcard-", 64 lower-case hexadecimal digits and ".png": the SHA-256 of the PNG bytes,
    // which is how the writer names pictures. Nothing else in the folder is a postcard picture.
    static bool isImageName(std::string_view name);

    // The delivered letters that carry a picture, best first: the pinned letter, then photographs
    // (newest delivery first), then letters with only a photo file (highest id first). Points into
    // `letters`.
    static std::vector<const Letter*> rankedLetters(std::span<const Letter> letters,
                                                    std::optional<std::int64_t> pinnedLetterID,
                                                    Instant deliveredBy);

    // The postcard of the moment's day: the pinned candidate, else the rotation moved on by the days
    // since its anchor, else the day ordinal's turn; none only without candidates.
    std::optional<Candidate> selection(Instant on, const Calendar& calendar) const;

    // Keeps the postcard `previous` shows today as today's postcard of this snapshot, anchoring the
    // rotation on it when the candidate list moved; pinned snapshots are left alone.
    void continueRotation(const PostcardWidgetSnapshot& previous, Instant on, const Calendar& calendar);

    static PostcardWidgetSnapshot fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PostcardWidgetSnapshot&) const = default;
};

// Compact; absent optionals leave their keys out.
void to_json(Json& json, const PostcardWidgetSnapshot::Candidate& candidate);
void to_json(Json& json, const PostcardWidgetSnapshot::Rotation& rotation);
void to_json(Json& json, const PostcardWidgetSnapshot& snapshot);

}  // namespace roam
