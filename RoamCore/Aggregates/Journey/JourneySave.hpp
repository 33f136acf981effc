#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Support/FileText.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// The stored form of the journey: the JSON object of "journey.json". Writing never repairs and
// reading never guesses: a file either reads back as the whole journey or fails with a decoding
// error that names the key, and the save store decides what happens to the file.
namespace JourneySave {

inline constexpr std::string_view fileName = "journey.json";
inline constexpr std::int64_t currentVersion = JourneyState::currentVersion;

// Messages of the consistency checks made while reading, each raised as dataCorrupted on its key.
inline constexpr std::string_view fundMessage = "Fund and trip count must be nonnegative";  // travelFund
inline constexpr std::string_view legCostMessage = "Leg cost must be positive";             // legCost
inline constexpr std::string_view itineraryMessage = "Invalid outbound itinerary.";  // outboundSegments
inline constexpr std::string_view trainMessage = "Invalid train progress.";          // trainSpentTokens
inline constexpr std::string_view ticketMessage = "Invalid ride ticket.";            // rideBook
inline constexpr std::string_view rideMessage = "Invalid active ride.";              // currentRide
inline constexpr std::string_view strayMessage =
    "Forwarding date and reply date must be present together.";  // strayLetters, pendingStrayLetterClaim

// The stored object; an absent optional leaves its key out. Throws EncodingError when a double
// anywhere in the journey is not finite. The version is written as the record holds it.
Json encode(const JourneyState& journey);
// The same object written through a writer on `json`, so that the text form streams it.
void write(Json& json, const JourneyState& journey);
// The object as one line of JSON, the bytes of the file.
std::string encodeText(const JourneyState& journey);
// The same bytes handed to `take` in pieces as they are made (see streamJsonText).
void streamText(const JourneyState& journey, const std::function<void(std::string_view)>& take);

// Reads the whole record, checking each group of fields as soon as it is read, so the first
// broken rule is the one reported. Throws DecodingError; the version is not checked here.
JourneyState decode(const Json& json, const JsonPath& path = {});
// Parses and reads the bytes of a file; text that is not JSON fails as a DecodingError too.
// A long journey's letters are read on a few threads; the journey, or the failure, is the one reading
// them in order gives.
JourneyState decodeText(std::string_view bytes);
// The same from a file's text, handing back the pages of each run of letters once it is parsed, so a
// mapped file's text leaves memory while its journey fills it.
JourneyState decodeFile(const FileText& text);
// The same, on this thread alone.
JourneyState decodeInOrder(std::string_view bytes);

}  // namespace JourneySave

}  // namespace roam
