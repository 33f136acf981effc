/*
 * Gives each way a usage read can go wrong one exception type with two texts: an English line
 * fixed at construction and a localised message looked up on request. The constructor is private,
 * so errors are made through the factory functions, which decide whether a status and a first date
 * are stored.
 */
#include "TallyRoam/Scanning/UsageError.hpp"

#include <algorithm>
#include <climits>
#include <string>

#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

namespace {

std::string describe(UsageError::Kind kind, std::optional<std::int32_t> status) {
    switch (kind) {
        case UsageError::Kind::refusedDays:
            return "The usage report held " + std::to_string(status.value_or(0)) +
                   " days that are no usage; they were left out.";
        case UsageError::Kind::failed:
            return "The usage tool ended with status " + std::to_string(status.value_or(0)) + ".";
        case UsageError::Kind::missingBinary:
            return "The usage tool was not found or is not executable.";
        case UsageError::Kind::timedOut:
            return "The usage tool ran too long and was stopped.";
    }
    // Reached only by a value outside the enumeration, since each named kind returns above.
    return "The usage tool failed.";
}

}  // namespace

UsageError::UsageError(Kind kind, std::optional<std::int32_t> status, std::string firstDate)
    : std::runtime_error(describe(kind, status)),
      kind_(kind),
      status_(status),
      firstDate_(std::move(firstDate)) {}

std::string UsageError::message(const L10n& l10n) const {
    switch (kind_) {
        case Kind::failed:
            return l10n("error.exitStatus", status_.value_or(0));
        case Kind::missingBinary:
            return l10n("error.missingBinary");
        case Kind::timedOut:
            return l10n("error.timedOut");
        // The user sees the first refused date here, while the English line gives the count.
        case Kind::refusedDays:
            return l10n("error.refusedUsageDays", firstDate_);
    }
    return l10n("error.timedOut");
}

UsageError UsageError::failed(std::int32_t status) {
    return UsageError(Kind::failed, status);
}

UsageError UsageError::missingBinary() {
    return UsageError(Kind::missingBinary, std::nullopt);
}

UsageError UsageError::timedOut() {
    return UsageError(Kind::timedOut, std::nullopt);
}

UsageError UsageError::refusedDays(std::size_t count, std::string firstDate) {
    // The status is 32 bits wide, so a larger count is capped before the cast: 3,000,000,000
    // becomes 2,147,483,647 and not a negative number.
    const auto shown = static_cast<std::int32_t>(std::min<std::size_t>(count, INT32_MAX));
    return UsageError(Kind::refusedDays, shown, std::move(firstDate));
}

}  // namespace roam::app
