/*
 * Lets tests write a letter's interaction with designated initializers and hand it over wherever a
 * LetterInteraction is expected.
 */
#pragma once

// A letter's interaction written by name in tests, every field but the kind optional.

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Records/Letters/LetterInteraction.hpp"

namespace roam::app::interactionfixture {

// Designated initializers must follow the order of declaration, so moving a field breaks the tests
// that name it.
struct Enclosure {
    LetterInteraction::Kind kind = LetterInteraction::Kind::stamp;
    std::string cityId = "shanghai";
    std::optional<LetterInteraction::Scene> scene = {};
    std::optional<LocalizedText> texts = {};
    std::optional<bool> completed = {};
    std::optional<std::int64_t> choice = {};

    // Deliberately implicit, so that an Enclosure fits straight into a function argument or a
    // table row.
    operator LetterInteraction() const {
        LetterInteraction interaction;
        interaction.kind = kind;
        interaction.cityId = cityId;
        interaction.scene = scene;
        interaction.texts = texts;
        interaction.completed = completed;
        interaction.choice = choice;
        return interaction;
    }
};

}  // namespace roam::app::interactionfixture
