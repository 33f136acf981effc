#pragma once

// Whether a record that an engine changed could still be exported and imported: it passes the
// archive checks and reads back from its stored form unchanged.

#include <gtest/gtest.h>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Rules/Save/SaveArchiveChecks.hpp"

namespace roam::test {

inline ::testing::AssertionResult careStaysValid(const CareState& care) {
    if (!SaveArchiveChecks::carePasses(care, SaveArchiveChecks::DayReader{}))
        return ::testing::AssertionFailure() << "the archive checks refuse the care record";
    if (CareState::fromJson(Json(care), JsonPath{}) != care)
        return ::testing::AssertionFailure() << "the care record reads back changed";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult journeyStaysValid(const JourneyState& journey) {
    if (!SaveArchiveChecks::journeyAndLettersPass(journey, SaveArchiveChecks::DayReader{}))
        return ::testing::AssertionFailure() << "the archive checks refuse the journey";
    try {
        if (JourneySave::decodeText(JourneySave::encodeText(journey)) != journey)
            return ::testing::AssertionFailure() << "the journey reads back changed";
    } catch (const std::exception& error) {
        return ::testing::AssertionFailure() << "the journey does not read back: " << error.what();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace roam::test
