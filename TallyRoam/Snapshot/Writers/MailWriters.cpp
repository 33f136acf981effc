// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include <cstdio>
#include <ranges>

#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Model/ModelServices.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/Fixtures/MailFixtures.hpp"
#include "TallyRoam/Snapshot/SnapshotOverrides.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/CaseModels.hpp"
#include "TallyRoam/Snapshot/Writers/MailWriters.hpp"
#include "TallyRoam/Views/Letters/LetterView.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Main/Navigation.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

#include <QVBoxLayout>

namespace roam::app::Snapshots {

namespace {

// Shared by the mail pictures that fit a standard page. Pages with longer content pass their own
// size, such as 760 by 1600 for the unfiltered mail list.
constexpr QSize mailBlock{760, 780};

// ---- the main window

MainWindowView* mainWindow(Run& run) {
    // The selection object has to exist before the window, because its pointer is one of the
    // window's constructor options. It therefore starts without a parent and is handed to the
    // window two statements later.
    auto* binding = new DashboardSelectionBinding(DashboardSelection{});
    auto* view = new MainWindowView(
        &run.model, {.quota = run.quota, .dashboard = run.dashboard, .dashboardSelection = binding});
    // From here the window owns the binding, and Qt deletes it together with the window. Without
    // this nothing in the function would release it.
    binding->setParent(view);
    return view;
}


// The main window on `tab` with the journey edited and brought up to today; the journey is put back.
void mainStep(Run& run, MainTab tab, const std::string& name, QSize size,
              const std::function<void(JourneyState&)>& update) {
    withSnapshotState(
        run.model,
        [&](JourneyState& journey) {
            // The caller's edit must run before the sync. Several callers assign a whole new
            // journey here, which would overwrite anything a sync had already brought up to date.
            update(journey);
            syncWithToday(run.model, run.today, journey);
        },
        [&] {
            // Navigation and rendering belong in the second callback, where the edited journey is
            // in place. This function does not return to the previous tab, so a later picture has
            // to choose its own.
            run.model.navigate(tab);
            render(mainWindow(run), size, name, run.folder, run.model);
        });
}

// The main window as the model stands: no navigation, no journey edit.
void plainMain(Run& run, const std::string& name, QSize size) {
    // Unlike mainWindow, this passes no quota, dashboard or selection options, so the window is
    // built from the model alone.
    render(new MainWindowView(&run.model), size, name, run.folder, run.model);
}

// Returns the id rather than a pointer or iterator, so the result stays usable after the journey
// is copied into the model. With no letter of that kind it is empty, which callers pass straight
// on as "nothing selected".
std::optional<std::int64_t> firstOfKind(const JourneyState& journey, Letter::Kind kind) {
    const auto found = std::ranges::find(journey.letters, kind, &Letter::kind);
    return found != journey.letters.end() ? std::optional<std::int64_t>(found->id) : std::nullopt;
}

// Searches from the back, so among several letters of one kind the one stored last wins: kinds
// daily, postcard, daily with ids 1, 2, 3 give 3 for daily. List order decides, not any date in
// the letter.
std::optional<std::int64_t> lastOfKind(const JourneyState& journey, Letter::Kind kind) {
    const auto found = std::ranges::find(journey.letters | std::views::reverse, kind, &Letter::kind);
    return found != journey.letters.rend() ? std::optional<std::int64_t>(found->id) : std::nullopt;
}


// A letter on its own, as a postcard is shown: the page with a margin of 16 on the scheme's background.
QWidget* framedLetter(const Letter& letter, const AppModel& main, const AppModel& scheme) {
    // Two models are involved: the letter's catalog and pet name come from `main`, while only the
    // background colour comes from `scheme`. The catalog is dereferenced unchecked, so the caller
    // must have made sure that `main` has one.
    auto* frame = new QWidget;
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, ThemeColors::background(scheme.theme()));
    frame->setPalette(palette);
    // A plain QWidget placed inside another widget does not paint its palette's Window colour
    // unless this is set.
    frame->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(new LetterView(letter, *main.catalog(), main.petName()));
    // The stretch takes up spare height, so a letter shorter than the picture stays at the top
    // instead of being spread over it.
    layout->addStretch();
    return frame;
}

}  // namespace

