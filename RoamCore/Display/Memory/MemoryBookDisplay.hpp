#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Records/Memory/MemoryCategory.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

class CityCatalog;

// The memory book as the views show it: what the user answered, what the pet learned and the special
// days and moments, one list, newest first, rebuilt from the saves whenever it is needed. Letters not
// delivered yet stay out of it.
class MemoryBookDisplay {
  public:
    // The snapshot a completed snapshot pair shows: its city, by night or by morning.
    struct Picture {
        City city;
        bool isNight = false;

        bool operator==(const Picture&) const = default;
    };

    struct Entry {
        std::string id;  // not unique: two memories of one kind about one letter share it
        MemoryCategory category = MemoryCategory::special;
        std::string date;  // day key
        std::string text;
        std::optional<std::string> location;
        std::optional<std::int64_t> letterId;  // absent when the letter is not in the journey
        std::optional<std::string> cause;      // learned entries only
        std::optional<std::int64_t> sourceLetterId;
        std::vector<std::int64_t> citedLetterIds;  // later letters recalling it, ascending
        std::vector<std::string> sponsorTags;
        std::optional<Picture> picture;

        bool operator==(const Entry&) const = default;
    };

    struct Input {
        const JourneyState& journey;
        const CareState& care;
        Instant now;
        const LetterLocalization& l10n;
        const CityCatalog& catalog;
        // A day key as the views write a full day; the key itself when it is no date.
        std::function<std::string(const std::string&)> dayLabel;
    };

    explicit MemoryBookDisplay(const Input& input);

    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry> entries(MemoryCategory category) const;

  private:
    std::vector<Entry> entries_;
};

}  // namespace roam
