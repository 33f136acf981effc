#pragma once

#include "RoamCore/Records/Quota/QuotaHTTPRequest.hpp"
#include "RoamCore/Records/Quota/QuotaHTTPResponse.hpp"

namespace roam {

// Sends a provider's request and returns whatever HTTP answer came back. The application's HTTPS
// client stands behind it (only the two usage endpoints, no redirects, no cookies); tests use a
// fake. send blocks, so the caller runs it off the main thread; a refused URL or an answer that is
// not HTTP throws QuotaProviderError::invalidResponse, a network failure the client's own error.
class QuotaTransport {
  public:
    virtual ~QuotaTransport() = default;
    virtual QuotaHTTPResponse send(const QuotaHTTPRequest& request) = 0;

  protected:
    QuotaTransport() = default;
    QuotaTransport(const QuotaTransport&) = default;
    QuotaTransport& operator=(const QuotaTransport&) = default;
};

}  // namespace roam
