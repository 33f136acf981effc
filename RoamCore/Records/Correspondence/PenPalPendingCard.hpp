#pragma once

#include <string>

#include "RoamCore/Records/Correspondence/PenPalCategory.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

// The one outgoing pen-pal card that waits for the hub's answer.
struct PenPalPendingCard {
    // Whom the card goes to. Stored as {"letter": {"_0": UUID}} (or "passage", "relationship").
    struct Target {
        enum class Case {
            letter,        // a stray letter's hub id: the card starts a relationship with its sender
            passage,       // a transit passage: the card invites the pet met on it
            relationship,  // a running relationship: the card is a reply
        };

        Case kind = Case::relationship;
        Uuid id;

        static Target letter(Uuid id) { return {Case::letter, id}; }
        static Target passage(Uuid id) { return {Case::passage, id}; }
        static Target relationship(Uuid id) { return {Case::relationship, id}; }

        // Fails with "Invalid number of keys found, expected one." unless the object holds exactly
        // one key and it is a case name.
        static Target fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Target&) const = default;
    };

    Uuid id;  // the client's id of the card, fresh when it is queued
    Target target;
    PenPalCategory category = PenPalCategory::greeting;
    std::string cityId;              // where the pet was when the card was written
    EncounterAppearance appearance;  // the user's pet as the pen pal sees it

    static PenPalPendingCard fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PenPalPendingCard&) const = default;
};

void to_json(Json& json, const PenPalPendingCard::Target& target);
void to_json(Json& json, const PenPalPendingCard& card);

}  // namespace roam
