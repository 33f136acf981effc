#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The status the application hands to the journey widget: "snapshot.json" in the shared "Widget"
// folder. Every text is already localised in `language`; the widget shows them as they stand.
struct WidgetSnapshot {
    static constexpr std::string_view fileName = "snapshot.json";
    // Opened when the widget is tapped; the application's link parser sends it to the post office.
    static constexpr std::string_view openURL = "pikkapak://post-office";
    // The application group both programs share.
    static constexpr std::string_view groupIdentifier = "Q7MX2KD9RW.pikkapak";

    std::string language;  // "zh-Hans" or "en"
    std::string petName;
    std::string status;                               // the journey's phase line
    std::string today;                                // today's distance line
    std::string day;                                  // the journey's open day key
    std::optional<double> progress;                   // outbound or returning only; always finite
    std::optional<std::string> mail;                  // the unread badge, while letters are unread
    std::string petKey;                               // species-form-identity ("mochi-teen-" without one)
    std::optional<std::vector<std::uint8_t>> petPNG;  // the resting portrait; Base64 in JSON

    WidgetSnapshot() = default;
    // The portrait starts absent; the writer fills it.
    WidgetSnapshot(std::string language, std::string petName, std::string status, std::string today,
                   std::string day, std::optional<double> progress, std::optional<std::string> mail,
                   std::string petKey);

    // The shared "Widget" folder, worked out once per process: the group folder in the user's data
    // folder ($XDG_DATA_HOME, else ~/.local/share) plus "Widget". Nothing is created here: the
    // application makes both folders when it first writes, so a widget started later finds them.
    static std::optional<std::filesystem::path> sharedDirectory();
    // The same rule for given environment values, worked out afresh.
    static std::optional<std::filesystem::path> locateSharedDirectory(std::optional<std::string> dataHome,
                                                                      std::optional<std::string> home);

    // The record in "snapshot.json" of the folder; absent when the file is missing, unreadable,
    // larger than any snapshot, or does not decode.
    static std::optional<WidgetSnapshot> load(const std::filesystem::path& folder);

    // "language", "petName", "status", "today", "day" and "petKey" are required texts; the optionals
    // may be missing or null.
    static WidgetSnapshot fromJson(const Json& json, const JsonPath& path);
    bool operator==(const WidgetSnapshot&) const = default;
};

// Compact; an absent optional leaves its key out. A non-finite progress throws EncodingError.
void to_json(Json& json, const WidgetSnapshot& snapshot);

}  // namespace roam
