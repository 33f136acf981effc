#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "RoamCore/Records/Quota/QuotaCredential.hpp"
#include "RoamCore/Records/Quota/QuotaHTTPRequest.hpp"
#include "RoamCore/Records/Quota/QuotaLinkMethod.hpp"
#include "RoamCore/Records/Quota/QuotaReading.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

// A provider whose plan quota is read over HTTPS. One fetch is request(credential), the transport's
// send, and for a status-200 answer parse(body, readAt). Providers hold no state, so one value may
// serve any number of fetches on any thread; nothing here touches the network.
//
//     const CodexQuota codex;
//     QuotaHTTPRequest request = codex.request(credential);   // missingLogin: nothing to send
//     QuotaHTTPResponse answer = transport.send(request);
//     if (answer.statusCode == 200) reading = codex.parse(answer.data, now);
class QuotaProvider {
  public:
    // Larger answers are refused unread: a usage answer is a few hundred bytes.
    static constexpr std::size_t maximumAnswerBytes = 1 << 20;

    virtual ~QuotaProvider() = default;

    // A stable lower-case name, also the providerID of its readings.
    virtual std::string_view id() const = 0;
    virtual std::string_view displayName() const = 0;
    virtual std::span<const QuotaLinkMethod> linkMethods() const = 0;

    // The complete request for the credential's account. Validates the credential first and lets
    // its QuotaProviderError::missingLogin through.
    virtual QuotaHTTPRequest request(const QuotaCredential& credential) const = 0;

    // The reading of a status-200 body, stamped with readAt. Throws QuotaProviderError::
    // invalidResponse for anything that does not give at least one window; never a partial reading.
    virtual QuotaReading parse(std::string_view body, Instant readAt) const = 0;

  protected:
    QuotaProvider() = default;
    QuotaProvider(const QuotaProvider&) = default;
    QuotaProvider& operator=(const QuotaProvider&) = default;
};

}  // namespace roam
