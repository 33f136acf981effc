#pragma once

// The journey simulation with the pet's mail on top, as the application runs it every day: the day's
// scans (`sync`), the first opening of the main window on some days, the mail workflow after the scans
// (with weekly letters), letters read and now and then answered, the workflow's late tick, the boxes
// the reading earned opened soon after and now and then the item the pet carries next chosen, then
// both saves through the save store and a reload from disk. Drawn from the simulation's seed, so a run is
// repeatable byte for byte. Used by the simulation tests, the mail benchmarks and the letter-reading tool;
// the pure fixture that snapshot mode may build mail from too.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Support/Language.hpp"

namespace roam::fixtures {

struct MailSimulationOptions {
    SimulationOptions journey;
    bool replies = true;               // answer some letters (a user action outside the daily step)
    bool saves = true;                 // save both records and read them back every day
    std::filesystem::path saveFolder;  // required with saves

    // `days` days of the default simulation that neither save nor read back: for a run that only wants
    // the letters and the pet's record it ends with.
    static MailSimulationOptions inMemory(int days) {
        MailSimulationOptions options;
        options.journey.days = days;
        options.saves = false;
        return options;
    }
};

// The same store the application builds over a save folder, for the bundled catalog.
std::unique_ptr<SaveStore> makeSaveStore(const std::filesystem::path& folder, const CityCatalog& catalog);

// The care record as its save file holds it.
std::string careText(const CareState& care);

// The moment of a day's last mail step, the tick late in the evening after the reading.
Instant mailStepTime(const std::string& day, const Calendar& calendar);

struct ComposedInput {
    const JourneyState& journey;  // the journey the letter belongs to
    std::string_view petName;
    const CityCatalog& catalog;
};

// A letter as the pet's reader sees it in the localisation's language, through the letter composer: the
// title, the lead, the body, the signature and the itinerary, one after another with a blank line
// between them.
std::string composedText(const Letter& letter, const ComposedInput& input, const LetterLocalization& l10n);

// The place and text of the first placeholder a composed text still holds: a brace (an unfilled slot
// "{city}" or a stray brace) or a format mark of the tables ("%@", "%1$@", "%d"). None when the text is
// clean.
std::optional<std::string> unfilledSlot(std::string_view text);

// What the reader may give the pet to carry next: the owned bag items in library order, then the gifts
// it holds whose letters have been delivered by `now`, as the application offers them.
std::vector<std::string> carryableItems(const JourneyState& journey, const CareState& care, Instant now,
                                        const ItemLibrary& library);

class MailSimulation {
  public:
    using DayHook = std::function<void(MailSimulation&, const std::string& day)>;

    MailSimulation(const CityCatalog& catalog, MailSimulationOptions options);

    // Every day: the scans, then `mailStep`, then (with saves) both saves and a reload; `afterDay` sees
    // the records as they came back from disk.
    // `afterSync` is called after every scan, as the journey simulation calls it.
    void run(const DayHook& afterDay = {},
             const std::function<void(const JourneyState& before, const JourneyState& after, Instant now)>&
                 afterSync = {});

    // What the application does with the mail on `day` once its scans are done. Reruns on the same
    // day change nothing when no reply is given.
    void mailStep(JourneyState& journey, CareState& care, const std::string& day, bool replies) const;

    // Saves both records (journey first, then care) and reads them back from a fresh store.
    void saveAndReload(JourneyState& journey, CareState& care) const;

    const JourneyState& journey() const { return simulation_.journey(); }
    const CareState& care() const { return care_; }
    const Calendar& calendar() const { return simulation_.calendar(); }
    const JourneySimulation& simulation() const { return simulation_; }
    // The time the mail's processing took: every workflow run and the processing at the reader's openings.
    double workflowSeconds() const { return workflowSeconds_; }
    std::int64_t workflowRuns() const { return workflowRuns_; }
    // The time the reading's calls took: marking letters read, counting the days together and replying
    // (choosing what to read, the reader's part, left out).
    double readingSeconds() const { return readingSeconds_; }

  private:
    // After the reading, with draws keyed by the day: each waiting box is opened on its own draw, so
    // most are opened on the evening they are earned or soon after; then, now and then, one of the
    // carryable items becomes today's item.
    void openBoxes(const JourneyState& journey, CareState& care, std::uint64_t dayKey) const;
    void chooseItem(const JourneyState& journey, CareState& care, Instant now, std::uint64_t dayKey) const;

    // One run of the mail workflow, timed.
    void workflow(JourneyState& journey, CareState& care, Instant at, bool weeklyMail) const;

    const CityCatalog& catalog_;
    MailSimulationOptions options_;
    JourneySimulation simulation_;
    CareState care_;
    mutable std::unique_ptr<SaveStore> store_;  // loaded once, then reloaded after every day's saves
    mutable double workflowSeconds_ = 0;
    mutable std::int64_t workflowRuns_ = 0;
    mutable double readingSeconds_ = 0;
};

}  // namespace roam::fixtures
