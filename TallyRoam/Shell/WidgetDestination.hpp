#pragma once

// The two links the desktop widgets open the application with: "pikkapak://post-office" and
// "pikkapak://letter/<number>". Anything else is not ours and is ignored; a link is outside input, so
// it is matched whole, character by character, and never turned into a path or a query.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace roam::app {

struct WidgetDestination {
    struct PostOffice {
        bool operator==(const PostOffice&) const = default;
    };
    struct Letter {
        std::int64_t id = 0;
        bool operator==(const Letter&) const = default;
    };
    std::variant<Letter, PostOffice> value;

    static constexpr std::string_view postOfficeLink = "pikkapak://post-office";
    static constexpr std::string_view letterPrefix = "pikkapak://letter/";

    // Absent for anything but the two links: no leading zeros, no "-0", no "+", nothing after the
    // number, and never the largest or smallest 64-bit number.
    static std::optional<WidgetDestination> fromURL(std::string_view url);
    // The first link of the list that is a destination; the rest are ignored.
    static std::optional<WidgetDestination> firstOf(std::span<const std::string> urls);

    bool operator==(const WidgetDestination&) const = default;
};

}  // namespace roam::app
