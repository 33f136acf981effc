#pragma once

#include <exception>
#include <stdexcept>

namespace roam::app {

// A failed save operation, carrying the error underneath; the localisation words both together.
class AppError : public std::runtime_error {
  public:
    enum class Kind { save, restore, restart, backups };

    AppError(Kind kind, std::exception_ptr underlying);

    Kind kind() const { return kind_; }
    const std::exception_ptr& underlying() const { return underlying_; }

  private:
    Kind kind_;
    std::exception_ptr underlying_;
};

}  // namespace roam::app
