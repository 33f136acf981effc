#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace roam {

// Which of a friend's notes shows on a day.
namespace FriendRules {

// An index below `count` (at least 1) fixed for one seed, friend and day; it moves on by one each
// calendar day from a start the seed and the friend id fix. `date` is a valid day key.
std::size_t noteIndex(std::uint32_t seed, std::string_view friendId, std::string_view date,
                      std::size_t count);

}  // namespace FriendRules

}  // namespace roam
