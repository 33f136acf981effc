/*
 * Plays a journey evening by evening through the scan's step, keeps the finished result for the
 * whole process, and writes it to a new folder for an AppModel to open. The flows are built on
 * that model, so a restart replaces model and flows together while folder, defaults and services
 * stay. The model and both flows read the same movable time, and reading a letter pumps saves and
 * Qt events until its outcome arrives.
 */
#include "tests/TallyRoam/Flows/FlowFixture.hpp"

#include <map>
#include <stdexcept>

#include "RoamCore/Engines/Journey/HomeAndMailbox.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Scanning/ScanWork.hpp"

#include <QCoreApplication>

namespace roam::app::testsupport {

namespace {

std::string marchDay(int day) {
    return std::string("2026-03-") + (day < 10 ? "0" : "") + std::to_string(day);
}

// Each step starts from the state the step before it left, so the days must run in order from the
// 1st.
Travelled travel(int days) {
    const Calendar calendar = Calendar::gregorian("UTC");
    const CityCatalog& catalog = shippedCatalog();
    // Twelve hours before 21:00 puts the start at 09:00 UTC on the 1st, ahead of the first
    // evening's step.
    Travelled result{.journey = JourneyState::newJourney(7, "shanghai", std::nullopt, "2026-03-01",
                                                         marchEvening(1).advanced(-12 * 3600), std::nullopt,
                                                         std::nullopt, catalog),
                     .care = CareState("Mochi", PetID{"pigeon"}, "2026-03-01", calendar)};
    std::vector<DayUsage> usage;
    for (int day = 1; day <= days; ++day) {
        // The list grows, so each step sees all the days so far. Day 1 gets 4,250,000 and day 12
        // gets 7,000,000, with the whole amount under one key.
        usage.emplace_back(marchDay(day), 4'000'000 + 250'000 * day,
                           std::map<std::string, std::int64_t>{{"claude", 4'000'000 + 250'000 * day}});
        DayStepResult step = ScanWork::step({.state = result.journey,
                                             .care = result.care,
                                             .catalog = catalog,
                                             .calendar = calendar,
                                             .now = marchEvening(day),
                                             .usage = usage,
                                             .hourly = {},
                                             .deliveryTime = DeliveryTime::standard});
        // A failed step ends the setup here, so no half-travelled journey is cached or saved.
        if (step.error)
            std::rethrow_exception(step.error);
        result.journey = std::move(step.state);
        // A step that returns no pet record leaves the previous one in force.
        if (step.care)
            result.care = std::move(*step.care);
    }
    return result;
}

}  // namespace

const Travelled& travelled(int days) {
    // Map entries stay where they are when others are added, so a returned reference remains valid
    // after a call for another number of days.
    static std::map<int, Travelled> made;
    auto found = made.find(days);
    if (found == made.end())
        found = made.emplace(days, travel(days)).first;
    return found->second;
}

Instant marchEvening(int day) {
    return *Calendar::gregorian("UTC").date(2026, 3, day, 21, 0, 0);
}

FlowWorld::FlowWorld(int days) : time(marchEvening(days).advanced(1800)) {
    ensureApplication();
    const Travelled& start = travelled(days);
    writeSaves(folder.path(), start.journey, start.care);
    restart();
}

void FlowWorld::restart() {
    // Letters were given a pointer to bond, and both were given the model, so they go in the
    // reverse order of their making.
    letters.reset();
    bond.reset();
    model.reset();
    model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                         .directory = folder.path(),
                                                         .now = clock,
                                                         .applicationContent = shippedContent(),
                                                         .services = services});
    bond = std::make_unique<BondFlows>(*model, clock);
    letters = std::make_unique<LetterFlows>(*model, clock, bond.get());
}

std::optional<Letter> FlowWorld::firstLetter(const std::function<bool(const Letter&)>& matching) const {
    for (const Letter& letter : JourneyEngine::deliveredLetters(*model->state(), time))
        if (matching(letter))
            return letter;
    return std::nullopt;
}

void FlowWorld::readOnEvenings(int firstDay, int lastDay) {
    for (int day = firstDay; day <= lastDay; ++day) {
        // The clock moves first because firstLetter only looks at what is delivered by then.
        time = marchEvening(day).advanced(1800);
        const std::optional<Letter> letter =
            firstLetter([](const Letter& l) { return !l.read && l.kind == Letter::Kind::daily; });
        if (!letter || read(letter->id) != FlowOutcome::done)
            throw std::runtime_error("no letter to read on day " + std::to_string(day));
    }
}

FlowOutcome FlowWorld::read(std::int64_t letterId, bool opened) {
    std::optional<FlowOutcome> saved;
    letters->markRead(letterId, opened, [&](FlowOutcome outcome) { saved = outcome; });
    // The callback may already have run inside markRead, and then the loop is skipped. It writes
    // to a local variable, so this function stays until the outcome is there.
    while (!saved) {
        model->finishSaves();
        QCoreApplication::processEvents();
    }
    return *saved;
}

void FlowWorld::breakFile(const std::string& name) {
    // A folder where the file was: the atomic rename over it fails, whoever runs the test.
    const std::filesystem::path file = folder.path() / name;
    // The file has to go before a folder can take its name; the inner folder keeps that folder
    // from being empty.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "blocked");
}

}  // namespace roam::app::testsupport
