#pragma once

// The states the home and its room are shown in: the post office at each stage, the room with rain at
// the window, the day's souvenir memory after a trip, the pet in its nightcap late at night and the
// reading ritual open on one or several unread letters. Each is an edit of a fixture the caller already
// holds (or, for the night, of the home fixture), so the room's pictures share the home's pet and letters.
//
//     const std::optional<NightExample> night = Snapshots::nightcapExample(catalog, model.now(), name);
//     if (night) withSnapshotTime(model, night->at, [&] { ... });

#include <cstddef>
#include <optional>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/PostOfficeStage.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"

namespace roam::app::Snapshots {

// The home fixture at 23:30 of the day of `now`, after two scans of late work (10 tokens a minute
// before, 20 at the time) have put the week's nightcap on. None when the day has no 23:30.
struct NightExample {
    Instant at;
    FixturePair fixture;
};
std::optional<NightExample> nightcapExample(const CityCatalog& catalog, Instant now,
                                            const std::string& petName);

// The pet's record as the home looks at `stage`: `companionDays` companion days ("snapshot-0",
// "snapshot-1", …), every growth stage seen, and the first souvenir on the tea table where the stage
// and the pet's age allow it. The home shows the run's journey, whose pet has hatched and writes from
// the road: a stage the pet's own days are in keeps them, and no stage leaves it an egg of no days.
void stageCareEdit(CareState& care, PostOfficeStage stage, std::int64_t companionDays,
                   const CityCatalog& catalog);

// The day after a trip: the first owned item (else "raincoat") carried today and the first three
// souvenirs on the shelf.
void souvenirMemoryCareEdit(CareState& care);
// A homecoming, when there is one, two hours before `now`, and every letter answered with its first reply.
void souvenirMemoryJourneyEdit(JourneyState& journey, Instant now);

// An empty shelf and room, for the window to be the picture.
void rainCareEdit(CareState& care);
// At home, nothing left to unpack: no homecoming, every letter read and answered with its first reply.
void rainJourneyEdit(JourneyState& journey);

// Staying at the target for four hours with letter 3 unread, and with `multiple` every later letter too.
void ritualJourneyEdit(JourneyState& journey, bool multiple, Instant now);

}  // namespace roam::app::Snapshots
