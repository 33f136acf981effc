// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "RoamCore/Display/Dashboard/UsageDashboard.hpp"
#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Sha256.hpp"
#include "RoamCore/Support/Uuid.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Flows/Onboarding/OnboardingFlow.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Platform/ApplicationResources.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Services/Dashboard/DashboardStore.hpp"
#include "TallyRoam/Services/Quota/QuotaLink.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/OverviewSheets.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "TallyRoam/Snapshot/SnapshotOverrides.hpp"
#include "TallyRoam/Snapshot/SnapshotRun.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Onboarding/OnboardingView.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/FloatingLayout.hpp"
#include "TallyRoam/Views/Recovery/SaveRecoveryView.hpp"

namespace roam::app::Snapshots {

namespace {

namespace fs = std::filesystem;

// The usual picture size. Pages with more to show name a taller one of the same width, such as 760
// by 1080 for the journey.
constexpr QSize block{760, 780};

Calendar calendar() {
    return Calendar::current();
}

// Follows the model's clock, not the system's, so a render under withSnapshotTime gets the key of
// the time set there.
std::string todayKey(const AppModel& model) {
    return DayKey::string(model.now(), calendar());
}

// The run's state and its one render step for the main window.
class Dispatcher {
  public:
    // The model and the services are held by reference and must outlive the dispatcher. The
    // encounter art and today's usage start empty; write() fills them in midway, so a surface
    // written earlier sees neither.
    Dispatcher(AppModel& model, fs::path folder, const RunServices& services)
        : run_{.model = model,
               .folder = std::move(folder),
               .quota = services.quota,
               .dashboard = services.dashboard,
               .settings = services.settings,
               .encounterArt = std::nullopt,
               .today = std::nullopt},
          services_(services) {}

    void write();

  private:
    AppModel& model() { return run_.model; }
    const std::optional<CityCatalog>& catalog() { return run_.model.catalog(); }

    // A writer handed in with the services takes the place of the built-in one for the same
    // surface. An empty function means no picture: an empty entry in the map therefore silences a
    // surface, since the built-in writer is then not looked up.
    void writer(Surface surface) {
        const auto given = services_.writers.find(surface);
        const SurfaceWriter chosen = given != services_.writers.end() ? given->second : writerFor(surface);
        if (chosen)
            chosen(run_);
    }

    void render(QWidget* view, QSize size, const std::string& name) {
        Snapshots::render(view, size, name, run_.folder, model());
    }

    // Builds a new window for each picture. The binding has to exist before the view, which takes
    // a pointer to it, and becomes the view's child afterwards, so Qt deletes it together with the
    // view.
    MainWindowView* mainView(const DashboardSelection& selection = {}) {
        auto* binding = new DashboardSelectionBinding(selection);
        auto* view = new MainWindowView(&model(), {.quota = run_.quota,
                                                   .dashboard = run_.dashboard,
                                                   .dashboardSelection = binding,
                                                   .settingsRuntime = run_.settings});
        binding->setParent(view);
        return view;
    }

    // The main window on `tab`, the journey edited and brought up to today's usage.
    void step(MainTab tab, const std::string& name, QSize size, const DashboardSelection& selection = {},
              const std::function<void(JourneyState&)>& update = {}) {
        // On a model without a journey neither the edit nor the sync runs, but the window is still
        // drawn.
        withSnapshotState(
            model(),
            [&](JourneyState& journey) {
                if (update)
                    update(journey);
                // Comes after the edit because an edit may replace the whole journey, as the home
                // examples do; usage stepped in before that would be thrown away.
                syncWithToday(model(), run_.today, journey);
            },
            [&] {
                // The tab is not put back afterwards. The same holds for the home page, the mail
                // filter and the selected letter, so the methods below set what their picture
                // depends on before drawing it.
                model().navigate(tab);
                render(mainView(selection), size, name);
            });
    }


