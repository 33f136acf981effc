#pragma once

// A model of the application over a real data folder holding a journey that has travelled for some
// days (driven by the scan's own day step, with usage every day), its pet record, a clock the test
// moves by hand, and a restart that reads both files back into a fresh model.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app::testsupport {

// The travelled journey and pet as an earlier run left them, made once: `days` days from 2026-03-01
// with usage every day, the last step on the evening of the last day.
struct Travelled {
    JourneyState journey;
    CareState care;
};
const Travelled& travelled(int days);

// The evening of a day of March 2026, 21:00 UTC.
Instant marchEvening(int day);

struct FlowWorld {
    explicit FlowWorld(int days = 12);

    // Ends this model and opens a new one over the same folder, as the next launch does.
    void restart();
    // The first letter delivered by now that matches, none when there is none.
    std::optional<Letter> firstLetter(const std::function<bool(const Letter&)>& matching) const;
    // Reads the newest unread travel letter on the evening of each of these days of March, so that each
    // counts as a day together (four in a week earn a box). Leaves the clock on the last evening.
    void readOnEvenings(int firstDay, int lastDay);
    // Reads the letter through the flow and waits for its save: what the flow said at once when it
    // wrote nothing, else what the write came to.
    FlowOutcome read(std::int64_t letterId, bool opened = true);
    // Makes the journey file, or the pet's record, unwritable: the next save that changes it fails. A save
    // writes only the files whose content changed, so a test breaks the file its change goes to.
    void breakJourneyFile() { breakFile("journey.json"); }
    void breakCareFile() { breakFile("care.json"); }
    void breakFile(const std::string& name);

    ScopedEnvironment timeZone{"TZ", "UTC"};
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
    Instant time;
    AppModel::Clock clock = [this] { return time; };
    std::unique_ptr<AppModel> model;
    std::unique_ptr<BondFlows> bond;
    std::unique_ptr<LetterFlows> letters;
};

}  // namespace roam::app::testsupport
