#pragma once

// What the mail tab lists and shows, computed from the journey alone so tests need no window.
//
//     const auto listed = listedLetters(*model.state(), model.mailFilter(), model.now());
//     const auto shown = selectedLetter(listed, model.selectedLetterID(), readingCard);

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

// The mailbox's letters delivered by `now` that the filter includes, newest delivery first; among equal
// delivery times the higher id first.
std::vector<Letter> listedLetters(const JourneyState& journey, MailFilter filter, Instant now);

// The letter the reading pane shows: the listed letter with the requested id, else the kept stray
// letter (`readingCard`) when it has that id, else the newest listed one; none for an empty list.
std::optional<Letter> selectedLetter(const std::vector<Letter>& listed,
                                     std::optional<std::int64_t> requestedID,
                                     const std::optional<Letter>& readingCard);

// What the mail tab says when the filter lists no letter.
std::string_view emptyKey(MailFilter filter);

}  // namespace roam::app
