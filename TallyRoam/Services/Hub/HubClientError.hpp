#pragma once

#include <stdexcept>

namespace roam::app {

// The failure of a hub operation. The transport's own failures (HttpError: time-out, no connection,
// TLS, a refused redirect, an answer past its byte cap), the cancellation of the calling task and the
// device key's failures pass through unchanged beside it.
class HubClientError : public std::runtime_error {
  public:
    enum class Kind {
        httpStatus,       // the hub answered outside 200 to 299; status() holds the code
        disabled,         // no hub, the caller's switch is off, or the hub turned the feature off
        invalidRequest,   // the URL cannot be formed, or an identifier handed in is not acceptable
        invalidResponse,  // the answer is not acceptable: unreadable, another schema, mismatched ids
        wishUnavailable,  // the wish resolution answered from a source that is not accepted
    };

    explicit HubClientError(Kind kind, long status = 0);
    static HubClientError httpStatusError(long status) { return HubClientError(Kind::httpStatus, status); }

    Kind kind() const { return kind_; }
    long status() const { return status_; }
    bool operator==(const HubClientError& other) const {
        return kind_ == other.kind_ && (kind_ != Kind::httpStatus || status_ == other.status_);
    }

  private:
    Kind kind_;
    long status_;
};

}  // namespace roam::app