// The stray letter at the door, opened and sent on; then the mail a few days later with its reply, on
// its own and with the day's letter.
void writeStrayLetters(Run& run) {
    AppModel& model = run.model;
    if (!model.catalog())
        return;
    const std::optional<StrayLetter> sample = straySample(*model.catalog(), model.now());
    if (!sample)
        return;
    // The clock holds the model by reference and asks it for the time at each call, so it must not
    // outlive the model.
    const AppModel::Clock clock = [&model] { return model.now(); };
    withSnapshotState(
        model,
        [&](JourneyState& journey) {
            journey.phase = JourneyState::Phase::home;
            // Replaces the whole list, so exactly one stray letter is waiting whatever the journey
            // held before.
            journey.strayLetters = std::vector<StrayLetter>{*sample};
            // With every letter marked read, unread mail from the underlying journey cannot
            // influence these pictures.
            for (Letter& letter : journey.letters)
                letter.read = true;
        },
        [&] {
            // The three pictures share one state and depend on this order: the door before
            // anything is opened, the page after showStrayLetter, and the same page after the
            // letter is sent on. Each render records what the previous call left behind.
            model.navigate(MainTab::home);
            render(new MainWindowView(&model), {1000, 900}, "home-stray-door", run.folder, model);
            HomeFlows home(model, clock);
            home.showStrayLetter();
            render(new MainWindowView(&model), mailBlock, "stray-letter", run.folder, model);
            // Refused (no journey, another letter at the door): the page stays as it was.
            home.forwardStrayLetter();
            render(new MainWindowView(&model), mailBlock, "stray-forwarded", run.folder, model);
        });

    // The first pass shows the reply on its own, the second attached to another letter. Each
    // starts from the same sample but applies its own journey edit, so neither builds on the
    // other.
    for (const bool attached : {false, true}) {
        const std::optional<StrayReplyExample> reply = strayReplyExample(*sample, model.now());
        if (!reply)
            continue;
        withSnapshotState(
            model, [&](JourneyState& journey) { strayReplyEdit(journey, *reply, attached); },
            [&] {
                model.setMailFilter(MailFilter::all);
                model.navigate(MainTab::mail);
                // The reply's id is looked up only now, since the edit that puts it into the
                // journey has just run. The first letter carrying a stray reply is taken; if none
                // does, the selection stays empty and the page is still rendered.
                std::optional<std::int64_t> selected;
                for (const Letter& letter : LetterFlows(model, clock).letters())
                    if (letter.strayReply) {
                        selected = letter.id;
                        break;
                    }
                model.setSelectedLetterID(selected);
                render(new MainWindowView(&model), {760, 1000},
                       attached ? "mail-stray-attached" : "mail-stray-reply", run.folder, model);
                // Clears the choice so that this reply's id is not still selected when the next
                // pass or a later writer begins.
                model.setSelectedLetterID(std::nullopt);
            });
    }
    model.navigate(MainTab::home);
}

