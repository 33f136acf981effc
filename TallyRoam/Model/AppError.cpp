#include "TallyRoam/Model/AppError.hpp"

#include <string>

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
    try {
        if (underlying)
            std::rethrow_exception(underlying);
    } catch (const std::exception& error) {
        line += std::string(": ") + error.what();
    } catch (...) {
    }
    return line;
}

}  // namespace

AppError::AppError(Kind kind, std::exception_ptr underlying)
    : std::runtime_error(describe(kind, underlying)), kind_(kind), underlying_(std::move(underlying)) {}

}  // namespace roam::app
