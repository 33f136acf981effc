/*
 * Carries the first run forward through five steps and turns the choices made on the way into the
 * first journey and pet record. Each step is left only through advance, which asks canContinue
 * first and applies what leaving that step entails. The usage read runs beside the steps:
 * startReading hands it to a worker, and letterFixed_ and readGeneration_ decide whether its
 * result still counts. Every ending of the read goes through finishReading. The saves exist only
 * once the flow stands at the departure, and pages learn of changes through the one changed
 * signal.
 */
#include "TallyRoam/Flows/Onboarding/OnboardingFlow.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Journey/NewGame.hpp"
#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Platform/OffMainThread.hpp"
#include "TallyRoam/Scanning/UsageSource.hpp"

#include <QLocale>
#include <QPointer>
#include <QTimeZone>

namespace roam::app {

namespace {

constexpr std::chrono::milliseconds hatchStep{550};
constexpr int daysRead = 30;
const char* const flowName = "onboardingFlow";

// The species' text pick, else its raw id.
std::string speciesText(const CityCatalog& catalog, const PetID& species, const L10n& l10n, bool egg) {
    if (const PetDefinition* definition = catalog.pets().find(species)) {
        if (auto text = LetterComposer::localized(egg ? definition->eggNames : definition->names, l10n))
            return *text;
    }
    return species.rawValue;
}

}  // namespace

std::optional<OnboardingFlow::Step> OnboardingFlow::stepFromRaw(int raw) {
    // Without the range check a 0 or a 6 would become a Step that none of the switches here has a
    // case for.
    if (raw < 1 || raw > 5)
        return std::nullopt;
    return static_cast<Step>(raw);
}

std::string_view OnboardingFlow::name(Step step) {
    switch (step) {
    case Step::eggs: return "eggs";
    case Step::home: return "home";
    case Step::hatch: return "hatch";
    case Step::logbook: return "logbook";
    case Step::depart: return "depart";
    }
    return "eggs";
}

const std::vector<std::string>& OnboardingFlow::starterItems() {
    static const std::vector<std::string> items = CareState::Bag::startingItems();
    return items;
}

// The catalog and calendar are moved out of the options first, so the start date and home city are
// worked out from the members instead. This relies on the header declaring catalog_ and calendar_
// ahead of date_ and homeCityId_, because members are initialized in declaration order.
OnboardingFlow::OnboardingFlow(Options options, QObject* parent)
    : QObject(parent),
      catalog_(std::move(options.catalog)),
      seed_(options.seed),
      calendar_(std::move(options.calendar)),
      date_(DayKey::string(options.today, calendar_)),
      homeCityId_(NewGame::preselectedHomeCity(catalog_, options.timeZoneID, options.region).value_or("")),
      readTimeout_(options.readTimeout),
      readUsage_(std::move(options.readUsage)) {
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, [this] {
        if (!letterFixed_)
            finishReading();  // the read still running is cut short; its result is dropped
    });
    hatchTimer_.setInterval(hatchStep);
    // The first tick takes the frame from 0 to 1, the second from 1 to 2 and stops the timer, so
    // an undisturbed hatch takes 1.1 s. A tick that finds the page left, or the frame already at
    // 2, only stops the timer.
    connect(&hatchTimer_, &QTimer::timeout, this, [this] {
        if (step_ != Step::hatch || hatchFrame_ > 1) {
            hatchTimer_.stop();
            return;
        }
        setHatchFrame(hatchFrame_ + 1);
        if (hatchFrame_ > 1)
            hatchTimer_.stop();
    });
}

OnboardingFlow::~OnboardingFlow() = default;

// ---- the model's flow