    // Draws the pair as it was made: unlike step(), nothing of today's usage is added to the
    // journey. The journey is the inner override, so it is put back before the pet's record.
    void withFixture(const FixturePair& fixture, const std::function<void()>& render) {
        withSnapshotCare(
            model(), [&](CareState& care) { care = fixture.care; },
            [&] { withSnapshotState(model(), [&](JourneyState& journey) { journey = fixture.journey; }, render); });
    }

    // Draws the recovery page by itself, without the main window. Its five actions do nothing, so
    // the page can be built for any issue without a file being restored, imported or reset.
    void saveRecovery(std::vector<SaveRecoveryIssue> issues, std::optional<AppError> error, QSize size,
                      const std::string& name) {
        render(new SaveRecoveryView(std::move(issues), std::move(error),
                                    {.restore = [](const SaveBackup&) {},
                                     .import = [](SaveFile) {},
                                     .restart = [](SaveFile) {},
                                     .retry = [] {},
                                     .quit = [] {}}),
               size, name);
    }

    void onboarding();
    void homeBlocks();
    void journeyBlocks();
    void mailLetters();
    void settings();
    void usageStates();
    void dashboards();
    void floating();
    void floatingReaction();
    void saveRecoveries();
    void makeEncounterArt();

    Run run_;
    const RunServices& services_;
    // Stays empty until makeEncounterArt() has run; write() removes the folder at its end, after
    // the last surface that could read the picture.
    fs::path encounterFolder_;
};

// Needs the catalog, which it reads without a check; write() calls it only when there is one. Each
// row gets a flow of its own that starts directly at its step, so no picture depends on the one
// before. The logbook step appears twice, without and with the welcome.
void Dispatcher::onboarding() {
    struct Row {
        const char* name;
        OnboardingFlow::Step step;
        bool welcome;
    };
    static constexpr std::array rows{Row{"onboarding-1-eggs", OnboardingFlow::Step::eggs, false},
                                     Row{"onboarding-2-home", OnboardingFlow::Step::home, false},
                                     Row{"onboarding-3-hatch", OnboardingFlow::Step::hatch, false},
                                     Row{"onboarding-4-logbook", OnboardingFlow::Step::logbook, false},
                                     Row{"onboarding-4-welcome", OnboardingFlow::Step::logbook, true},
                                     Row{"onboarding-5-depart", OnboardingFlow::Step::depart, false}};
    const L10n l10n(model().language());
    for (const Row& row : rows) {
        std::unique_ptr<OnboardingFlow> flow =
            OnboardingFlow::snapshot(*catalog(), model().now(), l10n, row.step, row.welcome);
        // The view gets a bare pointer, so the flow is kept in a local that lives until the
        // picture is written.
        render(new OnboardingView(flow.get(), [] {}), block, row.name);
    }
}

// Needs the catalog. Draws the home tab, the profile, the identity letter and the boxes, each from
// a fixture laid over the model, so the model's own journey and record are back after every block.
void Dispatcher::homeBlocks() {
    const CityCatalog& world = *catalog();
    const std::string pet = model().petName();
    const FixturePair home = homeExamples(world, model().now(), pet);
    // Replaces the journey outright. Passed to step(), it runs first and today's usage is then
    // added to the example, not to the model's own journey.
    const auto replaceJourney = [&](JourneyState& journey) { journey = home.journey; };
    withSnapshotCare(model(), [&](CareState& care) { care = home.care; }, [&] {
        step(MainTab::home, "main-home", block, {}, replaceJourney);
        step(MainTab::home, "home-wish-empty", {760, 1000}, {}, replaceJourney);
        const std::string written = L10n(model().language())("snapshot.wishWritten");
        // Nested in the home example's record: the wish is written into a copy of it and is gone
        // again before the profile is drawn. The sync inside step() reads the record in place, so
        // the tags it uses come from this one.
        withSnapshotCare(
            model(),
            [&](CareState& care) {
                WishEngine::write(written, {"coast", "food", "art"}, {}, {}, {}, model().now(), care, calendar());
            },
            [&] { step(MainTab::home, "home-wish-written", {760, 1000}, {}, replaceJourney); });
        // Uses the override directly instead of step(), so the profile shows the example journey
        // without today's usage.
        withSnapshotState(model(), replaceJourney, [&] {
            model().navigate(MainTab::home);
            model().setHomePage(HomePage::profile);
            render(mainView(), block, "profile");
        });
    });
    // A pet met today, nothing learned, no journey yet.
    withSnapshotCare(
        model(),
        [&](CareState& care) {
            // Starts from the full example and cuts it back, so whatever is not reset here stays
            // as in the other home pictures. The single companion day is the model's own today.
            care = home.care;
            care.companionDays = {todayKey(model())};
            care.habits.talkative = 0;
            care.habits.observant = 0;
        },
        [&] {
            model().navigate(MainTab::home);
            model().setHomePage(HomePage::profile);
            withSnapshotState(model(), [&](JourneyState& journey) { journey = freshJourney(world, model().now()); },
                              [&] { render(mainView(), block, "profile-empty"); });
        });

    const FixturePair identity = identityExamples(world, model().now(), pet);
    withFixture(identity, [&] {
        model().navigate(MainTab::home);
        model().setHomePage(HomePage::profile);
        render(mainView(), {760, 1080}, "profile-identity");
        model().setMailFilter(MailFilter::all);
        // The search does not stop at the first match, so the last identity letter wins: with
        // identity letters 4 and 6 in that order, 6 is selected. With none, the selection is
        // cleared.
        std::optional<std::int64_t> letter;
        for (const Letter& each : identity.journey.letters)
            if (each.kind == Letter::Kind::identity)
                letter = each.id;
        model().setSelectedLetterID(letter);
        model().navigate(MainTab::mail);
        render(mainView(), {760, 1080}, "mail-identity");
    });

    // Gets the clock as a function, so it reads the model's time whenever it needs it, not once
    // here.
    InventoryFlows inventory(model(), [this] { return model().now(); });
    for (BoxExample kind : {BoxExample::souvenir, BoxExample::bag, BoxExample::clue}) {
        const FixturePair box = boxExamples(kind, world, model().now(), pet);
        withFixture(box, [&] {
            model().navigate(MainTab::home);
            // Only the souvenir also gives the home page before the box is shown and the closed
            // box. The loop thus writes three pictures for it and one each for the bag and the
            // clue, five in all.
            if (kind == BoxExample::souvenir)
                render(mainView(), block, "main-home-no-mail");
            // The order matters: the boxes are presented first, the closed box is drawn in
            // between, and only then is the presented one opened.
            inventory.showBoxes();
            if (kind == BoxExample::souvenir)
                render(mainView(), block, "box-closed");
            inventory.openPresentedBox();
            render(mainView(), block, "box-" + std::string(rawValue(kind)));
        });
    }
    model().navigate(MainTab::home);
}

// Needs the catalog. The last argument of journeyExamples picks the variant: false for the page
// with footprints, true for the empty one.
void Dispatcher::journeyBlocks() {
    const CityCatalog& world = *catalog();
    const std::string pet = model().petName();
    withFixture(journeyExamples(world, model().now(), pet, false), [&] {
        model().navigate(MainTab::journey);
        render(mainView(), {760, 1080}, "journey-footprints");
        // Called inside the fixture, so this surface is drawn over the example journey. The
        // travelers' footprints below come after the fixture has ended and start from the model's
        // own state.
        writer(Surface::roadClueNotch);
    });
    writer(Surface::travelerFootprints);
    withFixture(journeyExamples(world, model().now(), pet, true), [&] {
        model().navigate(MainTab::journey);
        render(mainView(), {760, 1080}, "journey-footprints-empty");
    });
}

// Needs the catalog. The selected letter is plain model state that no override restores, so it is
// set again before each group of pictures and must name a letter of the journey being drawn.
void Dispatcher::mailLetters() {
    const CityCatalog& world = *catalog();
    const std::string pet = model().petName();
    // The travel letters may be missing for a catalog. Then their two mail pictures and the
    // pending hint are left out, and the rest of the mail is drawn all the same.
    if (const std::optional<TravelWriting> travel = travelWritingExamples(world, model().now(), pet))
        withSnapshotCare(model(), [&](CareState& care) { care = travel->care; }, [&] {
            // The pairs point into `travel`, which outlives the loop, so no letter is copied
            // before it goes into the journey.
            for (const auto& [letter, name] : {std::pair{&travel->transit, "mail-transit-notes"},
                                               std::pair{&travel->basic, "mail-basic-city"}})
                withSnapshotState(
                    model(),
                    [&](JourneyState& journey) {
                        // Leaves this letter as the journey's only one. Of the days, only those
                        // strictly after the letter's date go: a letter of the 4th keeps the 3rd
                        // and the 4th and loses the 5th.
                        journey.letters = {*letter};
                        // The ride's letter looks back on the road shows before it: the home journey's
                        // later days are not its road.
                        std::erase_if(journey.days, [&](const auto& day) { return day.first > letter->date; });
                    },
                    [&] {
                    model().setSelectedLetterID(letter->id);
                    model().navigate(MainTab::mail);
                    render(mainView(), {760, 1080}, name);
                });
            withSnapshotState(model(), [&](JourneyState& journey) { journey = travel->pending; }, [&] {
                model().navigate(MainTab::home);
                render(mainView(), {760, 940}, "home-pending-hint");
            });
        });

    // One base for all the letter pictures below. It is made once and never edited itself; every
    // picture works on a copy.
    const JourneyState memory = memoryExamples(world, model().now(), pet).journey;
    const FixturePair wish = wishMailExamples(world, model().now(), pet);
    withSnapshotCare(model(), [&](CareState& care) { care = wish.care; }, [&] {
        // Selects the last letter of the example. The check for an empty list has to come first,
        // since back() on an empty list is undefined.
        model().setSelectedLetterID(wish.journey.letters.empty()
                                        ? std::nullopt
                                        : std::optional<std::int64_t>(wish.journey.letters.back().id));
        step(MainTab::mail, "mail-wish-unmatched", {760, 1000}, {},
             [&](JourneyState& journey) { journey = wish.journey; });
    });

    // Makes an edit that first resets the journey to the base, so changes from one picture never
    // pile up in the next. The given edit is captured by value because the parameter is gone once
    // this returns; `memory` can be captured by reference because it lives to the end of the
    // method. An empty edit gives the plain base.
    const auto memoryWith = [&](const std::function<void(JourneyState&)>& edit) {
        return [&memory, edit](JourneyState& journey) {
            journey = memory;
            if (edit)
                edit(journey);
        };
    };
    // The selection holds until it is set again: the story and the mishap both show letter 2, the
    // interactions and portholes letter 1.
    model().setSelectedLetterID(2);
    step(MainTab::mail, "mail-story", block, {}, memoryWith({}));
    step(MainTab::mail, "mail-mishap", {760, 1400}, {},
         memoryWith([&](JourneyState& journey) { mishapEdit(journey, world); }));

    // May be empty when the catalog has no sample for this city; it is handed on as it is, for the
    // interaction edit to deal with.
    const std::optional<LocalizedText> note = world.tornMapNoteSample("hangzhou");
    model().setSelectedLetterID(1);
    using Kind = LetterInteraction::Kind;
    struct Interaction {
        Kind kind;
        bool completed;
        const char* name;
    };
    // The letter stays the same and only its interaction changes. The torn map and the snapshots
    // are drawn both open and done, the stamp only open.
    for (const Interaction& row : {Interaction{Kind::stamp, false, "mail-interaction-stamp"},
                                   Interaction{Kind::tornMap, false, "mail-interaction-map"},
                                   Interaction{Kind::tornMap, true, "mail-interaction-map-done"},
                                   Interaction{Kind::snapshots, false, "mail-interaction-snapshots"},
                                   Interaction{Kind::snapshots, true, "mail-interaction-snapshot-done"}})
        step(MainTab::mail, row.name, {760, 1300}, {},
             memoryWith([&](JourneyState& journey) { interactionEdit(journey, row.kind, note, row.completed); }));
    using Scene = LetterInteraction::Scene;
    struct Porthole {
        Scene scene;
        bool completed;
        const char* name;
    };
    for (const Porthole& row : {Porthole{Scene::sea, false, "mail-interaction-porthole"},
                                Porthole{Scene::nightSea, true, "mail-interaction-porthole-night-done"},
                                Porthole{Scene::hills, true, "mail-interaction-porthole-hills-done"}})
        step(MainTab::mail, row.name, {760, 1300}, {},
             memoryWith([&](JourneyState& journey) { portholeEdit(journey, world, row.scene, row.completed); }));

    model().setSelectedLetterID(1);
    step(MainTab::mail, "mail-replied", block, {}, memoryWith({}));
    model().setSelectedLetterID(3);
    step(MainTab::mail, "mail-legacy", block, {}, memoryWith([](JourneyState& journey) { plainLetterEdit(journey); }));

    writer(Surface::companionMail);
    // The weekly mail starts with no letter chosen, whatever the companion mail left selected.
    model().setSelectedLetterID(std::nullopt);
    writer(Surface::weeklyMail);
    model().setMailFilter(MailFilter::all);
}

// Draws the settings at two heights, 620 for the window as it opens and 2300 for the long page,
// then the variants that need a model or an error of their own.
void Dispatcher::settings() {
    model().setShowingSettings(true);
    render(mainView(), {760, 620}, "main-settings");
    render(mainView(), {760, 2300}, "settings-full");
    writer(Surface::localMetrics);
    // The network page in both languages and both schemes, each on a model of its own.
    for (Language language : {Language::zhHans, Language::en})
        for (ThemeScheme scheme : {ThemeScheme::dark, ThemeScheme::light}) {
            // The run's own user defaults (a snapshot model writes nothing to them) and its clock.
            AppModel& run = model();
            // Language and scheme are handed over when a model is built, so each of the four
            // combinations gets a new one. Its clock asks the run's model, which outlives it, and
            // so shows the same time.
            AppModel page(snapshotModelOptions({.languageOverride = language,
                                                .appearanceOverride = scheme,
                                                .defaults = &run.defaults(),
                                                .directory = run.dataDirectory(),
                                                .catalog = catalog(),
                                                .themes = run.themes(),
                                                .now = [&run] { return run.now(); },
                                                .onboardingSeed = std::random_device{}(),
                                                .runtimeEnabled = false}));
            page.setCityContentEnabled(true);
            page.setWishResolveEnabled(true);
            page.setShowingSettings(true);
            // Calls the free function because the dispatcher's own render() would pass the run's
            // model, with the run's language and theme, instead of this page's.
            Snapshots::render(new MainWindowView(&page), {760, 2300},
                              "settings-network-" + std::string(rawValue(language)) + "-" +
                                  (scheme == ThemeScheme::dark ? "dark" : "light"),
                              run_.folder, page);
        }
    writer(Surface::encounters);
    if (catalog())
        writer(Surface::homePicker);
    writer(Surface::notificationsDenied);
    // The earlier error, often none, is kept and set again after the picture, so the invalid
    // archive shows in this one only.
    const std::exception_ptr before = model().archiveError();
    model().setArchiveError(std::make_exception_ptr(SaveArchiveError::invalidArchive()));
    render(mainView(), {760, 2300}, "import-error");
    model().setArchiveError(before);
}

// Both pictures use the home tab chosen here. The first override has ended before the second
// begins, so the failure is laid over the model's own usage and not over the emptied one.
void Dispatcher::usageStates() {
    model().navigate(MainTab::home);
    withSnapshotUsage(model(), UsageDisplayState::noRecords, [&] { render(mainView(), block, "home-no-usage"); });
    withSnapshotUsage(model(), UsageDisplayState::failed, [&] { render(mainView(), block, "usage-failed"); });
}

void Dispatcher::dashboards() {
    model().setDataTab(DataTab::dashboard);
    const AppTheme theme = model().theme();
    // The number of colour series the theme defines, or 1 for a theme without a definition; it is
    // part of the dashboard request below.
    const std::int64_t series =
        theme.definition ? static_cast<std::int64_t>(theme.definition->series.size()) : 1;
    // Without a dashboard store nothing is prepared in advance, but the pages are still drawn.
    for (const DashboardPage& page : dashboardPages(model())) {
        if (run_.dashboard != nullptr) {
            // The page's presentation is made before the page is drawn, so the picture never shows
            // the dashboard still computing.
            run_.dashboard->select(run_.dashboard->request(page.selection, series, calendar()));
            run_.dashboard->waitForWorkers();
        }
        // The same selection goes to the request above and to the window here. If they differed,
        // the prepared presentation would not be the one the window asks for.
        step(MainTab::data, page.name, page.size, page.selection);
    }
    model().setDataTab(DataTab::quota);
    step(MainTab::data, "quota-empty", {760, 720});
    writer(Surface::quotaAccounts);
}

// The speech and the interaction are locals the view refers to, so both must stay alive until the
// render is over.
void Dispatcher::floating() {
    FloatingSpeech speech(model(), {});
    FloatingInteraction interaction;
    const QSizeF size = FloatingLayout::normalSize(petForm(model()), FloatingScale::standard);
    render(new FloatingView(model(), interaction, {.speech = &speech}), size.toSize(), "floating");
}

void Dispatcher::floatingReaction() {
    FloatingSpeech speech(model(), {});
    const std::vector<FloatingLine> lines = speech.floatingLines();
    // Without a line to say there is no reaction to lay out, and the picture is skipped before the
    // model is touched.
    if (lines.empty())
        return;
    const FloatingLine& line = lines.front();
    // Switched on before the view is built and off again after the picture, so later floating
    // cards are drawn at rest.
    model().setFloatingReaction(true);
    FloatingInteraction interaction;
    // Unlike the resting card, the size depends on what is said: it is worked out from the first
    // line's text and tags as well as the pet's form.
    const QSizeF size = FloatingLayout::reactionSize(line.text, line.sponsorTags, std::nullopt, petForm(model()),
                                                     FloatingScale::standard);
    render(new FloatingView(model(), interaction, {.speech = &speech}), size.toSize(), "floating-reaction");
    model().setFloatingReaction(false);
}

// Two problems with the journey's save: a damaged file with one backup to offer, and a file of a
// newer version with none, which needs less height. The paths are only text for the page; nothing
// is created at them.
void Dispatcher::saveRecoveries() {
    const std::string example = L10n(model().language())("snapshot.exampleDirectory");
    saveRecovery({SaveRecoveryIssue{.file = SaveFile::journey,
                                    .problem = SaveRecoveryIssue::Problem::corrupted,
                                    .detail = example + "/backups/journey.json.v1.2026-11-06.corrupted.json",
                                    .version = 0,
                                    .backups = {SaveBackup{.file = SaveFile::journey,
                                                           .url = example +
                                                                  "/backups/journey.json.v1.2026-11-05.migration.json"}}}},
                 std::nullopt, {760, 620}, "save-recovery-corrupted");
    saveRecovery({SaveRecoveryIssue{.file = SaveFile::journey,
                                    .problem = SaveRecoveryIssue::Problem::tooNew,
                                    .detail = {},
                                    .version = 2,
                                    .backups = {}}},
                 std::nullopt, {760, 420}, "save-recovery-too-new");
}

// Copies the bundled picture into a folder of its own under the temporary directory and describes
// it in run_, the way stored encounter art is referred to: by digest, pixel size and byte count. A
// failure costs only the art; the run goes on without it.
void Dispatcher::makeEncounterArt() {
    // The random part keeps two runs at the same time from sharing a folder, which matters because
    // each removes its own at the end.
    const fs::path folder = fs::temp_directory_path() / ("pikkapak-encounter-snapshot-" + Uuid::random().text());
    try {
        const std::optional<fs::path> resources = ApplicationResources::folder();
        const fs::path image = resources ? *resources / "Snapshots" / "encounter-v2-fixture.png" : fs::path();
        std::ifstream file(image, std::ios::binary);
        // Without a resource folder the path is empty and the stream fails as well, so both cases
        // end in the same message.
        if (!resources || !file)
            throw std::runtime_error("The file \"encounter-v2-fixture.png\" couldn't be opened because there is no such file.");
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        const std::string digest = sha256Hex(bytes);
        PrivateStorage::createDirectory(folder);
        run_.encounterArt = EncounterArtFixture{.directory = folder, .reference = {}};
        // The file is named after the digest of its bytes, and the reference below carries that
        // same digest, so name, content and reference agree.
        PrivateStorage::writeReplacingAtomically(bytes, folder / (digest + ".png"));
        PrivateStorage::secureFile(folder / (digest + ".png"));
        run_.encounterArt->reference.sha256 = digest;
        // Taken from the fixed scene size, not read from the file, so the bundled picture must
        // have exactly these dimensions.
        run_.encounterArt->reference.width = EncounterSceneImage::pixelWidth;
        run_.encounterArt->reference.height = EncounterSceneImage::pixelHeight;
        run_.encounterArt->reference.bytes = static_cast<std::int64_t>(bytes.size());
    } catch (const std::exception& error) {
        // The fixture was set before the file was written, so a failure in between would leave a
        // reference with no digest. Clearing it makes the art either complete or absent.
        run_.encounterArt.reset();
        const std::string line = std::string("Encounter snapshot fixture unavailable: ") + error.what() + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    // Noted even after a failure, because the folder may already exist by then.
    encounterFolder_ = folder;
}

// Runs the whole set in a fixed order. Much of the model's state carries over from one surface to
// the next, so moving a call can change the pictures after it. The parts that read the catalog
// without a check are called only when there is one.
void Dispatcher::write() {
    std::error_code ignored;
    fs::create_directories(run_.folder, ignored);
    // A model locked by its saves gives a single picture, its own recovery page with its real
    // issues, and none of the others.
    if (model().isLocked()) {
        saveRecovery(model().recoveryIssues(), model().recoveryError(), block, "content-recovery");
        return;
    }
    if (catalog())
        onboarding();
    model().navigate(MainTab::home);
    writer(Surface::updates);
    if (catalog())
        writer(Surface::homePhases);
    for (Surface surface : {Surface::tripSurfaces, Surface::petForms, Surface::revisits, Surface::friends,
                            Surface::mailRoute, Surface::postOfficeStages, Surface::windowWeather,
                            Surface::windowSunset, Surface::festival, Surface::strayLetters,
                            Surface::transitAndPenPals, Surface::companionVoices})
        writer(surface);
    // Has to come before the share cards and every later surface, since writers find the art only
    // through run_.
    makeEncounterArt();
    for (Surface surface : {Surface::shareCards, Surface::momentShareCards, Surface::momentPostcardBorders})
        writer(surface);
    // Set before the first call of step(), which adds this day's usage to each journey it draws.
    // Without it the journeys stay as their edits left them.
    run_.today = todaysUsage(model());
    if (catalog())
        homeBlocks();
    step(MainTab::journey, "main-journey", {760, 1080});
    if (catalog())
        journeyBlocks();
    // The surfaces before may have left a filter or an open letter behind; the plain mail picture
    // shows all letters and none selected.
    model().setMailFilter(MailFilter::all);
    model().setSelectedLetterID(std::nullopt);
    step(MainTab::mail, "main-mail", block);
    if (catalog())
        mailLetters();
    model().setCollectionTab(CollectionTab::passport);
    step(MainTab::collection, "collection-passport", {760, 620});
    if (catalog()) {
        writer(Surface::usageEvents);
        writer(Surface::nightcap);
        model().setSelectedLetterID(std::nullopt);
        writer(Surface::memories);
        writer(Surface::collection);
        writer(Surface::bagGift);
        model().setSelectedLetterID(std::nullopt);
        writer(Surface::rituals);
    }
    settings();
    usageStates();
    dashboards();
    writer(Surface::notchCollapsed);
    writer(Surface::nearArrival);
    if (catalog())
        writer(Surface::longDestination);
    writer(Surface::notchExpanded);
    floating();
    if (catalog())
        writer(Surface::riding);
    writer(Surface::wardrobe);
    writer(Surface::fullHearts);
    // The scenes are drawn for the pet of the model's own journey, so without a journey there is
    // no sheet.
    if (const std::optional<JourneyState>& journey = model().state())
        render(new FloatingScenesOverview(journey->pet), FloatingScenesOverview::size(), "floating-scenes");
    floatingReaction();
    saveRecoveries();
    // Only now, when no surface is left that could read the art. The error code keeps a failed
    // removal from throwing after the pictures are done.
    if (!encounterFolder_.empty())
        fs::remove_all(encounterFolder_, ignored);
}

}  // namespace

// One dispatcher serves one run; the caller's model and services outlive it because it ends with
// this call.
void write(AppModel& model, const fs::path& folder, const RunServices& services) {
    Dispatcher dispatcher(model, folder, services);
    dispatcher.write();
}

std::vector<DashboardPage> dashboardPages(const AppModel& model) {
    const std::string today = todayKey(model);
    // The fallback for the peak-day page: today is used when no days were scanned, when the key
    // does not parse, or when the dashboard finds no peak.
    std::string peak = today;
    if (const std::optional<std::vector<DayDetail>>& days = model.scanBook().dashboardDays) {
        if (const std::optional<CalendarDay> end = DayKey::parse(today, calendar())) {
            const UsageDashboard dashboard(
                {.days = *days, .start = std::nullopt, .end = *end, .filter = {}, .calendar = calendar()});
            if (dashboard.peak)
                peak = dashboard.peak->date;
        }
    }
    // Four views of the same days: the default selection, one client over the whole period, today
    // in the narrow window, and the peak day opened with its models by fuel.
    return {
        {"dashboard-month", {940, 1240}, {}},
        {"dashboard-all-codex", {940, 1240}, {.period = DashboardPeriod::all, .client = "codex"}},
        {"dashboard-today-narrow", {760, 1240}, {.period = DashboardPeriod::today}},
        {"dashboard-peak-day",
         {940, 1240},
         {.period = DashboardPeriod::month, .day = peak, .metric = DashboardMetric::fuel, .showModels = true}},
    };
}

// Gives the scanned usage of the model's current day. No scan and a scan without that day both
// give nothing: with days for the 4th and 5th and the clock on the 6th, the result is empty, and
// syncWithToday then changes nothing.
std::optional<DayUsage> todaysUsage(const AppModel& model) {
    const std::optional<std::vector<DayDetail>>& days = model.scanBook().dashboardDays;
    if (!days)
        return std::nullopt;
    const std::string today = todayKey(model);
    for (const DayDetail& day : *days)
        if (day.date == today)
            return day.usage();
    return std::nullopt;
}

}  // namespace roam::app::Snapshots
