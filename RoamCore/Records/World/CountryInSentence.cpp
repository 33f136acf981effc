/*
 * Puts "the" before a country name found by exact, case-sensitive match in a fixed list or ending
 * in " Islands".
 */
#include "RoamCore/Records/World/CountryInSentence.hpp"

#include <set>

namespace roam {

std::string englishCountryInSentence(const std::string& name) {
    static const std::set<std::string> withThe{
        "Bahamas",        "Comoros",         "Gambia",          "Maldives",          "Netherlands",
        "Philippines",    "Seychelles",      "United Kingdom",  "United States",     "United Arab Emirates",
        "Czech Republic", "Dominican Republic", "Central African Republic"};
    // The suffix is 8 characters long, so something must stand before it.
    const bool islands = name.size() > 8 && name.ends_with(" Islands");
    return withThe.contains(name) || islands ? "the " + name : name;
}

}  // namespace roam
