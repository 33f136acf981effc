#pragma once

#include <stdexcept>
#include <string_view>

namespace roam {

// Why a provider, the credential reader or the transport could not give a quota answer. It carries
// no payload and no text from the answer or the credential: what() is the kind's name, and the
// words the user sees come from the localised texts of the matching QuotaUnavailable.
class QuotaProviderError : public std::runtime_error {
  public:
    enum class Kind { invalidResponse, missingLogin };

    static QuotaProviderError invalidResponse() { return QuotaProviderError(Kind::invalidResponse); }
    static QuotaProviderError missingLogin() { return QuotaProviderError(Kind::missingLogin); }

    Kind kind() const { return kind_; }
    bool operator==(const QuotaProviderError& other) const { return kind_ == other.kind_; }

  private:
    explicit QuotaProviderError(Kind kind);
    Kind kind_;
};

// "invalidResponse" or "missingLogin".
std::string_view kindName(QuotaProviderError::Kind kind);

}  // namespace roam
