/*
 * Feeds the floating pet's interaction with pointer positions, unread counts and movement, and
 * checks which cue it answers with and which bonds it reports. Nothing waits for real time: the
 * test sets the uptime and fires the timers itself. A cue's serial shows whether a new cue was
 * given even when its kind is unchanged.
 */
#include <gtest/gtest.h>

#include <array>

#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "tests/TallyRoam/Views/ManualTimers.hpp"

namespace roam::app {
namespace {

using Kind = PetCue::Kind;

// The interaction with its timers fired by hand, on an uptime the test sets, recording bond reports.
struct Pointer {
    // The callbacks hold this object's address, so a Pointer must stay where it was built and not
    // be copied or moved.
    Pointer() : interaction([this](BondSource source) { bonds.push_back(source); }, services()) {}

    FloatingInteraction::Services services() {
        return {.timers = &timers, .uptime = [this] { return now; }, .buttonsHeld = [] { return false; }};
    }
    void at(double x, double y, double time, FloatingInteraction::PointerContext context = {}) {
        // The clock is set before the call, so the uptime service and the time passed in agree.
        now = time;
        interaction.pointer(QPointF(x, y), time, PetForm::hatchling, context);
    }
    void leave() { interaction.pointer(std::nullopt, now, PetForm::hatchling, {}); }
    std::optional<Kind> cue() const {
        return interaction.cue() ? std::optional(interaction.cue()->kind) : std::nullopt;
    }
    // The timers are made in this order: detail, still, nuzzle, envelope, fond.
    testsupport::ManualTimers::Timer& timer(std::size_t index) { return *timers.made.at(index); }

    // The interaction is declared last because its constructor is handed services that refer to
    // these members, so they have to exist first.
    testsupport::ManualTimers timers;
    double now = 100;
    std::vector<BondSource> bonds;
    FloatingInteraction interaction;
};

TEST(FloatingInteraction, TheArrivalsSpeedDecidesBetweenGreetingAndStartle) {
    struct Case {
        const char* name;
        double scale;
        std::optional<Kind> cue;
    };
    // 46.875 points in 1/16 s: 750 points a second, twice that (the limit itself) on a card of double size.
    const std::array cases{Case{"slow", 1, Kind::greet}, Case{"rush", 2, Kind::startle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer pointer;
        // The times and distances are exact in binary, so 46.875 / 0.0625 gives exactly 750 and
        // the case on the limit is not decided by rounding.
        pointer.at(100, 20, 100, {.scale = c.scale});
        pointer.at(101, 20, 100.0078125, {.scale = c.scale});  // too soon to judge
        EXPECT_FALSE(pointer.cue());
        pointer.at(146.875, 20, 100.0625, {.scale = c.scale});
        EXPECT_EQ(pointer.cue(), c.cue);
        // A greeting reports one bond; a startle reports none.
        EXPECT_EQ(pointer.bonds.size(), c.cue == Kind::greet ? 1U : 0U);
    }
}

TEST(FloatingInteraction, ARubPetsThePetAndTooManyMakeItShy) {
    Pointer pointer;
    pointer.at(20, 20, 100);
    pointer.at(20, 20, 100.5);  // judged: a greeting
    const auto rub = [&](double start) {
        // Three moves of 6 points, right, left and right again, within 0.2 s.
        pointer.at(26, 20, start);
        pointer.at(20, 20, start + 0.1);
        pointer.at(26, 20, start + 0.2);
    };
    rub(101);
    EXPECT_EQ(pointer.cue(), Kind::pet);
    rub(101.5);  // within the 1.2 s cool-down: refused
    // The greeting was cue 1 and the first rub cue 2, so an unchanged 2 proves the second rub was
    // refused.
    EXPECT_EQ(pointer.interaction.cue()->serial, 2);
    rub(104);
    EXPECT_EQ(pointer.cue(), Kind::pet);
    rub(107);
    EXPECT_EQ(pointer.cue(), Kind::shy);
    // The rubs at 101, 104 and 107 each count, even though the last was answered shyly; the
    // refused one does not.
    EXPECT_EQ(std::count(pointer.bonds.begin(), pointer.bonds.end(), BondSource::pet), 3);

    // Moves of 4 points never rub.
    Pointer small;
    for (int step = 0; step < 10; ++step)
        small.at(step % 2 == 0 ? 20 : 24, 20, 200 + step * 0.05);
    EXPECT_NE(small.cue(), Kind::pet);
}

TEST(FloatingInteraction, UnderTheNightcapThePetDozesAndLooksNowhere) {
    Pointer pointer;
    pointer.at(100, 20, 100, {.nightcap = true});
    EXPECT_EQ(pointer.cue(), Kind::doze);
    EXPECT_FALSE(pointer.interaction.facingLeft());
    EXPECT_FALSE(pointer.timer(1).isActive()) << "no wonder is scheduled";
}

TEST(FloatingInteraction, StillnessBringsWonderAndLeavingResetsTheHover) {
    Pointer pointer;
    pointer.at(100, 20, 100);
    pointer.timer(0).fire();  // 0.4 s later
    EXPECT_EQ(pointer.cue(), Kind::greet);
    EXPECT_TRUE(pointer.interaction.showsDetail());
    // The direction is optional: false means facing right, while empty, as after leaving, means
    // looking nowhere.
    EXPECT_EQ(pointer.interaction.facingLeft(), false);
    pointer.now = 105;
    pointer.timer(1).fire();
    EXPECT_EQ(pointer.cue(), Kind::wonder);
    pointer.leave();
    EXPECT_FALSE(pointer.interaction.showsDetail());
    EXPECT_FALSE(pointer.interaction.facingLeft());
}

TEST(FloatingInteraction, NewMailCheersAndShowsTheEnvelopeForAWhile) {
    Pointer pointer;
    pointer.interaction.unreadChanged(0, 2);
    EXPECT_EQ(pointer.cue(), Kind::cheer);
    EXPECT_TRUE(pointer.interaction.showsEnvelope());
    pointer.timer(3).fire();
    EXPECT_FALSE(pointer.interaction.showsEnvelope());
    // Fewer unread letters is no news, so the serial stays at 1.
    pointer.interaction.unreadChanged(2, 1);
    EXPECT_EQ(pointer.interaction.cue()->serial, 1);
}

TEST(FloatingInteraction, SettingOffAfterALongRestStretches) {
    struct Case {
        double rested;
        bool canStretch;
        bool stretches;
    };
    // The limit of 1200 is included, one less is too short, and even 5000 does nothing when
    // stretching is not allowed.
    const std::array cases{Case{1199, true, false}, Case{1200, true, true}, Case{5000, false, false}};
    for (const Case& c : cases) {
        Pointer pointer;
        // The pet is first put at rest, so that the next call counts as setting off.
        pointer.interaction.updateMovement(false, 0, true);
        pointer.interaction.updateMovement(true, c.rested, c.canStretch);
        EXPECT_EQ(pointer.cue() == Kind::stretch, c.stretches) << c.rested;
    }
}

}  // namespace
}  // namespace roam::app
