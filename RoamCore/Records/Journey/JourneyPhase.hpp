#pragma once

#include "RoamCore/Support/Json.hpp"

namespace roam {

// Where the journey stands; the pet counts as home in "home" and "pending".
enum class JourneyPhase { home, pending, outbound, staying, returning };

constexpr auto enumTexts(JourneyPhase) {
    using P = JourneyPhase;
    return enumTextTable<P>("JourneyState.Phase", {{P::home, "home"},
                                                   {P::pending, "pending"},
                                                   {P::outbound, "outbound"},
                                                   {P::staying, "staying"},
                                                   {P::returning, "returning"}});
}

}  // namespace roam
