/*
 * Hands the save store the journey record's functions for reading and writing, as text or as a
 * file, so the store needs no knowledge of the record.
 */
#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"

namespace roam {

JourneyCodec JourneySave::codec() {
    return JourneyCodec{
        [](std::string_view bytes) { return decodeText(bytes); },
        [](const JourneyState& journey) { return encodeText(journey); },
        {},
        [](const JourneyState& journey, const std::function<void(std::string_view)>& write) {
            streamText(journey, write);
        },
        [](const FileText& text) { return decodeFile(text); },
    };
}

}  // namespace roam
