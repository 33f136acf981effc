#pragma once

// Every user setting in one table: its key, the value it starts at, the form it is stored in, the
// signal its followers hear and the one thing an assignment does besides. Each public setter of the
// model is one call of the model's generic assignment with its row, so a new setting is one row and
// one line; the form each is read back in stays with `Settings::read`.
//
//     static constexpr SettingDescription<bool> notchEnabled{
//         .key = Settings::Key::notchEnabled, .field = &Settings::notchEnabled, .storedForm = &storedBool,
//         .set = &AppModel::setNotchEnabled, .changed = &AppModel::notchEnabledChanged,
//         .effect = &AppModel::displayAssigned};
//
// An assignment stores the value, writes its stored form (not with the saves in memory), signals when
// the value changed and then carries out the effect, on every assignment.

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Model/Settings.hpp"

namespace roam::app {

template <class T>
struct SettingDescription {
    std::string_view key;
    T Settings::*field = nullptr;
    // The value's form in the user defaults; none removes the key.
    std::optional<Json> (*storedForm)(const T&) = nullptr;
    // The public setter that assigns through this row.
    void (AppModel::*set)(T) = nullptr;
    // None: no view follows the setting.
    void (AppModel::*changed)() = nullptr;
    // Told whether the value changed.
    void (AppModel::*effect)(bool changed) = nullptr;
    // The floating style alone: its current value does nothing at all, and its effect comes before
    // the signal, so followers of the signal see the display already rearranged.
    bool currentValueDoesNothing = false;
    bool effectBeforeSignal = false;

    // One home for the defaults: the setting's member initialiser.
    T defaultValue() const { return Settings{}.*field; }
};

inline std::optional<Json> storedBool(const bool& value) {
    return Json(value);
}

template <TextEnum E>
std::optional<Json> storedText(const E& value) {
    return Json(std::string(rawValue(value)));
}

inline std::optional<Json> storedAppearance(const AppearancePreference& value) {
    return Json(value.rawValue());
}

inline std::optional<Json> storedDeliveryTime(const DeliveryTime& value) {
    return Json(value.rawValue());
}

// No choice is no key, so a later start asks again.
inline std::optional<Json> storedStrayChoice(const std::optional<StrayLetterChoice>& value) {
    if (!value)
        return std::nullopt;
    return value->preference();
}

struct SettingsTable {
    using Key = Settings::Key;

