/*
 * Builds two texts for one failure: an English line for what(), fixed at construction, and a
 * localised message worded anew on each call. Both join the failed operation with the error
 * underneath.
 */
#include "TallyRoam/Model/AppError.hpp"

#include <string>
#include <string_view>

#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

namespace {

std::string describe(AppError::Kind kind, const std::exception_ptr& underlying) {
    std::string line;
    switch (kind) {
        case AppError::Kind::save:
            line = "Saving failed";
            break;
        case AppError::Kind::restore:
            line = "Restoring failed";
            break;
        case AppError::Kind::restart:
            line = "Restarting failed";
            break;
        case AppError::Kind::backups:
            line = "Reading the backups failed";
            break;
    }
    // An exception_ptr can be read only by rethrowing it. A null one, or one not derived from
    // std::exception, adds nothing to the line.
    try {
        if (underlying)
            std::rethrow_exception(underlying);
    } catch (const std::exception& error) {
        line += std::string(": ") + error.what();
    } catch (...) {
    }
    return line;
}

std::string_view key(AppError::Kind kind) {
    switch (kind) {
        case AppError::Kind::save:
            return "error.save";
        case AppError::Kind::restore:
            return "error.restore";
        case AppError::Kind::restart:
            return "error.restart";
        case AppError::Kind::backups:
            return "error.backups";
    }
    // Reached only by a value outside the enumeration.
    return "error.save";
}

}  // namespace

// The base is initialised first, so describe reads underlying before it is moved into the member.
AppError::AppError(Kind kind, std::exception_ptr underlying)
    : std::runtime_error(describe(kind, underlying)), kind_(kind), underlying_(std::move(underlying)) {}

std::string AppError::message(const L10n& l10n) const {
    return l10n(key(kind_), l10n.error(underlying_));
}

}  // namespace roam::app
