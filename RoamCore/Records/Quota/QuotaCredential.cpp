#include "RoamCore/Records/Quota/QuotaCredential.hpp"

#include <ostream>

#include "RoamCore/Records/Quota/QuotaProviderError.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

constexpr std::string_view redacted = "QuotaCredential(redacted)";

// White_Space is the space and line separators (Zs, Zl, Zp) with U+0009…U+000D and U+0085; the tab
// is also a control character, so one class covers everything a token may not hold.
const text::Regex& tokenRefusal() {
    static const text::Regex pattern(R"([\p{White_Space}\p{Cc}\p{Cf}])");
    return pattern;
}

const text::Regex& accountRefusal() {
    static const text::Regex pattern(R"([\p{Cc}\p{Cf}])");
    return pattern;
}

// Bytes that are not UTF-8 would reach the search as U+FFFD and pass; they are no login either.
bool holdsAny(const text::Regex& refusal, std::string_view value) {
    return !text::isValidUtf8(value) || refusal.search(value);
}

}  // namespace

std::string_view description(const QuotaCredential&) {
    return redacted;
}

std::ostream& operator<<(std::ostream& out, const QuotaCredential& credential) {
    return out << description(credential);
}

void validateForRequest(const QuotaCredential& credential) {
    if (credential.accessToken.empty() || holdsAny(tokenRefusal(), credential.accessToken))
        throw QuotaProviderError::missingLogin();
    if (credential.accountID && !credential.accountID->empty() &&
        holdsAny(accountRefusal(), *credential.accountID))
        throw QuotaProviderError::missingLogin();
}

}  // namespace roam
