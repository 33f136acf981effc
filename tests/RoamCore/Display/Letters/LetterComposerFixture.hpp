#pragma once

#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/LetterText.hpp"

namespace roam::test {

// A small world for composing letters: Lyon, Geneva and Turin with their countries, one friend, one
// bag item and one train, so letters read with real names.
CityCatalog composerCatalog(PetCatalog pets = PetCatalog());
// A journey whose day 2026-05-04 took the pet aboard the train of the catalog.
JourneyState composerJourney(std::vector<Letter> letters);
// A letter of a kind with the facts every letter carries.
Letter composerLetter(std::int64_t id, Letter::Kind kind, std::string cityId = "q495");
// The composed letter as plain text, the form golden files hold.
std::string render(const LetterText& text);

}  // namespace roam::test