    static constexpr SettingDescription<LanguagePreference> languagePreference{
        .key = Key::language,
        .field = &Settings::languagePreference,
        .storedForm = &storedText<LanguagePreference>,
        .set = &AppModel::setLanguagePreference,
        .changed = &AppModel::languagePreferenceChanged,
        .effect = &AppModel::languagePreferenceAssigned};
    static constexpr SettingDescription<AppearancePreference> appearancePreference{
        .key = Key::appearance,
        .field = &Settings::appearancePreference,
        .storedForm = &storedAppearance,
        .set = &AppModel::setAppearancePreference,
        .changed = &AppModel::appearancePreferenceChanged,
        .effect = &AppModel::appearancePreferenceAssigned};
    static constexpr SettingDescription<bool> notchEnabled{.key = Key::notchEnabled,
                                                           .field = &Settings::notchEnabled,
                                                           .storedForm = &storedBool,
                                                           .set = &AppModel::setNotchEnabled,
                                                           .changed = &AppModel::notchEnabledChanged,
                                                           .effect = &AppModel::displayAssigned};
    static constexpr SettingDescription<bool> floatingEnabled{.key = Key::floatingEnabled,
                                                              .field = &Settings::floatingEnabled,
                                                              .storedForm = &storedBool,
                                                              .set = &AppModel::setFloatingEnabled,
                                                              .changed = &AppModel::floatingEnabledChanged,
                                                              .effect = &AppModel::floatingEnabledAssigned};
    static constexpr SettingDescription<FloatingScale> floatingScale{
        .key = Key::floatingScale,
        .field = &Settings::floatingScale,
        .storedForm = &storedText<FloatingScale>,
        .set = &AppModel::setFloatingScale,
        .changed = &AppModel::floatingScaleChanged};
    static constexpr SettingDescription<FloatingStyle> floatingStyle{
        .key = Key::floatingStyle,
        .field = &Settings::floatingStyle,
        .storedForm = &storedText<FloatingStyle>,
        .set = &AppModel::setFloatingStyle,
        .changed = &AppModel::floatingStyleChanged,
        .effect = &AppModel::floatingStyleAssigned,
        .currentValueDoesNothing = true,
        .effectBeforeSignal = true};
    static constexpr SettingDescription<RoadStripPosition> roadStripPosition{
        .key = Key::roadStripPosition,
        .field = &Settings::roadStripPosition,
        .storedForm = &storedText<RoadStripPosition>,
        .set = &AppModel::setRoadStripPosition,
        .changed = &AppModel::roadStripPositionChanged};
    static constexpr SettingDescription<RoadStripWidth> roadStripWidth{
        .key = Key::roadStripWidth,
        .field = &Settings::roadStripWidth,
        .storedForm = &storedText<RoadStripWidth>,
        .set = &AppModel::setRoadStripWidth,
        .changed = &AppModel::roadStripWidthChanged};
    static constexpr SettingDescription<RoadStripHeight> roadStripHeight{
        .key = Key::roadStripHeight,
        .field = &Settings::roadStripHeight,
        .storedForm = &storedText<RoadStripHeight>,
        .set = &AppModel::setRoadStripHeight,
        .changed = &AppModel::roadStripHeightChanged};
    static constexpr SettingDescription<bool> hasShownRoadStripHint{
        .key = Key::hasShownRoadStripHint,
        .field = &Settings::hasShownRoadStripHint,
        .storedForm = &storedBool,
        .set = &AppModel::setHasShownRoadStripHint};
    static constexpr SettingDescription<bool> morningNotificationsEnabled{
        .key = Key::morningNotifications,
        .field = &Settings::morningNotificationsEnabled,
        .storedForm = &storedBool,
        .set = &AppModel::setMorningNotificationsEnabled,
        .changed = &AppModel::morningNotificationsEnabledChanged};
    static constexpr SettingDescription<DeliveryTime> deliveryTime{.key = Key::deliveryTime,
                                                                   .field = &Settings::deliveryTime,
                                                                   .storedForm = &storedDeliveryTime,
                                                                   .set = &AppModel::setDeliveryTime,
                                                                   .changed = &AppModel::deliveryTimeChanged};
    static constexpr SettingDescription<bool> cityContentEnabled{
        .key = Key::cityContentEnabled,
        .field = &Settings::cityContentEnabled,
        .storedForm = &storedBool,
        .set = &AppModel::setCityContentEnabled,
        .changed = &AppModel::cityContentEnabledChanged};
    static constexpr SettingDescription<bool> sponsorContentEnabled{
        .key = Key::sponsorContentEnabled,
        .field = &Settings::sponsorContentEnabled,
        .storedForm = &storedBool,
        .set = &AppModel::setSponsorContentEnabled,
        .changed = &AppModel::sponsorContentEnabledChanged};
    static constexpr SettingDescription<bool> wishResolveEnabled{
        .key = Key::wishResolveEnabled,
        .field = &Settings::wishResolveEnabled,
        .storedForm = &storedBool,
        .set = &AppModel::setWishResolveEnabled,
        .changed = &AppModel::wishResolveEnabledChanged};
    static constexpr SettingDescription<bool> encountersEnabled{
        .key = Key::encountersEnabled,
        .field = &Settings::encountersEnabled,
        .storedForm = &storedBool,
        .set = &AppModel::setEncountersEnabled,
        .changed = &AppModel::encountersEnabledChanged,
        .effect = &AppModel::encountersEnabledAssigned};
    static constexpr SettingDescription<bool> sameRideEnabled{.key = Key::sameRideEnabled,
                                                              .field = &Settings::sameRideEnabled,
                                                              .storedForm = &storedBool,
                                                              .set = &AppModel::setSameRideEnabled,
                                                              .changed = &AppModel::sameRideEnabledChanged,
                                                              .effect = &AppModel::sameRideEnabledAssigned};
    static constexpr SettingDescription<std::optional<StrayLetterChoice>> strayLetterChoice{
        .key = Key::strayLetterParticipation,
        .field = &Settings::strayLetterChoice,
        .storedForm = &storedStrayChoice,
        .set = &AppModel::setStrayLetterChoice,
        .changed = &AppModel::strayLetterChoiceChanged};
    static constexpr SettingDescription<JourneyMapScope> journeyMapScope{
        .key = Key::journeyMapScope,
        .field = &Settings::journeyMapScope,
        .storedForm = &storedText<JourneyMapScope>,
        .set = &AppModel::setJourneyMapScope,
        .changed = &AppModel::journeyMapScopeChanged};

    // Every row, for what walks them all.
    static constexpr auto all() {
        return std::tuple{&languagePreference,
                          &appearancePreference,
                          &notchEnabled,
                          &floatingEnabled,
                          &floatingScale,
                          &floatingStyle,
                          &roadStripPosition,
                          &roadStripWidth,
                          &roadStripHeight,
                          &hasShownRoadStripHint,
                          &morningNotificationsEnabled,
                          &deliveryTime,
                          &cityContentEnabled,
                          &sponsorContentEnabled,
                          &wishResolveEnabled,
                          &encountersEnabled,
                          &sameRideEnabled,
                          &strayLetterChoice,
                          &journeyMapScope};
    }
};

}  // namespace roam::app
