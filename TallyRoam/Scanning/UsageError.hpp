#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "TallyRoam/Localization/LocalizedError.hpp"
#include "TallyRoam/Localization/SetupRequest.hpp"

namespace roam::app {

// Why the usage tool gave no report. The words shown to the user come from the localisation
// ("error.exitStatus", "error.missingBinary", "error.timedOut"); what() is an English line for logs.
class UsageError : public std::runtime_error, public LocalizedError, public SetupRequest {
  public:
    enum class Kind { failed, missingBinary, timedOut, refusedDays };

    // The tool ended with a non-zero status (-1: it could not be started by the in-memory runner).
    static UsageError failed(std::int32_t status);
    // No tool was found, or the file found is not executable.
    static UsageError missingBinary();
    // The tool was stopped for running too long, or ended with status 15.
    static UsageError timedOut();
    // The report held days that are no usage (more than anyone can use, or dated when no coding
    // assistant was about, or ahead of the clock); the other days were read.
    static UsageError refusedDays(std::size_t count, std::string firstDate);

    Kind kind() const { return kind_; }
    std::optional<std::int32_t> status() const { return status_; }  // failed: exit status; refusedDays: count
    std::string message(const L10n& l10n) const override;
    bool asksForSetup() const override { return kind_ == Kind::missingBinary; }  // install the tool

    bool operator==(const UsageError& other) const {
        return kind_ == other.kind_ && status_ == other.status_ && firstDate_ == other.firstDate_;
    }

  private:
    UsageError(Kind kind, std::optional<std::int32_t> status, std::string firstDate = {});
    Kind kind_;
    std::optional<std::int32_t> status_;  // failed: the exit status; refusedDays: how many days
    std::string firstDate_;               // refusedDays: the first of them, as reported
};

}  // namespace roam::app
