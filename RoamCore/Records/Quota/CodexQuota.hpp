#pragma once

#include "RoamCore/Records/Quota/QuotaProvider.hpp"

namespace roam {

// The plan quota of the Codex coding tool's provider: a primary and a secondary window, each a used
// percentage with its length in seconds, classified by that length.
class CodexQuota final : public QuotaProvider {
  public:
    static constexpr QuotaEndpoint endpoint{"https", "chatgpt.com", "/backend-api/wham/usage"};

    std::string_view id() const override { return "codex"; }
    std::string_view displayName() const override { return "Codex"; }
    std::span<const QuotaLinkMethod> linkMethods() const override;

    // GET with Accept, "Authorization: Bearer <token>" and, when the credential has a non-empty
    // account, "ChatGPT-Account-Id" carrying it unchanged.
    QuotaHTTPRequest request(const QuotaCredential& credential) const override;
    // The primary window first (session unless its length says otherwise), then the secondary one
    // (weekly unless its length says otherwise); both may end up with the same kind.
    QuotaReading parse(std::string_view body, Instant readAt) const override;
};

}  // namespace roam
