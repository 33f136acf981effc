#pragma once

// An application error that knows the words it is shown with. The localisation sits below every room
// that raises errors, so it cannot know their types; L10n::error asks the error instead:
//
//     class UsageError : public std::runtime_error, public LocalizedError {
//         std::string message(const L10n& l10n) const override { return l10n("error.timedOut"); }
//     };

#include <string>

namespace roam::app {

class L10n;

class LocalizedError {
  public:
    virtual ~LocalizedError() = default;

    // The message shown to the user, in l10n's language.
    virtual std::string message(const L10n& l10n) const = 0;
};

}  // namespace roam::app
