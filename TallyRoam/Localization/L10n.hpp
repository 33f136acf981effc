#pragma once

// Every text the application shows, looked up by key in the two string tables ("Resources/l10n/en.json"
// and "zh-Hans.json", flat key → text), with the application's shared wordings on top. A key without
// text in the current language falls back to English, then to Simplified Chinese, then to the key itself.
// Arguments are filled by the type-safe formatter, and only into a text whose placeholders fit them: a
// translation whose placeholders do not match falls through to the next language in the same way.
//
//     const L10n l10n(Language::en);
//     l10n("menu.settings");
//     l10n("error.exitStatus", 3);
//     l10n.duration(90 * 60'000);   // "1 hour"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Records/Pets/PetDefinition.hpp"
#include "RoamCore/Records/Quota/QuotaReport.hpp"
#include "RoamCore/Records/Road/Sponsor.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {
class DashboardMeasurementCounters;
}

namespace roam::app {

class L10n final : public LetterLocalization {
  public:
    // A language's text for a key, or none; safe to call from any thread.
    using Lookup = std::function<std::optional<std::string>(Language, std::string_view key)>;

    // `counters`, when given, times every lookup and counts every date formatter made; they belong to
    // whoever measures and outlive every L10n made with them.
    explicit L10n(Language language, Lookup lookup = bundleLookup,
                  DashboardMeasurementCounters* counters = nullptr);

    Language language() const override { return language_; }
    std::string callAsFunction(std::string_view key, std::span<const FormatArg> arguments) const override;
    // An hour of the day (0…23) as a short time; empty outside that range.
    std::string hour(int hourOfDay) const override;
    using LetterLocalization::operator();

    // The application's string tables, read once per process; a table that is missing or not a flat JSON
    // object of texts counts as empty. Empty texts count as missing.
    static std::optional<std::string> bundleLookup(Language language, std::string_view key);

    // A day key as a date ("Mar 5"; full: "Mar 5, 2025"); a text that is no day key comes back unchanged.
    std::string day(std::string_view dayKey, bool full = false) const;
    std::string time(Instant at) const;
    // 0 is Monday … 6 Sunday; larger indices wrap, negative ones give an empty text.
    std::string weekday(int index) const;
    // The seven very short stand-alone names, Monday first.
    std::vector<std::string> weekdays() const;
    // 1 is January … 12 December; empty outside.
    std::string month(int number) const;
    std::string decimal(double value, int places) const;
    // Whole minutes below an hour, whole hours from an hour on, both truncated.
    std::string duration(std::int64_t milliseconds) const;
    // A count with its unit ("tokens", "days", "hours", "minutes" or "clues"): the ".one" key for exactly
    // 1, the ".other" key for every other count, with the count grouped.
    std::string counted(std::string_view unit, std::int64_t count) const;
    // When a plan quota resets. Chinese passes the bare grouped numbers, English counts them with their
    // units; a date that is no day key is shown as it came, and a raw text is shown unlooked-up.
    std::string reset(const QuotaReport::ResetDescription& description) const;
    // The title of a first-run page by its step's name ("eggs", "home", "hatch", "logbook", "depart"):
    // the logbook page welcomes the user until the logbook has been read. An unknown step gives its name.
    std::string onboardingTitle(std::string_view step, bool hasLogbook) const;
    // The message shown to the user for an error; an application error gives its own (LocalizedError), a
    // decoding error its sentence alone.
    std::string error(const std::exception& error) const;
    std::string error(const std::exception_ptr& error) const;
    // "sponsor.tag" with the sponsor's label in the current language, "en", then "zh-Hans"; none without a
    // sponsor or a label.
    std::optional<std::string> sponsorTag(const Sponsor* sponsor) const;
    // How a stray traveller is described; "stray.travelerUnknown" for a species or stage we do not know.
    std::string strayTraveler(const EncounterAppearance& appearance) const;
    // The species' name from its definition (current language, "en", "zh-Hans"); the pet id without one.
    std::string defaultPetName(std::string_view petID, const PetDefinition* definition) const;

  private:
    Language language_;
    Lookup lookup_;
    DashboardMeasurementCounters* counters_ = nullptr;
};

}  // namespace roam::app