// Meetings on the way between cities and the pen pal that came of one, in every language and scheme.
void writeTransitAndPenPals(Run& run) {
    const AppModel& main = run.model;
    if (!main.catalog())
        return;
    const CityCatalog& catalog = *main.catalog();
    // Content that has no meetings on the road has nothing to show here, and nothing to say about it.
    if (!catalog.hasTransitEncounterContent())
        return;
    const BuiltTransit transit = transitExamples(catalog, main.now());
    // A missing example ends the whole function before any picture is made, with the lacking piece
    // named on stderr. Failing to build letters inside the loop below skips just that one case.
    if (!transit.examples) {
        const std::string line = "Transit snapshots skipped: the content lacks " + transit.missing + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        return;
    }
    for (const LanguageCase& each : languageCases()) {
        // Each language and scheme gets its own model made from the main one, and the journey
        // edits below go to that model instead of `run.model`.
        CaseModel shown(main, each.language, each.scheme, main.now());
        AppModel& model = *shown;
        const std::optional<TransitLetters> letters = transitLetters(catalog, main.now(), *transit.examples);
        if (!letters)
            continue;
        const std::string suffix = "-" + each.suffix;
        // The letter is drawn with the main model's catalog and pet name, while the case's model
        // supplies the background and is the one handed to render.
        const auto postcard = [&](const Letter& letter, QSize size, const std::string& stem) {
            render(framedLetter(letter, main, model), size, stem + suffix, run.folder, model);
        };
        postcard(letters->sea, {580, 1500}, "transit-postcard-sea");
        postcard(letters->land, {580, 1100}, "transit-postcard-land");
        postcard(letters->courier, {580, 760}, "route-courier-standalone");
        postcard(letters->penPal, {580, 1100}, "penpal-card");

        withSnapshotState(
            model,
            [&](JourneyState& journey) {
                // These letters are added to whatever the case's journey already holds, so the
                // collection page may show other entries beside them.
                journey.letters.push_back(letters->sea);
                journey.letters.push_back(letters->courier);
            },
            [&] {
                model.setCollectionTab(CollectionTab::couriers);
                model.navigate(MainTab::collection);
                render(new MainWindowView(&model), {760, 1500}, "collection-couriers-route" + suffix,
                       run.folder, model);
            });
        withSnapshotState(
            model,
            [&](JourneyState& journey) {
                // The pen-pal state is replaced as a whole, leaving one relationship, its cards
                // and nothing pending. The letter is still appended separately, because the
                // journey keeps its letters in a list of their own.
                journey.penPals = PenPalState{.relations = {letters->relationship},
                                              .cards = letters->cards,
                                              .pendingCard = std::nullopt,
                                              .pendingEnd = std::nullopt,
                                              .unavailableLetterIds = {},
                                              .unavailablePassageIds = std::nullopt};
                journey.letters.push_back(letters->penPal);
            },
            [&] {
                model.setCollectionTab(CollectionTab::friends);
                model.navigate(MainTab::collection);
                render(new MainWindowView(&model), {760, 1300}, "collection-friends-penpal" + suffix,
                       run.folder, model);
            });
    }
}

// Postcards, a reunion and a numbered daily letter of a companion's days, and the memory book's citations.
void writeCompanionMail(Run& run) {
    AppModel& model = run.model;
    if (!model.catalog())
        return;
    const FixturePair example = companionMailExamples(*model.catalog(), model.now(), model.petName());
    const auto replace = [&](JourneyState& journey) { journey = example.journey; };
    // The example's care and journey were built as a pair. Care is set once around all the
    // pictures, while the journey is put in again by each mainStep, which undoes its own edit
    // afterwards.
    withSnapshotCare(
        model, [&](CareState& care) { care = example.care; },
        [&] {
            for (const auto& [kind, name] : {std::pair{Letter::Kind::postcard, "mail-postcard"},
                                             std::pair{Letter::Kind::reunion, "mail-reunion"}}) {
                // The id is searched in the example, not in the model: mainStep has not yet
                // installed that journey, so the model's own letters would give the wrong id or
                // none.
                model.setSelectedLetterID(firstOfKind(example.journey, kind));
                mainStep(run, MainTab::mail, name, mailBlock, replace);
            }
            model.setSelectedLetterID(lastOfKind(example.journey, Letter::Kind::daily));
            mainStep(run, MainTab::mail, "mail-numbered", mailBlock, replace);
            model.setCollectionTab(CollectionTab::memories);
            mainStep(run, MainTab::collection, "collection-memory-citations", {760, 1240}, replace);
        });
}