OnboardingFlow* OnboardingFlow::of(AppModel& model) {
    // The object name set below links one call to the next: a later call finds the first call's
    // flow among the model's direct children instead of making a second one.
    if (auto* existing = model.findChild<OnboardingFlow*>(QString::fromLatin1(flowName), Qt::FindDirectChildrenOnly))
        return existing;
    if (!model.onboarding() || model.isLocked() || !model.catalog())
        return nullptr;
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    const QString territory = QLocale::territoryToCode(QLocale::system().territory());
    auto* flow = new OnboardingFlow({.catalog = *model.catalog(),
                                     .seed = model.onboarding()->seed,
                                     .today = model.onboarding()->today,
                                     .timeZoneID = zone.toStdString(),
                                     .region = territory.isEmpty() ? std::nullopt
                                                                   : std::optional(territory.toStdString()),
                                     .readUsage = model.onboardingReader() ? model.onboardingReader()
                                                                           : AppModel::OnboardingReader(readLocalUsage)},
                                    &model);
    flow->setObjectName(QString::fromLatin1(flowName));
    QPointer<OnboardingFlow> guard(flow);
    // The flow is the connection's context object, so Qt drops the connection with it. Deletion
    // waits for the event loop, which lets other handlers of the same signal finish with the flow
    // first.
    connect(&model, &AppModel::onboardingChanged, flow, [&model, guard] {
        if (guard && !model.onboarding())
            guard->deleteLater();  // the first run is over: its saves are the model's now
    });
    return flow;
}

// A flow made by this very call still stands at the eggs, so it yields no saves.
std::optional<JourneyAndPet> OnboardingFlow::savesOf(AppModel& model, Instant now, Language language) {
    OnboardingFlow* flow = of(model);
    return flow ? flow->saves(now, L10n(language)) : std::nullopt;
}

bool OnboardingFlow::isAtDeparture(AppModel& model) {
    OnboardingFlow* flow = of(model);
    return flow && flow->step() == Step::depart;
}

void OnboardingFlow::startReadingOf(AppModel& model) {
    if (OnboardingFlow* flow = of(model))
        flow->startReading();
}

AppModel::OnboardingUsage OnboardingFlow::readLocalUsage(const std::string& since, const std::string& until) {
    const UsageReadOptions options;  // the tool's own 120 s watchdog
    AppModel::OnboardingUsage usage;
    // The two reads share one outcome: if either throws, startReading drops the whole result, so
    // days are not kept without their hours.
    usage.days = UsageSource::fetch(since, until, options);
    usage.hours = UsageSource::fetchHours(since, until, options);
    return usage;
}

// ---- fields

void OnboardingFlow::setSpecies(std::optional<PetID> species) {
    // The species is fixed once the eggs are left, because later steps dereference it and take the
    // pet's name from it. At the eggs it may still be cleared, which makes canContinue false
    // again.
    if (step_ != Step::eggs || species_ == species || (species && !catalog_.pets().find(*species)))
        return;
    species_ = std::move(species);
    emit changed();
}

void OnboardingFlow::setHomeCityId(std::string id) {
    if (homeCityId_ == id)
        return;
    homeCityId_ = std::move(id);
    emit changed();
}

void OnboardingFlow::setSearch(std::string text) {
    if (search_ == text)
        return;
    search_ = std::move(text);
    emit changed();
}

void OnboardingFlow::setPetName(std::string name) {
    if (petName_ == name)
        return;
    petName_ = std::move(name);
    emit changed();
}

void OnboardingFlow::setHatchFrame(int frame) {
    // A request for 7 counts as 2. With the frame at 1, a request for 0 or 1 is dropped without a
    // signal.
    frame = std::clamp(frame, 0, 2);
    if (frame <= hatchFrame_)
        return;
    hatchFrame_ = frame;
    emit changed();
}

// ---- steps

bool OnboardingFlow::canContinue() const {
    switch (step_) {
    case Step::eggs: return species_.has_value();
    case Step::home: {
        // setHomeCityId takes any id, so this is where an unknown or inactive city is held back.
        const std::optional<City> city = catalog_.find(homeCityId_);
        return city && city->status == "active";
    }
    case Step::hatch: return !NewGame::nameProblem(petName_);
    case Step::logbook:
    case Step::depart: return true;
    }
    return false;
}

