#pragma once

// The journey tab's two status lines: where the pet is or goes, then the distance, the time left or the
// next destination, with the fraction of the way done while it travels. Computed afresh on every redraw.
//
//     const JourneyStatusDisplay status = journeyStatus(journey, model.now(), catalog, l10n);
//     title->setText(status.title);  if (status.progress) bar->setProgress(*status.progress);

#include <optional>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::app {

struct JourneyStatusDisplay {
    std::string title;
    std::string detail;
    std::optional<double> progress;  // only while outbound or returning
    bool operator==(const JourneyStatusDisplay&) const = default;
};

JourneyStatusDisplay journeyStatus(const JourneyState& journey, Instant now, const CityCatalog& catalog,
                                   const LetterLocalization& l10n);

// Whole minutes from `now` until `since` + `span` seconds, truncated, never below 0.
std::int64_t minutesLeft(Instant since, double span, Instant now);

}  // namespace roam::app
