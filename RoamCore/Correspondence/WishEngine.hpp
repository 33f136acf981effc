#pragma once

// The user's one wish: storing a written wish with what it was resolved into, and reading back
// what it currently asks for. Functions over the care record; nothing is kept here.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "RoamCore/Care/CareState.hpp"
#include "RoamCore/Correspondence/WishTarget.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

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

}  // namespace roam::WishEngine