void OnboardingFlow::advance(const L10n& l10n) {
    if (!canContinue())
        return;
    switch (step_) {
    case Step::eggs:
        step_ = Step::home;
        break;
    case Step::home:
        // Leaving the home page replaces whatever name was set before with the species' own, as a
        // suggestion the user can edit while the egg hatches.
        petName_ = speciesText(catalog_, *species_, l10n, false);
        step_ = Step::hatch;
        break;
    case Step::hatch:
        // A user who goes on early skips the remaining frames, and the timer must not tick on
        // behind the next page.
        hatchFrame_ = 2;
        hatchTimer_.stop();
        step_ = Step::logbook;
        break;
    case Step::logbook:
        // This has to be asked before finishReading, which clears isReading_. Leaving during the
        // read means departing without a logbook.
        if (isReading_)
            logbook_.reset();
        ++readGeneration_;
        // Also reached when no read was ever started; fixing the letter here keeps startReading
        // from beginning one later. finishReading signals while the step is still the logbook, so
        // listeners hear one change before the move and one after it.
        if (!letterFixed_)
            finishReading();
        // The daily usage serves only this figure, so it is dropped once the figure is taken.
        // After a failed or cut-short read the list is already empty.
        historyMedianKm_ = JourneyEngine::recentDailyKm(historyUsage_, date_);
        historyUsage_.clear();
        step_ = Step::depart;
        break;
    case Step::depart:
        return;
    }
    emit changed();
}

// ---- the read

void OnboardingFlow::startReading() {
    if (didRead_ || letterFixed_)
        return;
    didRead_ = true;
    isReading_ = true;
    const Instant today = DayKey::date(date_, calendar_).value_or(Instant{});
    // Both ends count, so 30 days reach back only 29: a read until the 30th of a month starts on
    // the 1st.
    const std::string since = DayKey::string(calendar_.addingDays(-(daysRead - 1), today).value_or(today), calendar_);
    const std::string until = date_;
    const std::uint64_t generation = ++readGeneration_;
    // The worker holds copies of the reader and the two day keys and never touches the flow.
    // Members change only in the second function, which is given the flow.
    runOffMainThread(
        this,
        [reader = readUsage_, since, until] {
            ReadResult result;
            try {
                // An empty reader leaves the result without usage, which ends the read just as a
                // throw does.
                if (reader)
                    result.usage = reader(since, until);
            } catch (...) {
                result.usage.reset();  // a missing or failing tool: the letter goes without a logbook
            }
            return result;
        },
        [generation, since](OnboardingFlow& flow, ReadResult result) {
            // The time-out leaves the generation as it was, so letterFixed_ is what turns its late
            // result away; leaving the logbook page changes both.
            if (generation != flow.readGeneration_ || flow.letterFixed_)
                return;  // cut short or timed out first
            if (!result.usage) {
                flow.finishReading();
                return;
            }
            std::map<std::string, DayDetail> byDay;
            for (DayDetail& day : result.usage->days)
                byDay.insert_or_assign(day.date, std::move(day));  // a repeated day: the later one
            std::vector<DayDetail> days;
            std::string key = since;
            // Builds exactly 30 entries, oldest first, whatever the reader returned. With usage on
            // 3 of those days, the list holds these 3 and 27 empty ones, and days outside the
            // range are left out.
            for (int i = 0; i < daysRead; ++i) {
                if (auto found = byDay.find(key); found != byDay.end()) {
                    days.push_back(found->second);
                } else {
                    DayDetail empty;
                    empty.date = key;
                    days.push_back(std::move(empty));
                }
                key = DayKey::next(key, flow.calendar_).value_or(key);
            }
            flow.historyUsage_.clear();
            for (const DayDetail& day : days)
                flow.historyUsage_.push_back(day.usage());
            flow.logbook_ = Logbook::summarize(days, result.usage->hours, flow.calendar_);
            flow.finishReading();
        });
    timeout_.start(readTimeout_);
    emit changed();
}

// Closes the read for good. The logbook has to be stored before this is called, because listeners
// may read it as soon as the signal goes out.
void OnboardingFlow::finishReading() {
    isReading_ = false;
    letterFixed_ = true;
    timeout_.stop();
    emit changed();
}

// ---- the hatch, the item, the journey

