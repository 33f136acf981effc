#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "TallyRoam/Localization/LocalizedError.hpp"

namespace roam::app {

// A failed save operation, carrying the error underneath; the localisation words both together.
class AppError : public std::runtime_error, public LocalizedError {
  public:
    enum class Kind { save, restore, restart, backups };

    AppError(Kind kind, std::exception_ptr underlying);

    Kind kind() const { return kind_; }
    const std::exception_ptr& underlying() const { return underlying_; }
    std::string message(const L10n& l10n) const override;

  private:
    Kind kind_;
    std::exception_ptr underlying_;
};

}  // namespace roam::app
