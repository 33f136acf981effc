#pragma once

// The first run while the user has neither a journey nor a pet: an egg, a home city, the hatch with
// the pet's name, the logbook letter of the last 30 days of usage, and the departure with an item of
// the day. The pages show it and change it; when the user departs, the model asks it for the first two
// saves and then lets it go. Its one piece of outside work is the 30-day usage read, which runs off the
// main thread under a time-out; whichever of the read, the time-out and leaving the logbook page comes
// first decides, and nothing after it changes the logbook.
//
// The model's first run has one flow, a child of the model, made on first ask and dropped as soon as
// the model leaves the first run:
//
//     if (OnboardingFlow* flow = OnboardingFlow::of(model)) flow->advance(l10n);

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Memory/Logbook.hpp"
#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Language.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Model/ModelServices.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QObject>
#include <QTimer>

namespace roam::app {

class L10n;

class OnboardingFlow final : public QObject {
    Q_OBJECT

  public:
    // The pages in order; the number is the step counter's.
    enum class Step { eggs = 1, home = 2, hatch = 3, logbook = 4, depart = 5 };
    static std::optional<Step> stepFromRaw(int raw);
    static std::string_view name(Step step);  // "eggs", "home", …: the page title's key part

    struct Options {
        CityCatalog catalog;
        std::uint32_t seed = 0;
        Instant today;
        Calendar calendar = Calendar::current();
        std::string timeZoneID;               // picks the preselected home city, nothing else
        std::optional<std::string> region;    // a region code such as "CN"; likewise
        std::chrono::milliseconds readTimeout{120'000};
        // Runs off the main thread; throws when it cannot read.
        AppModel::OnboardingReader readUsage;
    };

    explicit OnboardingFlow(Options options, QObject* parent = nullptr);
    ~OnboardingFlow() override;

    // The model's flow: made on first ask while the model is in its first run, with the model's seed,
    // start day and reader (the usage tool's 30-day read when the model has none), and dropped when the
    // first run ends. None outside the first run, while locked or without a catalog.
    static OnboardingFlow* of(AppModel& model);
    // What the model's services hand it (ModelServices::onboardingSaves, onboardingAtDeparture) and what
    // the run loop's start sets off (RunLoopServices::startOnboardingReading).
    static std::optional<JourneyAndPet> savesOf(AppModel& model, Instant now, Language language);
    static bool isAtDeparture(AppModel& model);
    static void startReadingOf(AppModel& model);
    // The usage tool's read of the days and hours from `since` to `until`, with its own time-out.
    static AppModel::OnboardingUsage readLocalUsage(const std::string& since, const std::string& until);

    // ---- what the pages read
    const CityCatalog& catalog() const { return catalog_; }
    const std::string& date() const { return date_; }
    const Calendar& calendar() const { return calendar_; }
    Step step() const { return step_; }
    const std::optional<PetID>& species() const { return species_; }
    const std::string& homeCityId() const { return homeCityId_; }
    const std::string& search() const { return search_; }
    const std::string& petName() const { return petName_; }
    const std::optional<std::string>& todayItem() const { return todayItem_; }
    const std::optional<Logbook>& logbook() const { return logbook_; }
    bool isReading() const { return isReading_; }
    int hatchFrame() const { return hatchFrame_; }
    // The read is over (finished, failed, timed out or cut short).
    bool isReadOver() const { return letterFixed_; }
    const std::optional<double>& historyMedianKm() const { return historyMedianKm_; }

    // ---- what the pages write
    void setSpecies(std::optional<PetID> species);
    void setHomeCityId(std::string id);
    void setSearch(std::string text);
    void setPetName(std::string name);
    void setHatchFrame(int frame);  // 0…2, never back

    // ---- operations
    bool canContinue() const;
    // Leaves the step when it may be left, with the step's effects.
    void advance(const L10n& l10n);
    // The 30-day read with its time-out; at most once in the flow's life.
    void startReading();
    // Cracks the egg and lets the pet out, 0.55 s a frame, unless the user is faster.
    void hatch();
    // Chooses or clears the item of the day; only the starter items count.
    void toggleItem(const std::string& id);
    // The journey that departing now would start.
    JourneyState preview() const;
    // The first journey and pet record, or none before the departure or with an unusable name.
    std::optional<JourneyAndPet> saves(Instant now, const L10n& l10n) const;

    // A flow standing at `step` with a fixed read (none ever runs): the offscreen renderer's and the
    // pages' pictures. `welcome`: no logbook; otherwise a workday from 9, a quarter at weekends.
    static std::unique_ptr<OnboardingFlow> snapshot(const CityCatalog& catalog, Instant today, const L10n& l10n,
                                                    Step step, bool welcome);

    static const std::vector<std::string>& starterItems();

  signals:
    void changed();

  private:
    struct ReadResult {
        std::optional<AppModel::OnboardingUsage> usage;  // none: the read failed
    };
    void applyRead(ReadResult result);
    void finishReading();

    CityCatalog catalog_;
    std::uint32_t seed_;
    Calendar calendar_;
    std::string date_;
    Step step_ = Step::eggs;
    std::optional<PetID> species_;
    std::string homeCityId_;
    std::string search_;
    std::string petName_;
    std::optional<std::string> todayItem_;
    std::optional<Logbook> logbook_;
    bool isReading_ = false;
    int hatchFrame_ = 0;
    bool didRead_ = false;
    bool letterFixed_ = false;
    std::optional<double> historyMedianKm_;
    std::vector<DayUsage> historyUsage_;
    std::chrono::milliseconds readTimeout_;
    AppModel::OnboardingReader readUsage_;
    QTimer timeout_;
    QTimer hatchTimer_;
    std::uint64_t readGeneration_ = 0;  // a read result of an older generation is dropped
};

}  // namespace roam::app
