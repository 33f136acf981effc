#pragma once

#include <array>

namespace roam {

// The ways a quota source can be linked. Both providers list localLogin alone: they read the login
// that the provider's own tool already stored here. The other two are declared for later and
// nothing acts on them.
enum class QuotaLinkMethod { localLogin, apiKey, webAuthorization };

// What both providers declare.
inline constexpr std::array<QuotaLinkMethod, 1> localLoginOnly{QuotaLinkMethod::localLogin};

}  // namespace roam
