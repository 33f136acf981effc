#pragma once

// The postcards of meetings snapshot mode shows: a meeting with another user's pet at a city's landmark,
// and four meetings with couriers made from the loaded pets instead of the hub's. Built from the real
// records over a fresh journey from "shanghai" with seed 7; the same catalog and time give the same
// letters. A letter needs content the shipped packs hold but another pack may lack; then the builder
// names what is missing, and the surfaces that would show the letter are left out.
//
//     const BuiltLetters couriers = Snapshots::courierExamples(catalog, model.now());
//     if (couriers.letters.empty())
//         std::fprintf(stderr, "Courier snapshots skipped: %s\n", couriers.missing.c_str());

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Road/FriendContent.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::app::Snapshots {

struct BuiltLetter {
    std::optional<Letter> letter;
    std::string missing;  // what the content lacks for it; empty when the letter was built
};

struct BuiltLetters {
    std::vector<Letter> letters;  // empty when something is missing
    std::string missing;
};

// The postcard of a meeting at `cityID`'s landmark (its first "landmark" fact) with a juvenile "snail", or
// with a "future-messenger" the system does not know when `unknownPartner`; the own pet is a teen
// "pigeon". It says the first postcard line and its scene carries the first and the third, over the
// city's painted backdrop. Its id is the one a journey's first encounter postcard takes.
BuiltLetter encounterExample(const CityCatalog& catalog, Instant now, bool unknownPartner,
                             const std::string& cityID);

// The friends in ascending id order, equal ids in content order: whose words the courier sets borrow
// does not depend on how the content lists them.
std::vector<const FriendContent::Entry*> friendsByID(const FriendContent& friends);

// Four courier postcards, each the "quanzhou" encounter postcard moved to its own city and met by a
// courier made from a pet of the catalog:
//   0 "suitcase" in "quanzhou", common, no set
//   1 "letter" in "tokyo", epic, number 2 of 12 of "fixture-epic"
//   2 "snail" in "london", epic, number 7 of 12 of "fixture-epic"
//   3 "letter" in "quanzhou", rare, number 1 of 12 of "fixture-rare"
// The epic set is named after the first mail route and themed with the first friend's introduction, the
// rare set after that route's first chapter with the second friend's. Letter ids count down from the
// encounter postcard's, as the postcards of one day's meetings do; each says the courier line of its
// index when the content has courier lines, and nothing otherwise.
BuiltLetters courierExamples(const CityCatalog& catalog, Instant now);

}  // namespace roam::app::Snapshots
