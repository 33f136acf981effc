#pragma once

// The user's one wish: resolving a written wish into tags and places (remotely within a time-out,
// else by local keywords), storing it with what it was resolved into, reading back what it asks
// for, and finding the arrival that fulfils it. Functions over values; nothing is kept here.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Correspondence/WishFulfillment.hpp"
#include "RoamCore/Records/Correspondence/WishResolveOutput.hpp"
#include "RoamCore/Records/Correspondence/WishTarget.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Language.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::WishEngine {

// The longest wish, in user-perceived characters.
inline constexpr std::size_t characterLimit = 40;
// The resolver generation written into every new resolution.
inline constexpr std::int64_t resolverVersion = 3;

// What the stored wish asks for: empty without a wish, without its resolution, or once fulfilled.
WishTarget target(const CareState& care);
std::set<std::string> tags(const CareState& care);
// A stored wish whose resolution found no tag and no place (fulfilled or not).
bool isUnmatched(const CareState& care);

// Stores the wish text with its resolved tags and places, written at `at`. Writing the stored text
// again keeps its resolution and letter links; writing the empty text clears the wish. False, with
// nothing stored, for a text over the character limit.
bool write(std::string_view text, const std::set<std::string>& tags, const std::set<std::string>& cityIds,
           const std::set<std::string>& countryCodes, const std::set<std::string>& continents, Instant at,
           CareState& care, const Calendar& calendar);
// The same with the target's sets (its writtenAt is ignored).
bool write(std::string_view text, const WishTarget& target, Instant at, CareState& care,
           const Calendar& calendar);

// ---- fulfilment

// The first of the day's arrivals (city ids in arrival order) that the open wish matches, as the
// catalog's own id; nothing without an open wish or a matching arrival.
std::optional<WishFulfillment> fulfillment(const std::vector<std::string>& arrivals, const CareState& care,
                                           const CityCatalog& catalog);

// ---- resolution

// The remote resolver: given the text, its language and the allowed tags, the resolver's answer.
// It throws when it fails, and should give up once `stop` is requested.
using RemoteResolver =
    std::function<WishResolveOutput(std::string_view text, Language language,
                                    const std::vector<std::string>& allowedTags, std::stop_token stop)>;

struct ResolveInput {
    std::string_view text;
    Language language = Language::en;
    const CityCatalog& catalog;
    const RemoteResolver* resolver = nullptr;  // none: local matching only
    std::chrono::steady_clock::duration timeout = std::chrono::seconds(10);
    std::stop_token cancel = {};  // a request ends the wait at once with the local answer
};

// The wish's tags and places. A remote answer naming places is taken as it is; a missing, late,
// failed or placeless one falls back to the local matching, which finds nothing in a negated wish
// ("I don't want to visit Paris"). Blocks the calling thread until the race ends; never fails.
// The target's writtenAt is absent.
WishTarget resolve(const ResolveInput& input);

// The local reading of a wish: the places the catalog finds named in the text and the narrowing
// rules that fire, with `tags` added to the rules' tags. The rules' cities count only when the text
// names no place itself.
WishTarget localTarget(std::string_view text, const std::set<std::string>& tags, const CityCatalog& catalog);

// Whether the text, composed for compatibility, says the user does not want something
// (不想, 别去, 避免, no, not, avoid, never, don't), which keeps local matching from naming places.
bool isNegated(std::string_view text);

// Gives local places to a stored open wish without any that an earlier resolver generation
// resolved, unless it is negated or already fulfilled in a letter. True when the resolution changed.
bool upgradeLegacy(CareState& care, const std::vector<Letter>& letters, const CityCatalog& catalog);

}  // namespace roam::WishEngine