void OnboardingFlow::hatch() {
    // A second press is ignored while the timer runs, since starting it again would begin the
    // current 550 ms anew.
    if (step_ != Step::hatch || hatchFrame_ != 0 || hatchTimer_.isActive())
        return;
    hatchTimer_.start();
}

void OnboardingFlow::toggleItem(const std::string& id) {
    const auto& items = starterItems();
    if (std::find(items.begin(), items.end(), id) == items.end())
        return;
    // Choosing the chosen item again clears it and choosing another replaces it, so at most one is
    // held.
    todayItem_ = todayItem_ == id ? std::nullopt : std::optional(id);
    emit changed();
}

JourneyState OnboardingFlow::preview() const {
    // Before an egg is chosen the catalog's default species fills in, so a journey can be shown
    // from the first page. The median distance joins only after the logbook page is left.
    const std::optional<PetID> pet = species_ ? species_ : catalog_.pets().defaultID();
    return JourneyState::newJourney(seed_, homeCityId_, pet, date_, std::nullopt, logbook_, historyMedianKm_,
                                    catalog_);
}

std::optional<JourneyAndPet> OnboardingFlow::saves(Instant now, const L10n& l10n) const {
    // The name is checked again because setPetName works at every step, so it may have become
    // unusable since the hatch page was left.
    if (step_ != Step::depart || !species_ || NewGame::nameProblem(petName_))
        return std::nullopt;
    const std::string firstWish = l10n("wish.first");
    const WishContent& wishes = catalog_.wishes();
    // The keyword rule refers to the wishes inside this flow's catalog, so it is usable only while
    // the flow lives.
    const NewGame::FirstDayRules rules{
        .keywordTags = [&wishes](std::string_view wish, Language language) { return wishes.keywordTags(wish, language); },
        .markCompanion = [](const std::string& day, CareState& care, const Calendar& calendar) {
            return CareEngine::markCompanion(std::string_view(day), care, calendar);
        }};
    // The start date is the day the flow was made for, while now is the moment of departure. A
    // first run that crosses midnight therefore keeps its opening day.
    NewGame::Saves made = NewGame::makeSaves({.catalog = catalog_,
                                              .seed = seed_,
                                              .species = *species_,
                                              .homeCityId = homeCityId_,
                                              .petName = petName_,
                                              .todayItem = todayItem_,
                                              .logbook = logbook_,
                                              .historyMedianKm = historyMedianKm_,
                                              .firstWish = firstWish,
                                              .language = l10n.language(),
                                              .now = now,
                                              .calendar = calendar_,
                                              .startDate = date_,
                                              .rules = rules});
    return JourneyAndPet{std::move(made.journey), std::move(made.care)};
}

std::unique_ptr<OnboardingFlow> OnboardingFlow::snapshot(const CityCatalog& catalog, Instant today, const L10n& l10n,
                                                         Step step, bool welcome) {
    // The time zone and region are constants, so the preselected home city does not follow the
    // machine that draws the picture.
    auto flow = std::make_unique<OnboardingFlow>(Options{.catalog = catalog,
                                                         .seed = 42,
                                                         .today = today,
                                                         .timeZoneID = "Asia/Shanghai",
                                                         .region = "US",
                                                         .readUsage = [](const std::string&, const std::string&) {
                                                             return AppModel::OnboardingUsage{};
                                                         }});
    flow->didRead_ = true;
    flow->letterFixed_ = true;  // no read ever starts
    if (step != Step::eggs)
        flow->setSpecies(catalog.pets().defaultID());
    // The walk obeys the same conditions as a user. If the catalog preselects no active city, it
    // stops at the home page and the flow stands there instead of at the step asked for; without
    // the canContinue test the loop would never end, since advance would do nothing.
    while (flow->step_ != step && flow->canContinue())
        flow->advance(l10n);
    flow->hatchFrame_ = 2;
    if (!welcome)
        flow->logbook_ = Logbook{.workdayStartHour = 9, .weekendActivePercent = 25, .topClients = {"codex", "claude"}};
    else
        flow->logbook_.reset();
    return flow;
}

}  // namespace roam::app
