#pragma once

#include <cstdint>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Letters/TransitLetterNotes.hpp"
#include "RoamCore/Records/Letters/TravelWritingContent.hpp"
#include "RoamCore/Records/World/City.hpp"

namespace roam {

class CityCatalog;

// The travel notes of a letter written on the move, drawn from the travel-writing content.
namespace TravelWriting {

struct TransitNotesInput {
    const Letter& letter;
    const City& target;
    std::uint32_t seed = 0;
    const CityCatalog& catalog;  // the letter's pet's quirks; none for a pet it does not define
    // The notes of earlier letters, whose lines are not repeated while fresh ones remain.
    const std::vector<TransitLetterNotes>& previous;
    // Where and when the pet moved on the letter's day, whose skies a line's light needs.
    std::vector<SkyPlace> skies = {};
    // The first moment of the trip the letter tells after its notes (its story of the trip under way, or
    // the ride's line): the notes tell only moments that may come before it.
    std::optional<TravelMoment> nextMoment = std::nullopt;
    // The letter's story or ride line says it is night: the notes do not say it again.
    bool nightTold = false;
    // A train carried the pet that day: only then are platforms and stations of the railway told.
    bool railwayRide = false;
};

TransitLetterNotes transitNotes(const TravelWritingContent& content, const TransitNotesInput& input);

}  // namespace TravelWriting

}  // namespace roam
