// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include <algorithm>
#include <array>
#include <random>

#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Model/ModelServices.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Snapshot/Fixtures/WorldFixtures.hpp"
#include "TallyRoam/Snapshot/OverviewSheets.hpp"
#include "TallyRoam/Snapshot/SnapshotOverrides.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/CaseModels.hpp"
#include "TallyRoam/Snapshot/Writers/WorldWriters.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/FloatingLayout.hpp"

namespace roam::app::Snapshots {

namespace {

Calendar calendar() {
    return Calendar::current();
}

// `model` may be a case model made for one language or date; `run` only supplies the folder. The
// window gets no quota, dashboard or footprints.
void renderMain(AppModel& model, QSize size, const std::string& name, const Run& run) {
    Snapshots::render(new MainWindowView(&model), size, name, run.folder, model);
}

// The pet's record outside, the journey inside, both the fixture's.
void withFixture(AppModel& model, const JourneyState& journey, const CareState& care,
                 const std::function<void()>& render) {
    // `render` runs innermost and sees both records. Other settings it makes, such as the mail
    // filter, are the caller's to reset.
    withSnapshotCare(
        model, [&](CareState& current) { current = care; },
        [&] {
            withSnapshotState(
                model, [&](JourneyState& current) { current = journey; }, render);
        });
}

// The latest letter of a kind, none when the journey has none.
std::optional<std::int64_t> lastLetterOf(const JourneyState& journey, Letter::Kind kind) {
    // Walks the list from its end, so the first match is the last letter of the kind: in
    // adventure, festival, adventure, a search for adventure gives the third.
    const auto found =
        std::ranges::find(journey.letters.rbegin(), journey.letters.rend(), kind, &Letter::kind);
    return found != journey.letters.rend() ? std::optional<std::int64_t>(found->id) : std::nullopt;
}

// The letter that tells chapter `chapter` of a route, the first in the journey's order.
std::optional<std::int64_t> chapterLetter(const JourneyState& journey, std::int64_t chapter) {
    // Letters without a settlement are passed over before the chapter is read, as reading it from
    // an empty optional would be undefined.
    for (const Letter& letter : journey.letters)
        if (letter.mailRouteSettlement && letter.mailRouteSettlement->chapter == chapter)
            return letter.id;
    return std::nullopt;
}

}  // namespace

// Draws on the run's own model, while the writers below make case models. That is why the
// selection and the filter are reset by hand at the end.
void writeRevisits(Run& run) {
    AppModel& model = run.model;
    if (!model.catalog())
        return;
    const FixturePair revisit = revisitExamples(*model.catalog(), model.now(), model.petName());
    withFixture(model, revisit.journey, revisit.care, [&] {
        model.setMailFilter(MailFilter::travel);
        // `back()` must not be called on an empty list, so a journey without letters selects none.
        model.setSelectedLetterID(revisit.journey.letters.empty()
                                      ? std::nullopt
                                      : std::optional<std::int64_t>(revisit.journey.letters.back().id));
        model.navigate(MainTab::mail);
        renderMain(model, {760, 1440}, "mail-revisit", run);
        model.setCollectionTab(CollectionTab::souvenirs);
        model.navigate(MainTab::collection);
        renderMain(model, {760, 1060}, "collection-revisit-states", run);
    });
    // Reset to no selection and the full filter, not to the values from before the call.
    model.setSelectedLetterID(std::nullopt);
    model.setMailFilter(MailFilter::all);
}

// For each language case, one model at the base time draws the collection, the adventure letter
// and, last, the sheet of friends. Each visit gets a further model whose clock stands at the
// visit's date.
void writeFriends(Run& run) {
    const AppModel& base = run.model;
    if (!base.catalog())
        return;
    const CityCatalog& catalog = *base.catalog();
    // The same time, seed and content give the same friends, so one fixture serves every case.
    const FixturePair friends = friendExamples(catalog, base.now(), base.petName());
    const FriendVisitDates dates = friendVisitDates(friends, base.now());
    // One picture of the home page. The first two share a date, so `tea` is what tells them apart;
    // a visit without a date is left out.
    struct Visit {
        const char* stem;
        std::optional<Instant> date;
        bool tea;
    };
    const std::array visits{Visit{"home-friend-visit", dates.visit, false},
                            Visit{"home-friend-tea", dates.visit, true},
                            Visit{"home-friend-note", dates.note, false}};
    for (const LanguageCase& each : languageCases()) {
        // Lives until the end of the language's turn, because the sheet of friends is drawn in it
        // too.
        CaseModel page(base, each.language, each.scheme, base.now());
        withFixture(*page, friends.journey, friends.care, [&] {
            AppModel& model = *page;
            model.setCollectionTab(CollectionTab::friends);
            model.navigate(MainTab::collection);
            renderMain(model, {760, 900}, "collection-friends-" + each.suffix, run);
            model.setMailFilter(MailFilter::all);
            model.setSelectedLetterID(lastLetterOf(friends.journey, Letter::Kind::adventure));
            model.navigate(MainTab::mail);
            renderMain(model, {760, 1080}, "mail-adventure-" + each.suffix, run);
        });
        for (const Visit& visit : visits) {
            if (!visit.date)
                continue;
            // The time is given when a case model is made, so `page`, which stands at the base
            // time, cannot serve the visits.
            CaseModel home(base, each.language, each.scheme, *visit.date);
            AppModel& model = *home;
            withSnapshotCare(
                model,
                [&](CareState& care) {
                    // Starts from the whole fixture, so the days added for tea touch this picture
                    // alone.
                    care = friends.care;
                    if (visit.tea) {
                        // Tea is served from seven weeks together on.
                        care.companionDays.clear();
                        // The keys run from "snapshot-0" to "snapshot-47", all different. With the
                        // list cleared first, the count is 48 whatever the fixture held.
                        for (int day = 0; day < 48; ++day)
                            care.companionDays.push_back("snapshot-" + std::to_string(day));
                    }
                },
                [&] {
                    withSnapshotState(
                        model,
                        [&](JourneyState& journey) {
                            // Only tea moves the pet home; the other two visits keep the fixture's
                            // phase.
                            journey = friends.journey;
                            if (visit.tea)
                                journey.phase = JourneyState::Phase::home;
                            // Applies to all three visits, so no unread letter shows in these
                            // pictures.
                            for (Letter& letter : journey.letters)
                                letter.read = true;
                        },
                        [&] {
                            model.navigate(MainTab::home);
                            renderMain(model, {1000, 900}, std::string(visit.stem) + "-" + each.suffix, run);
                        });
                });
        }
        // Drawn after the fixture is off again: the sheet takes its friends from the catalogue,
        // and only language, theme and pets from the model.
        Snapshots::render(new FriendSpritesSheet(catalog.friends()), {600, 300},
                          "friends-sprites-" + each.suffix, run.folder, *page);
    }
}

// Draws the first route of the catalogue in each language case: the letter the flow opens, a
// picture for each chapter, then the home page with the route's map.
void writeMailRoute(Run& run) {
    const AppModel& base = run.model;
    if (!base.catalog() || base.catalog()->mailRoutes().routes.empty())
        return;
    const CityCatalog& catalog = *base.catalog();
    // `front()` relies on the check above that there is a route.
    const std::string routeID = catalog.mailRoutes().routes.front().id;
    for (const LanguageCase& each : languageCases()) {
        CaseModel page(base, each.language, each.scheme, base.now());
        AppModel& model = *page;
        const std::optional<FixturePair> route = mailRouteExamples(catalog, model.now(), model.petName());
        // Leaves the whole function, not just this case, so no later language is drawn either.
        if (!route)
            return;
        withFixture(model, route->journey, route->care, [&] {
            // The flow takes its time from the case model's clock, the same one the example was
            // made with.
            LetterFlows(model, [&model] { return model.now(); }).openMailRoute(routeID);
            renderMain(model, {760, 1240}, "mail-serial-" + each.suffix, run);
            // The number of serial letters stands for the number of chapters, so the chapters are
            // expected to run from 1 without gaps: three letters give chapters 1, 2 and 3.
            const auto serials =
                std::ranges::count(route->journey.letters, Letter::Kind::serial, &Letter::kind);
            for (std::int64_t chapter = 1; chapter <= serials; ++chapter) {
                // The selection replaces the letter the flow opened. A chapter without a letter
                // clears it, and the picture is still drawn.
                model.setSelectedLetterID(chapterLetter(route->journey, chapter));
                renderMain(model, {760, 1240},
                           "mail-serial-scene-" + std::to_string(chapter) + "-" + each.suffix, run);
            }
            model.navigate(MainTab::home);
            renderMain(model, {760, 900}, "home-route-map-" + each.suffix, run);
        });
    }
}

// The example brings its own moment, and each case model is set to it instead of the base's time,
// so the clock of the pages matches the journey they show.
void writeFestival(Run& run) {
    const AppModel& base = run.model;
    if (!base.catalog())
        return;
    const FestivalExample festival = festivalExamples(*base.catalog(), base.petName());
    for (const LanguageCase& each : languageCases()) {
        CaseModel page(base, each.language, each.scheme, festival.now);
        AppModel& model = *page;
        withFixture(model, festival.journey, festival.care, [&] {
            model.setMailFilter(MailFilter::all);
            // With no festival letter in the journey this is none, and the page is drawn without a
            // selection.
            model.setSelectedLetterID(lastLetterOf(festival.journey, Letter::Kind::festival));
            model.navigate(MainTab::mail);
            renderMain(model, {760, 1240}, "mail-festival-" + each.suffix, run);
            model.navigate(MainTab::home);
            renderMain(model, {760, 900}, "home-festival-" + each.suffix, run);
        });
    }
}

// For two languages, in the base's own colour scheme, draws the letter that previews the identity
// and then one floating card for each mix of habits.
void writeCompanionVoices(Run& run) {
    const AppModel& base = run.model;
    if (!base.catalog())
        return;
    const CityCatalog& catalog = *base.catalog();
    const Calendar days = calendar();
    // Evening, when the day's talk is done: the personality line is the day's last word.
    const Instant evening = days.atTime(base.now(), 18, 0, 0).value_or(base.now());
    // Two habit counts that are written over the fixture's, and the label that goes into the file
    // name.
    struct Mix {
        const char* label;
        std::int64_t talkative;
        std::int64_t observant;
    };
    static constexpr std::array mixes{Mix{"talkative-strong", 100, 40}, Mix{"observant-mild", 14, 30},
                                      Mix{"balanced", 100, 100}};
    for (Language language : {Language::zhHans, Language::en}) {
        const std::string code(rawValue(language));
        CaseModel page(base, language, base.theme().scheme, evening);
        AppModel& model = *page;
        const CompanionVoiceExample voice = companionVoiceExample(catalog, evening, model.petName());
        // The journey is outside and the care inside, the reverse of `withFixture`, because one
        // journey serves the letter and all the mixes while the care changes.
        withSnapshotState(
            model, [&](JourneyState& journey) { journey = voice.journey; },
            [&] {
                withSnapshotCare(
                    model, [&](CareState& care) { care = voice.care; },
                    [&] {
                        const std::optional<std::int64_t> preview =
                            lastLetterOf(voice.journey, Letter::Kind::identityPreview);
                        // Leaves only this callback: without the preview letter its picture is
                        // skipped, but the mixes are still drawn.
                        if (!preview)
                            return;
                        model.setMailFilter(MailFilter::all);
                        model.setSelectedLetterID(preview);
                        model.navigate(MainTab::mail);
                        renderMain(model, {760, 900}, "mail-identity-preview-" + code, run);
                    });
                for (const Mix& mix : mixes) {
                    // A new copy for each mix, so that only the two counts differ from the fixture
                    // and nothing carries over from the mix before.
                    CareState mixed = voice.care;
                    mixed.habits.talkative = mix.talkative;
                    mixed.habits.observant = mix.observant;
                    // A mix without a personality text is skipped, as the last line would then be
                    // about something else.
                    if (!catalog.personalityTexts(mixed.habits, voice.journey.seed, evening, days))
                        continue;
                    withSnapshotCare(
                        model, [&](CareState& care) { care = mixed; },
                        [&] {
                            // Made inside both overrides, so its lines are drawn from this mix and
                            // this journey.
                            FloatingSpeech speech(model, {});
                            const std::vector<FloatingLine> lines = speech.floatingLines();
                            // With no lines the index below would be -1.
                            if (lines.empty())
                                return;
                            // The card shows the last line, the one about the pet's personality.
                            model.setFloatingReaction(true);
                            // The index counts from 0, so three lines give 2.
                            model.setReactionIndex(static_cast<std::int64_t>(lines.size()) - 1);
                            // Read back through the model's index, so the text measured for the
                            // size is the line that index selects.
                            const FloatingLine line = speech.lineAt(model.reactionIndex());
                            // Measured from the text, so cards differ in size between languages
                            // and mixes.
                            const QSizeF size = FloatingLayout::reactionSize(
                                line.text, {}, std::nullopt, petForm(model), FloatingScale::standard);
                            FloatingInteraction interaction;
                            Snapshots::render(new FloatingView(model, interaction, {.speech = &speech}),
                                              size.toSize(),
                                              "floating-personality-" + std::string(mix.label) + "-" + code,
                                              run.folder, model);
                        });
                }
            });
    }
}

}  // namespace roam::app::Snapshots
