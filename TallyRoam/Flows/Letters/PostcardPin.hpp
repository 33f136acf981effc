#pragma once

// Pinning a letter to the postcard widget, so the widget shows it every day while it has a picture.
// A letter can be pinned when the widget could draw it (an encounter picture, a route courier's
// picture or the letter's own photo) and the process may write the widget's folder; the pinned letter
// can always be unpinned. One pin at most: pinning another letter moves the pin. The pin lives in the
// journey save, and the save refreshes both widgets.
//
//     if (canPinPostcard(model, letter)) togglePinnedPostcard(model, letter.id);

#include <cstdint>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "TallyRoam/Flows/Widget/WidgetWriter.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

// Whether the letter may be pinned or unpinned; false for every letter while the data folder is
// overridden or the widget's folder is unavailable.
bool canPinPostcard(const AppModel& model, const Letter& letter, const WidgetWriter::Options& folders = {});

// Pins the letter, or unpins it when it is the pinned one, and saves. Nothing while the saves are
// locked, during the first run, without a journey, for a letter not delivered by the model's clock, or
// for one that may not be pinned. True when the pin moved.
bool togglePinnedPostcard(AppModel& model, std::int64_t letterId, const WidgetWriter::Options& folders = {});

}  // namespace roam::app
