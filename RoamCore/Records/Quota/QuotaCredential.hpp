#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace roam {

// What a provider needs to ask for one account's quota: the bearer token that the provider's own
// command-line tool stored on this computer, and for the Codex provider the account next to it.
// Its text form is always "QuotaCredential(redacted)", so printing or logging one never shows the
// token or the account.
struct QuotaCredential {
    std::string accessToken;
    std::optional<std::string> accountID;  // absent for the Claude provider
};

// "QuotaCredential(redacted)", whatever the credential holds.
std::string_view description(const QuotaCredential& credential);
std::ostream& operator<<(std::ostream& out, const QuotaCredential& credential);

// Throws QuotaProviderError::missingLogin when the token is empty or holds white space, a line
// break, a control or a format character, or when the account holds a control or format character
// (a space in an account is fine). Nothing is trimmed: the credential is sent exactly as stored, so
// a token that would need trimming is not a usable login.
void validateForRequest(const QuotaCredential& credential);

}  // namespace roam
