/*
 * Finds the text for a key, fills in its arguments and builds the application's shared wordings on
 * that one lookup. Durations, counts, quota resets and errors mostly choose a key, prepare their
 * values as arguments and pass both to callAsFunction, which walks the languages until a text
 * fits. Dates and calendar names go through the shared formatters instead, whose lock is held
 * while the text is made. The string tables load on first use and are only read afterwards, so
 * lookups in them take no lock.
 */
#include "TallyRoam/Localization/L10n.hpp"

#include <algorithm>
#include <array>
#include <map>

#include "RoamCore/Records/Dashboard/DashboardMeasurementCounters.hpp"
#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Localization/FormatSignature.hpp"
#include "TallyRoam/Localization/L10nDateFormatters.hpp"
#include "TallyRoam/Localization/L10nKeys.hpp"
#include "TallyRoam/Localization/LocalizedError.hpp"
#include "TallyRoam/Platform/ApplicationResources.hpp"

namespace roam::app {

namespace {

// A table of a thousand short texts is far below this; anything larger is not ours.
constexpr std::size_t tableByteCap = 4 * 1024 * 1024;

using Table = std::map<std::string, std::string, std::less<>>;

// Gives an empty table when there is no folder, the file cannot be read or parsed, or its root is
// no object. An entry whose value is not a text is skipped alone, so a stray number costs its own
// key and no other.
Table loadTable(Language language) {
    Table table;
    const auto folder = ApplicationResources::folder();
    if (!folder)
        return table;
    // A failure must not leave this function: it initialises a static in tableFor, and an
    // exception there would reach the caller and repeat the load at the next lookup.
    try {
        const auto path = *folder / "l10n" / (std::string(rawValue(language)) + ".json");
        const Json document = parseJson(readRegularFile(path, tableByteCap, "string table"));
        if (!document.is_object())
            return table;
        for (const auto& [key, text] : document.items())
            if (text.is_string())
                table.emplace(key, text.get<std::string>());
    } catch (const std::exception&) {
        table.clear();  // a broken table behaves as a missing one: every key falls back
    }
    return table;
}

// The first call loads both tables, whichever language it asks for. C++ runs the initialisation of
// a local static once, so threads arriving together wait for the same load.
const Table& tableFor(Language language) {
    static const Table zhHans = loadTable(Language::zhHans);
    static const Table en = loadTable(Language::en);
    return language == Language::en ? en : zhHans;
}

// The species of stray travellers and the forms of pets among them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> straySpeciesKeys{{
    {"pigeon", "stray.travelerPigeon"},
    {"snail", "stray.travelerSnail"},
    {"suitcase", "stray.travelerSuitcase"},
    {"letter", "stray.travelerLetter"},
}};
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> strayFormKeys{{
    {"hatchling", "stray.travelerHatchling"},
    {"juvenile", "stray.travelerJuvenile"},
    {"teen", "stray.travelerTeen"},
}};

// Index 0 of the inner array is the key for a count of exactly 1, index 1 the key for other
// counts; counted relies on that order.
constexpr std::array<std::pair<std::string_view, std::array<std::string_view, 2>>, 5> countKeys{{
    {"tokens", {"tokens.one", "tokens.other"}},
    {"days", {"days.one", "days.other"}},
    {"hours", {"hours.one", "hours.other"}},
    {"minutes", {"minutes.one", "minutes.other"}},
    {"clues", {"clues.one", "clues.other"}},
}};

template <std::size_t N>
std::optional<std::string_view> find(
    const std::array<std::pair<std::string_view, std::string_view>, N>& table, std::string_view name) {
    for (const auto& [entry, key] : table)
        if (entry == name)
            return key;
    return std::nullopt;
}

