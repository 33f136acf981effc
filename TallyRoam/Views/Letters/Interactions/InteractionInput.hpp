#pragma once

// What a letter's enclosure is drawn from and how it ends: the letter, its interaction, the journey
// (none without one), the catalog, and the call that asks the model to complete it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/LetterInteraction.hpp"

namespace roam::app {

// Asks the model to complete the letter's interaction, with the choice kept (snapshots only).
using CompleteInteraction = std::function<void(std::optional<std::int64_t> choice)>;

struct LetterInteractionInput {
    Letter letter;
    LetterInteraction interaction;
    // The model's own journey, shared: it never changes in place, and a long one is costly to copy.
    std::shared_ptr<const JourneyState> journey;
    CityCatalog catalog;
    CompleteInteraction complete;
};

}  // namespace roam::app