// Every mail filter with two weeks of letters and with none, then the weekly letter of a busy and of a
// quiet fortnight.
void writeWeeklyMail(Run& run) {
    AppModel& model = run.model;
    if (!model.catalog())
        return;
    const CityCatalog& catalog = *model.catalog();
    const FixturePair example = weeklyMailExamples(catalog, model.now(), model.petName(), false);
    const auto replace = [&](JourneyState& journey) { journey = example.journey; };
    withSnapshotCare(
        model, [&](CareState& care) { care = example.care; },
        [&] {
            for (const MailFilter filter : {MailFilter::all, MailFilter::travel, MailFilter::postcards,
                                            MailFilter::weekly, MailFilter::serial, MailFilter::memory}) {
                model.setMailFilter(filter);
                // Without this, a letter selected earlier could stay open under a filter it does
                // not belong to.
                model.setSelectedLetterID(std::nullopt);
                const std::string name = "mail-filter-" + std::string(rawValue(filter));
                // Only the two longest lists get extra height; the other filters use 780, the same
                // as mailBlock. The six filters make twelve pictures, each with an "-empty"
                // partner.
                const int height = filter == MailFilter::all      ? 1600
                                   : filter == MailFilter::travel ? 1240
                                                                  : 780;
                mainStep(run, MainTab::mail, name, {760, height}, replace);
                // The empty variant keeps the model's own journey and removes just its letters,
                // rather than starting from the example.
                mainStep(run, MainTab::mail, name + "-empty", mailBlock,
                         [](JourneyState& journey) { journey.letters.clear(); });
            }
            // The loop ended on the memory filter, so weekly has to be chosen again. It then holds
            // for both the busy and the quiet picture.
            model.setMailFilter(MailFilter::weekly);
            mainStep(run, MainTab::mail, "mail-weekly", mailBlock, replace);
            const FixturePair quiet = weeklyMailExamples(catalog, model.now(), model.petName(), true);
            mainStep(run, MainTab::mail, "mail-weekly-quiet", mailBlock,
                     [&](JourneyState& journey) { journey = quiet.journey; });
        });
}

// The letter of a day with three times the tokens (and no tickets yet), then the first roam on a new
// tool with the tickets it brought.
void writeUsageEvents(Run& run) {
    AppModel& model = run.model;
    if (!model.catalog())
        return;
    // One round of the loop: which example to build, and the file names of its mail page and its
    // passport page.
    struct Pass {
        bool tea;
        const char* mail;
        const char* tickets;
    };
    for (const Pass& pass :
         {Pass{true, "mail-usage-tea", "tickets-empty"}, Pass{false, "mail-first-roam", "tickets"}}) {
        const FixturePair example =
            usageEventExamples(*model.catalog(), model.now(), model.petName(), pass.tea);
        withSnapshotCare(
            model, [&](CareState& care) { care = example.care; },
            [&] {
                // The journey is shown exactly as the example built it, without the sync to today
                // that mainStep would add. Both pictures of a pass are taken inside this one edit,
                // so they show the same state.
                withSnapshotState(
                    model, [&](JourneyState& journey) { journey = example.journey; },
                    [&] {
                        // The last letter in the list is opened, and the empty check must come
                        // first because back() on an empty container is undefined.
                        model.setSelectedLetterID(
                            example.journey.letters.empty()
                                ? std::nullopt
                                : std::optional<std::int64_t>(example.journey.letters.back().id));
                        model.navigate(MainTab::mail);
                        plainMain(run, pass.mail, {760, 1200});
                        model.setCollectionTab(CollectionTab::passport);
                        model.navigate(MainTab::collection);
                        plainMain(run, pass.tickets, {760, 720});
                    });
            });
    }
}

}  // namespace roam::app::Snapshots
