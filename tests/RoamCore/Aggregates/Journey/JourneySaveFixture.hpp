#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Support/Json.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam::test {

// A journey file holding only the keys a journey cannot do without.
constexpr std::string_view requiredOnlyJourney =
    R"({"version":9,"seed":7,"pet":"tabby","startDate":"2025-03-01","homeCityId":"shanghai",)"
    R"("homeCoordinate":{"lat":31.2304,"lon":121.4737},"phase":"home","phaseSince":762480000.0,)"
    R"("travelFund":0,"tripCount":0,"currentCityId":"shanghai","targetCityId":"kyoto","legCost":1000000,)"
    R"("legFrom":{"lat":31.2304,"lon":121.4737},"legTo":{"lat":35.0116,"lon":135.7681},"route":[],)"
    R"("openDate":"2025-03-01"})";

// An outbound journey with every key of the file present (a walk with a ride on it, a flight next).
inline std::string fullJourneyText() {
    return readFixture("tests/RoamCore/Engines/Journey/fixtures/journey-full.json");
}

inline Json fullJourney() {
    return parseJson(fullJourneyText());
}

// The decoding error of a journey object; a test failure when it reads.
inline DecodingError journeyDecodingError(const Json& json) {
    try {
        (void)JourneySave::decode(json);
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "the journey read: " << dumpJson(json).substr(0, 200);
    return DecodingError(DecodingError::Kind::dataCorrupted, std::string(), "the journey read");
}

}  // namespace roam::test
