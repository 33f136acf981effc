#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Dotted application versions ("1.4.0"), compared number by number, so 1.10 comes after 1.9 and 1.2
// equals 1.2.0.
namespace roam::AppVersion {

// Whether `version` is the same as or later than `minimum`; a missing position counts as 0.
bool isAtLeast(std::string_view version, std::string_view minimum);

// The numbers between the full stops; empty parts are dropped, and a part that is not a decimal
// integer (an optional sign, then digits, within 64 bits) counts as 0.
std::vector<std::int64_t> components(std::string_view version);

}  // namespace roam::AppVersion