std::string_view archiveKey(const SaveArchiveError& error) {
    using Kind = SaveArchiveError::Kind;
    switch (error.kind()) {
        case Kind::unsupportedFormat:
            return "archive.unsupportedFormat";
        case Kind::newerSave:
            return "archive.newerSave";
        case Kind::invalidSave:
            return "archive.invalidSave";
        case Kind::tooLarge:
            return "archive.tooLarge";
        case Kind::unreadable:
            return "archive.unreadable";
        case Kind::invalidArchive:
            return "archive.invalid";
        case Kind::unavailable:
            return "archive.unavailable";
        case Kind::protectedDestination:
            return "archive.protectedDestination";
        case Kind::writeFailed:
            return "archive.writeFailed";
        case Kind::recoveryRequired:
            return "archive.recoveryRequired";
    }
    return "archive.writeFailed";
}

}  // namespace

L10n::L10n(Language language, Lookup lookup, DashboardMeasurementCounters* counters)
    : language_(language), lookup_(std::move(lookup)), counters_(counters) {}

std::optional<std::string> L10n::bundleLookup(Language language, std::string_view key) {
    const Table& table = tableFor(language);
    const auto found = table.find(key);
    if (found == table.end() || found->second.empty())
        return std::nullopt;
    return found->second;
}

// Returns the first text that is present and fits the arguments. The current language may stand in
// the order twice: for English the order is English, English, Chinese, so a missing key costs one
// repeated lookup before Chinese is tried.
std::string L10n::callAsFunction(std::string_view key, std::span<const FormatArg> arguments) const {
    const auto began = counters_ != nullptr ? counters_->start() : std::nullopt;
    // The loop sits in a lambda so that its several returns all reach the recording below.
    std::string text = [&] {
        const std::array<Language, 3> order{language_, Language::en, Language::zhHans};
        for (const Language language : order) {
            const std::optional<std::string> found = lookup_ ? lookup_(language, key) : std::nullopt;
            if (!found || found->empty())
                continue;
            // Without arguments the text goes out as stored: the formatter is not run, so a "%%"
            // stays two characters.
            if (arguments.empty())
                return *found;
            // A translation that does not fit the arguments is passed over, never filled with the wrong
            // ones: the other language's text is shown instead, and the key only when neither fits.
            const auto signature = FormatSignature::of(*found);
            // Inserted values follow the one spacing rule of Chinese text, whatever the table's own
            // spacing around the placeholder guessed about them.
            if (signature && signature->accepts(arguments))
                return language == Language::zhHans ? formatChineseText(*found, arguments)
                                                    : formatText(*found, arguments);
        }
        return std::string(key);
    }();
    if (counters_ != nullptr)
        counters_->record(DashboardMeasurementCounters::Event::l10n, began);
    return text;
}

std::string L10n::hour(int hourOfDay) const {
    if (hourOfDay < 0 || hourOfDay > 23)
        return {};
    const Calendar calendar = Calendar::current();
    const auto at = calendar.date(2001, 1, 1, hourOfDay);
    if (!at)
        return {};
    return time(*at);
}

std::string L10n::day(std::string_view dayKey, bool full) const {
    // One calendar serves both the reading of the key and the formatter. With two time zones the
    // same moment could be shown as the neighbouring day.
    const Calendar calendar = Calendar::current();
    const auto date = DayKey::date(dayKey, calendar);
    if (!date)
        return std::string(dayKey);
    const auto format = full ? L10nDateFormatters::Format::dayFull : L10nDateFormatters::Format::day;
    return L10nDateFormatters::shared().withFormatter(
        language_, format, calendar, counters_,
        [&](const DateFormat& formatter) { return formatter.format(*date); });
}

// The callback runs under the formatters' lock, which is not recursive, so it must not call a
// method that takes a formatter itself.
std::string L10n::time(Instant at) const {
    return L10nDateFormatters::shared().withFormatter(
        language_, L10nDateFormatters::Format::time, Calendar::current(), counters_,
        [&](const DateFormat& formatter) { return formatter.format(at); });
}

