#pragma once

#include "RoamCore/Records/Quota/QuotaProvider.hpp"

namespace roam {

// The plan quota of the Claude coding tool's provider: up to four windows (five hours, seven days,
// and seven days of the Sonnet and of the Opus models), each as a used percentage.
class ClaudeQuota final : public QuotaProvider {
  public:
    static constexpr QuotaEndpoint endpoint{"https", "api.anthropic.com", "/api/oauth/usage"};

    std::string_view id() const override { return "claude"; }
    std::string_view displayName() const override { return "Claude"; }
    std::span<const QuotaLinkMethod> linkMethods() const override;

    // GET with Accept, "Authorization: Bearer <token>" and the OAuth beta header; the account is
    // not used.
    QuotaHTTPRequest request(const QuotaCredential& credential) const override;
    // Windows in the order session, weekly, weeklySonnet, weeklyOpus, whatever the key order.
    QuotaReading parse(std::string_view body, Instant readAt) const override;
};

}  // namespace roam
