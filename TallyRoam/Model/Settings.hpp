#pragma once

// The user's settings as the model mirrors them: the values, how each is read from the user defaults
// (a value of another type or a text that is none of the raw values reads as the default, silently),
// and the stored form each is written back in.
//
//     Settings settings = Settings::read(defaults, {.snapshot = false});
//     defaults.set(Settings::Key::floatingScale, rawValue(FloatingScale::large));  // "2"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Records/Journey/DeliveryTime.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Language.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"

namespace roam::app {

enum class FloatingScale { standard, medium, large };
constexpr auto enumTexts(FloatingScale) {
    return enumTextTable<FloatingScale>(
        "FloatingScale", {{FloatingScale::standard, "1"}, {FloatingScale::medium, "1.5"}, {FloatingScale::large, "2"}});
}

enum class FloatingStyle { card, roadStrip };
constexpr auto enumTexts(FloatingStyle) {
    return enumTextTable<FloatingStyle>("FloatingStyle",
                                        {{FloatingStyle::card, "card"}, {FloatingStyle::roadStrip, "roadStrip"}});
}

enum class RoadStripPosition { bottom, top };
constexpr auto enumTexts(RoadStripPosition) {
    return enumTextTable<RoadStripPosition>(
        "RoadStripPosition", {{RoadStripPosition::bottom, "bottom"}, {RoadStripPosition::top, "top"}});
}

enum class RoadStripWidth { half, full };
constexpr auto enumTexts(RoadStripWidth) {
    return enumTextTable<RoadStripWidth>("RoadStripWidth",
                                         {{RoadStripWidth::half, "half"}, {RoadStripWidth::full, "full"}});
}

enum class RoadStripHeight { low, medium, high };
constexpr auto enumTexts(RoadStripHeight) {
    return enumTextTable<RoadStripHeight>(
        "RoadStripHeight",
        {{RoadStripHeight::low, "low"}, {RoadStripHeight::medium, "medium"}, {RoadStripHeight::high, "high"}});
}

enum class JourneyMapScope { region, world };
constexpr auto enumTexts(JourneyMapScope) {
    return enumTextTable<JourneyMapScope>("JourneyMapScope",
                                          {{JourneyMapScope::region, "region"}, {JourneyMapScope::world, "world"}});
}

// System, dark, light, or a colour theme by its id. Whether the id names a theme is the theme
// catalog's to say; here any other text is an id.
struct AppearancePreference {
    enum class Kind { system, dark, light, theme };
    Kind kind = Kind::system;
    std::string themeID;  // only for `theme`

    static AppearancePreference theme(std::string id) { return {Kind::theme, std::move(id)}; }
    static AppearancePreference fromRawValue(std::string_view text);
    std::string rawValue() const;
    bool operator==(const AppearancePreference&) const = default;
};

// The recorded stray-letter participation and the version of it the hub last heard.
struct StrayLetterChoice {
    enum class State { joining, joined, leaving, off };
    State state = State::joining;
    std::int64_t version = 1;  // from 1

    // The stored dictionary {"state", "version"}, or a bare state text (version 1; a bare "joined"
    // reads as joining, since it was never confirmed under a version). Anything else is no choice.
    static std::optional<StrayLetterChoice> fromPreference(const Json& stored);
    Json preference() const;
    bool operator==(const StrayLetterChoice&) const = default;
};
constexpr auto enumTexts(StrayLetterChoice::State) {
    using State = StrayLetterChoice::State;
    return enumTextTable<State>("StrayLetterChoice.State", {{State::joining, "joining"},
                                                            {State::joined, "joined"},
                                                            {State::leaving, "leaving"},
                                                            {State::off, "off"}});
}

template <TextEnum E>
constexpr std::string_view rawValue(E value) {
    return enumText(value);
}

struct Settings {
    struct Key {
        static constexpr std::string_view language = "language";
        static constexpr std::string_view appearance = "appearance";
        static constexpr std::string_view notchEnabled = "notchEnabled";
        static constexpr std::string_view floatingEnabled = "floatingEnabled";
        static constexpr std::string_view floatingScale = "floatingScale";
        static constexpr std::string_view floatingStyle = "floatingStyle";
        static constexpr std::string_view roadStripPosition = "roadStripPosition";
        static constexpr std::string_view roadStripWidth = "roadStripWidth";
        static constexpr std::string_view roadStripHeight = "roadStripHeight";
        static constexpr std::string_view hasShownRoadStripHint = "hasShownRoadStripHint";
        static constexpr std::string_view morningNotifications = "morningNotifications";
        static constexpr std::string_view deliveryTime = "deliveryTime";
        static constexpr std::string_view cityContentEnabled = "cityContentEnabled";
        static constexpr std::string_view sponsorContentEnabled = "sponsorContentEnabled";
        static constexpr std::string_view wishResolveEnabled = "wishResolveEnabled";
        static constexpr std::string_view encountersEnabled = "encountersEnabled";
        static constexpr std::string_view sameRideEnabled = "sameRideEnabled";
        static constexpr std::string_view strayLetterParticipation = "strayLetterParticipation";
        static constexpr std::string_view journeyMapScope = "journeyMapScope";
    };

    LanguagePreference languagePreference = LanguagePreference::system;
    AppearancePreference appearancePreference;
    bool notchEnabled = true;
    bool floatingEnabled = true;
    FloatingScale floatingScale = FloatingScale::standard;
    FloatingStyle floatingStyle = FloatingStyle::card;
    RoadStripPosition roadStripPosition = RoadStripPosition::bottom;
    RoadStripWidth roadStripWidth = RoadStripWidth::half;
    RoadStripHeight roadStripHeight = RoadStripHeight::low;
    bool hasShownRoadStripHint = false;
    bool morningNotificationsEnabled = true;
    DeliveryTime deliveryTime = DeliveryTime::standard;
    bool cityContentEnabled = true;
    bool sponsorContentEnabled = true;
    bool wishResolveEnabled = true;
    bool encountersEnabled = true;
    bool sameRideEnabled = false;
    std::optional<StrayLetterChoice> strayLetterChoice;
    JourneyMapScope journeyMapScope = JourneyMapScope::region;

    struct ReadOptions {
        // Fixtures draw the floating pet and the road strip at their first values whatever is stored.
        bool snapshot = false;
    };
    // Every setting under its key; nothing is written back.
    static Settings read(const UserDefaults& defaults, ReadOptions options);

    bool operator==(const Settings&) const = default;
};

}  // namespace roam::app
