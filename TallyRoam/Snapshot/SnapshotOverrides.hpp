#pragma once

// A fixture in place on the snapshot model for one render, and the model's own values put back
// afterwards: a journey, a pet's record, the clock or the usage state. Each passes through the model's
// ordinary setters, so the views drawn inside see the fixture exactly as they would see real state.
// They nest (the pet's record outside, the journey inside) and restore in the reverse order.
//
//     withSnapshotCare(model, [&](CareState& care) { care = fixture.care; }, [&] {
//         withSnapshotState(model, [&](JourneyState& journey) { journey = fixture.journey; }, [&] {
//             render(...);
//         });
//     });
//
// Only snapshot mode calls them: on any other model they are a programming error and stop the program.

#include <functional>
#include <optional>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"

namespace roam::app {

class AppModel;

// Without a journey the edit is not called and the render still runs.
void withSnapshotState(AppModel& model, const std::function<void(JourneyState&)>& update,
                       const std::function<void()>& render);
void withSnapshotCare(AppModel& model, const std::function<void(CareState&)>& update,
                      const std::function<void()>& render);
void withSnapshotTime(AppModel& model, Instant at, const std::function<void()>& render);
// `failed`: the usage tool was not found. Any other state: no usage at all, with a fresh journey from
// "shanghai" when the model has a catalog (its own journey otherwise).
void withSnapshotUsage(AppModel& model, UsageDisplayState state, const std::function<void()>& render);
// Encounters count as offered by the hub while the action runs; outside snapshot mode it only runs it.
void withSnapshotEncountersAvailable(AppModel& model, const std::function<void()>& action);

// `journey` as the day's scans would have left it: `today`'s usage stepped on top of the fixture's days
// with the model's clock, catalog and wish. Without a day's usage or a catalog, or when the step
// refuses the journey, it stays as it was.
void syncWithToday(const AppModel& model, const std::optional<DayUsage>& today, JourneyState& journey);

}  // namespace roam::app
