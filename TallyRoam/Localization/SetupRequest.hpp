#pragma once

// An error whose words tell the user what to set up (a tool that is not installed, say). A view shows
// its words in place of a general failure line, which would only say to try again:
//
//     class UsageError : public std::runtime_error, public LocalizedError, public SetupRequest { … };
//     if (asksForSetup(model.lastError())) line = l10n.error(model.lastError());

#include <exception>

namespace roam::app {

class SetupRequest {
  public:
    virtual ~SetupRequest() = default;
    // Whether this error, as it stands, asks for the setup; a kind of error may ask only in some cases.
    virtual bool asksForSetup() const = 0;
};

// Whether `error` is a SetupRequest that asks for its setup.
inline bool asksForSetup(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const SetupRequest& request) {
        return request.asksForSetup();
    } catch (...) {
    }
    return false;
}

}  // namespace roam::app
