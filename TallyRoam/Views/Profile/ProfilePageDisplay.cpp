/*
 * Turns the journey, the pet's record, the catalogue and a few answers taken from the model into
 * the finished strings, numbers and flags that the profile page draws. IdentityLine::of is the
 * part that reads the model; its result travels in ProfilePageInputs, and make works from those
 * inputs alone. For the days, stage, learned lines and next step, make builds a ProfileDisplay and
 * copies from it. Nothing is kept between calls, so two results can be compared to see whether the
 * page has changed.
 */
#include "TallyRoam/Views/Profile/ProfilePageDisplay.hpp"

#include <algorithm>

#include "RoamCore/Records/Pets/StageRules.hpp"
#include "RoamCore/Records/Road/Habit.hpp"
#include "RoamCore/Rules/Care/RoomDecor.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Localization/L10nKeys.hpp"
#include "TallyRoam/Views/Profile/IdentityDisplay.hpp"
#include "TallyRoam/Views/Profile/ProfileDisplay.hpp"

namespace roam::app {

namespace {

// False for an id the journey does not hold. A letter due exactly at `now` counts as delivered.
bool delivered(const JourneyState& journey, Instant now, std::int64_t id) {
    return std::ranges::any_of(
        journey.letters, [&](const Letter& letter) { return letter.id == id && letter.deliverAt <= now; });
}

// The number of the habit's band is the last part of the text key: talkative in band 2 reads
// "habit.talkative.2". Changing the band numbering therefore needs matching texts in every
// language.
std::vector<ProfilePageDisplay::Habit> habitsOf(const CareState& care, const L10n& l10n) {
    std::vector<ProfilePageDisplay::Habit> made;
    for (Habit habit : {Habit::talkative, Habit::observant}) {
        const std::string name = habit == Habit::talkative ? "talkative" : "observant";
        made.push_back(
            {.name = l10n("habit." + name),
             .description = l10n("habit." + name + "." +
                                 std::to_string(static_cast<std::int64_t>(band(habit, care.habits)))),
             .score = habit == Habit::talkative ? care.habits.talkative : care.habits.observant});
    }
    return made;
}

// The cells follow the order of CareRules::stageThresholds, and a cell is current only when its
// stage equals `current`.
std::vector<ProfilePageDisplay::StageCell> stagesOf(Stage current, const L10n& l10n) {
    std::vector<ProfilePageDisplay::StageCell> made;
    for (const auto& [stage, days] : CareRules::stageThresholds)
        made.push_back({.stage = stage,
                        .name = l10n(L10nKeys::stageKey(stage)),
                        .days = l10n.counted("days", days),
                        .current = stage == current});
    return made;
}

}  // namespace

std::optional<IdentityLine> IdentityLine::of(const AppModel& model, const L10n& l10n) {
    const std::optional<TravellerIdentity> identity = petIdentity(model);
    // The state, care and catalogue are dereferenced just below, so each is tested here first;
    // without one of them, or without an identity, there is no line.
    if (!identity || !model.state() || !model.care() || !model.catalog())
        return std::nullopt;
    // The name, its reason and the announcing letter as the main window's identity display gives them.
    const std::optional<IdentityDisplay> display =
        identityDisplay(*model.state(), *model.care(), *model.catalog(), model.now(), l10n);
    if (!display)
        return std::nullopt;
    return IdentityLine{
        .identity = *identity, .name = display->name, .basis = display->basis, .letterId = display->letterId};
}

// An optional field left unset tells the view to leave that line out: stillLearning is set only
// when the learned list is empty, and identityHint only when no identity came in.
ProfilePageDisplay ProfilePageDisplay::make(const ProfilePageInputs& in) {
    const L10n& l10n = in.l10n;
    const ProfileDisplay profile(in.journey, in.care, l10n);
    ProfilePageDisplay made;
    made.pet = in.journey.pet;
    made.back = l10n("profile.back");
    made.name = in.petName;
    made.summary =
        l10n("profile.summary", l10n(L10nKeys::stageKey(profile.stage)), l10n.counted("days", profile.days),
             l10n.cityName(in.catalog.city(in.journey.homeCityId)));
    made.travel = l10n("profile.travel", profile.cityCount, profile.kilometers);
    made.bond = l10n("profile.bond");
    made.hearts = in.bond.hearts();
    made.heartProgress = in.bond.nextHeartProgress();
    made.heartsDescription = l10n("profile.bondHearts", made.hearts);
    made.bondHint = l10n(in.bondFullToday ? "profile.bondFullToday" : "profile.bondHint");
    made.habitsTitle = l10n("profile.habits");
    made.habits = habitsOf(in.care, l10n);
    made.learnedTitle = l10n("profile.learned");
    if (profile.learned.empty())
        made.stillLearning = l10n("profile.stillLearning");
    // A letter not yet delivered still gets its line, with `opens` false, so the view can list it
    // without letting it be clicked.
    for (const ProfileDisplay::Learned& line : profile.learned)
        made.learned.push_back({.id = line.id,
                                .text = "\u00B7 " + line.text,
                                .opens = delivered(in.journey, in.now, line.id),
                                .sponsorTags = line.sponsorTags});
    made.nextTitle = l10n("profile.next");
    made.next = profile.next;
    made.stages = stagesOf(profile.stage, l10n);
    if (!RoomDecor::isUnlocked(in.care))
        made.arrangementUnlock = l10n("profile.arrangementUnlock");
    made.petForms = l10n("profile.petForms");
    made.identityTitle = l10n("profile.identity");
    made.identity = in.identity;
    if (!in.identity)
        made.identityHint = l10n("profile.identityHint");
    made.openLetter = l10n("identity.openLetter");
    return made;
}

}  // namespace roam::app