std::string L10n::weekday(int index) const {
    if (index < 0)
        return {};
    return L10nDateFormatters::shared().withFormatter(
        language_, L10nDateFormatters::Format::symbols, Calendar::current(), counters_,
        [&](const DateFormat& formatter) {
            // The names start with Sunday while index 0 is Monday, hence the shift by one: 0 reads
            // slot 1, and 6 reads (6 + 1) % 7 = 0, Sunday. A list of another length gives an empty
            // text.
            const auto names = formatter.weekdayNames(DateFormat::Width::abbreviated, false);
            return names.size() == 7 ? names[static_cast<std::size_t>(index + 1) % 7] : std::string();
        });
}

std::vector<std::string> L10n::weekdays() const {
    return L10nDateFormatters::shared().withFormatter(
        language_, L10nDateFormatters::Format::symbols, Calendar::current(), counters_,
        [&](const DateFormat& formatter) {
            auto names = formatter.weekdayNames(DateFormat::Width::narrow, true);
            // Moves Sunday from the front to the end. A list of another length keeps its order.
            if (names.size() == 7)
                std::rotate(names.begin(), names.begin() + 1, names.end());
            return names;
        });
}

std::string L10n::month(int number) const {
    if (number < 1 || number > 12)
        return {};
    return L10nDateFormatters::shared().withFormatter(
        language_, L10nDateFormatters::Format::symbols, Calendar::current(), counters_,
        [&](const DateFormat& formatter) {
            const auto names = formatter.monthNames(DateFormat::Width::abbreviated, true);
            const auto index = static_cast<std::size_t>(number - 1);
            return index < names.size() ? names[index] : std::string();
        });
}

// The one placeholder takes two arguments, the places first and then the value, so their order
// matters.
std::string L10n::decimal(double value, int places) const {
    return formatText("%.*f", {places, value});
}

// The unit is chosen from the milliseconds, before any rounding: 3,599,999 gives 59 minutes,
// 3,600,000 gives 1 hour, and 7,199,999 is 119 minutes and still 1 hour. The number is passed as
// grouped text, so the table's placeholder has to be one that reads text.
std::string L10n::duration(std::int64_t milliseconds) const {
    const std::int64_t minutes = milliseconds / 60'000;
    if (milliseconds < 3'600'000)
        return (*this)("format.durationMinutes", Format::grouped(minutes));
    return (*this)("format.durationHours", Format::grouped(minutes / 60));
}

// The key follows the raw count, so 0 and negative counts take the ".other" text. A unit missing
// from countKeys gives the grouped number alone.
std::string L10n::counted(std::string_view unit, std::int64_t count) const {
    for (const auto& [name, keys] : countKeys)
        if (name == unit)
            return (*this)(count == 1 ? keys[0] : keys[1], Format::grouped(count));
    return Format::grouped(count);
}

std::string L10n::reset(const QuotaReport::ResetDescription& description) const {
    using Description = QuotaReport::ResetDescription;
    // English says "5 minutes" where Chinese puts the bare number before its own unit word.
    const auto amount = [&](std::int64_t count, std::string_view unit) {
        // Both branches give a text, so the reset texts need text placeholders in either language.
        // In English 1 hour first becomes the "hours.one" text, which is then inserted into
        // "reset.hours" by a second lookup.
        return language_ == Language::en ? counted(unit, count) : Format::grouped(count);
    };
    if (const auto* minutes = description.get<Description::Minutes>())
        return (*this)("reset.minutes", amount(minutes->minutes, "minutes"));
    if (const auto* hours = description.get<Description::Hours>())
        return (*this)("reset.hours", amount(hours->hours, "hours"));
    if (const auto* daysHours = description.get<Description::DaysHours>())
        return (*this)("reset.daysHours", amount(daysHours->days, "days"), amount(daysHours->hours, "hours"));
    if (const auto* date = description.get<Description::Date>())
        return (*this)("reset.date", day(date->text, true));  // a text that is no day key comes as it is
    if (const auto* raw = description.get<Description::Raw>())
        return raw->text;
    return (*this)("reset.soon");
}

