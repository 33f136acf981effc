/*
 * Builds a Settings value from the stored user defaults and converts the appearance and the
 * stray-letter choice between their stored and in-memory forms. Settings::read starts from a
 * default-constructed Settings and replaces its members key by key, so the initialisers in the
 * header serve as the fallbacks for nearly every setting. Plain enums and switches go through two
 * small helpers, while the appearance, the delivery time and the stray-letter choice have parsers
 * of their own.
 */
#include "TallyRoam/Model/Settings.hpp"

namespace roam::app {

namespace {

// A missing key and an unknown text both end in the fallback: for the floating scale, "1.5" reads
// as medium, while "3" keeps standard.
template <TextEnum E>
E readEnum(const UserDefaults& defaults, std::string_view key, E fallback) {
    const std::optional<std::string> text = defaults.string(key);
    if (!text)
        return fallback;
    return enumFromText<E>(*text).value_or(fallback);
}

// Only an absent result takes the fallback; a stored false stays false even where the default is
// true.
bool readBool(const UserDefaults& defaults, std::string_view key, bool fallback) {
    return defaults.boolean(key).value_or(fallback);
}

}  // namespace

AppearancePreference AppearancePreference::fromRawValue(std::string_view text) {
    if (text == "system")
        return {};
    if (text == "dark")
        return {Kind::dark, {}};
    if (text == "light")
        return {Kind::light, {}};
    // The comparisons above are exact, so "Dark" becomes a theme with the id "Dark", not the dark
    // appearance.
    return theme(std::string(text));
}

// Inverse of fromRawValue as long as no theme id is "system", "dark" or "light"; such an id would
// read back as that built-in kind.
std::string AppearancePreference::rawValue() const {
    switch (kind) {
        case Kind::system:
            return "system";
        case Kind::dark:
            return "dark";
        case Kind::light:
            return "light";
        case Kind::theme:
            break;
    }
    return themeID;
}

std::optional<StrayLetterChoice> StrayLetterChoice::fromPreference(const Json& stored) {
    if (stored.is_string()) {
        const std::optional<State> state = enumFromText<State>(stored.get<std::string>());
        if (!state)
            return std::nullopt;
        return StrayLetterChoice{*state == State::joined ? State::joining : *state, 1};
    }
    if (!stored.is_object())
        return std::nullopt;
    const auto state = stored.find("state");
    const auto version = stored.find("version");
    // The version must be stored as an integer: 2 passes, 2.0 does not.
    if (state == stored.end() || !state->is_string() || version == stored.end() ||
        !version->is_number_integer())
        return std::nullopt;
    const std::optional<State> parsed = enumFromText<State>(state->get<std::string>());
    // A version is 1 through 2^53 - 1, the hub's largest exact integer; an unsigned number past the
    // signed range must not wrap into it.
    constexpr std::int64_t largestVersion = 9007199254740991;
    if (!parsed || (version->is_number_unsigned() && version->get<std::uint64_t>() > std::uint64_t(largestVersion)))
        return std::nullopt;
    // This conversion is exact, since an unsigned number has already passed the upper limit and a
    // signed one fits the type.
    const std::int64_t number = version->get<std::int64_t>();
    if (number < 1 || number > largestVersion)
        return std::nullopt;
    return StrayLetterChoice{*parsed, number};
}

// Writes the dictionary form even for version 1, because a bare "joined" would come back as
// joining.
Json StrayLetterChoice::preference() const {
    return Json{{"state", std::string(enumText(state))}, {"version", version}};
}

Settings Settings::read(const UserDefaults& defaults, ReadOptions options) {
    Settings settings;
    settings.journeyMapScope = readEnum(defaults, Key::journeyMapScope, settings.journeyMapScope);
    settings.encountersEnabled = readBool(defaults, Key::encountersEnabled, settings.encountersEnabled);
    settings.sameRideEnabled = readBool(defaults, Key::sameRideEnabled, settings.sameRideEnabled);
    // A stored value that does not parse leaves no choice, the same result as a missing key.
    if (const std::optional<Json> stored = defaults.value(Key::strayLetterParticipation))
        settings.strayLetterChoice = StrayLetterChoice::fromPreference(*stored);
    settings.cityContentEnabled = readBool(defaults, Key::cityContentEnabled, settings.cityContentEnabled);
    settings.sponsorContentEnabled = readBool(defaults, Key::sponsorContentEnabled, settings.sponsorContentEnabled);
    settings.wishResolveEnabled = readBool(defaults, Key::wishResolveEnabled, settings.wishResolveEnabled);
    settings.morningNotificationsEnabled =
        readBool(defaults, Key::morningNotifications, settings.morningNotificationsEnabled);
    if (const std::optional<std::string> text = defaults.string(Key::deliveryTime))
        settings.deliveryTime = DeliveryTime::fromRawValue(*text).value_or(DeliveryTime::standard);
    settings.appearancePreference = AppearancePreference::fromRawValue(defaults.string(Key::appearance).value_or("system"));
    settings.languagePreference = readEnum(defaults, Key::language, settings.languagePreference);
    settings.notchEnabled = readBool(defaults, Key::notchEnabled, settings.notchEnabled);
    settings.floatingEnabled = readBool(defaults, Key::floatingEnabled, settings.floatingEnabled);
    // In snapshot mode these six members keep their defaults; everything above is still read from
    // the store.
    if (!options.snapshot) {
        settings.floatingScale = readEnum(defaults, Key::floatingScale, settings.floatingScale);
        settings.floatingStyle = readEnum(defaults, Key::floatingStyle, settings.floatingStyle);
        settings.roadStripPosition = readEnum(defaults, Key::roadStripPosition, settings.roadStripPosition);
        settings.roadStripWidth = readEnum(defaults, Key::roadStripWidth, settings.roadStripWidth);
        settings.roadStripHeight = readEnum(defaults, Key::roadStripHeight, settings.roadStripHeight);
        settings.hasShownRoadStripHint = readBool(defaults, Key::hasShownRoadStripHint, false);
    }
    return settings;
}

}  // namespace roam::app