std::string L10n::onboardingTitle(std::string_view step, bool hasLogbook) const {
    // This has to come before the key table, which knows a step only by its name and cannot tell
    // whether the logbook was read.
    if (step == "logbook" && !hasLogbook)
        return (*this)(L10nKeys::onboardingWelcomeKey);
    if (const auto key = L10nKeys::keyFor(L10nKeys::onboardingTitleKeys, step))
        return (*this)(*key);
    return std::string(step);
}

// The dynamic type decides, and the first match wins: archive errors, then errors with their own
// message, then save store errors, then decoding errors. Anything else shows its what() text
// without a lookup. Pass the caught object by reference, since a copy made as std::exception would
// match none of them.
std::string L10n::error(const std::exception& error) const {
    if (const auto* archive = dynamic_cast<const SaveArchiveError*>(&error)) {
        if (archive->kind() == SaveArchiveError::Kind::invalidSave && archive->file())
            return (*this)(archiveKey(*archive), rawValue(*archive->file()));
        return (*this)(archiveKey(*archive));
    }
    if (const auto* own = dynamic_cast<const LocalizedError*>(&error))
        return own->message(*this);
    if (const auto* store = dynamic_cast<const SaveStoreError*>(&error)) {
        using Kind = SaveStoreError::Kind;
        // The 0 stands in for an absent version and shows only in the two messages that print one.
        const std::int64_t version = store->version().value_or(0);
        switch (store->kind()) {
            case Kind::tooNew:
                return (*this)("error.saveTooNew", version);
            case Kind::missingMigration:
                // Names the step that is missing: version 3 gives the arguments 3 and 4.
                return (*this)("error.missingMigration", version, version + 1);
            case Kind::locked:
                return (*this)("error.saveLocked");
            case Kind::invalidVersion:
                return (*this)("error.invalidVersion");
            case Kind::invalidJSON:
                return (*this)("error.invalidJSON");
            case Kind::restartNotAllowed:
                return (*this)("error.restartNotAllowed");
        }
    }
    // The kind's code name and the key path are for the log; the user reads the sentence.
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error))
        return decoding->description();
    return error.what();
}

// Rethrowing is the way to reach the object behind the pointer; catching it by reference keeps its
// dynamic type for the overload above. A null pointer and a thrown object that is no
// std::exception both end at "error.unknown". The parameter hides the method's name, hence
// this->error.
std::string L10n::error(const std::exception_ptr& error) const {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return this->error(thrown);
    } catch (...) {
    }
    return (*this)("error.unknown");
}

std::optional<std::string> L10n::sponsorTag(const Sponsor* sponsor) const {
    if (sponsor == nullptr)
        return std::nullopt;
    const auto label = textPick(sponsor->label, language_);
    if (!label)
        return std::nullopt;
    return (*this)("sponsor.tag", *label);
}

std::string L10n::defaultPetName(std::string_view petID, const PetDefinition* definition) const {
    // A definition without a usable name falls through to the id, just as a missing definition
    // does.
    if (definition != nullptr)
        if (const auto name = textPick(definition->names, language_))
            return std::string(*name);
    return std::string(petID);
}

std::string L10n::strayTraveler(const EncounterAppearance& appearance) const {
    const auto species = find(straySpeciesKeys, appearance.species);
    const auto form = find(strayFormKeys, appearance.stage);
    if (!species || !form)
        return (*this)("stray.travelerUnknown");
    // The form's text is looked up first and becomes the argument of the species' text: a "snail"
    // at stage "teen" fills "stray.travelerSnail" with the text of "stray.travelerTeen".
    return (*this)(*species, (*this)(*form));
}

}  // namespace roam::app
