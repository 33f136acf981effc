// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include <algorithm>

#include "RoamCore/Records/Care/BondEngine.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Flows/Journey/JourneyFlows.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/Fixtures/PetFixtures.hpp"
#include "TallyRoam/Snapshot/SnapshotOverrides.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/PetWriters.hpp"
#include "TallyRoam/Snapshot/Writers/TripRenders.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/FloatingLayout.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Home/HomeDisplay.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Moments/PetFormsOverview.hpp"
#include "TallyRoam/Views/Notch/NotchCollapsedViews.hpp"
#include "TallyRoam/Views/Notch/NotchExpandedView.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Profile/ProfileView.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripBand.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripLayout.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripViews.hpp"
#include "TallyRoam/Views/Sprites/PetScene.hpp"

#include <QVBoxLayout>

namespace roam::app::Snapshots {

namespace {

// The name hides the wider Snapshots::render inside this unnamed namespace, so the call has to be
// qualified. Every picture takes its folder and model from the run; a caller first puts the model
// into the wanted state, then passes a newly built view.
void render(Run& run, QWidget* view, QSize size, const std::string& name) {
    Snapshots::render(view, size, name, run.folder, run.model);
}

// Each call builds a new window, so call it after the overrides and navigation for the picture are
// in place.
QWidget* mainView(Run& run) {
    return new MainWindowView(
        &run.model, {.quota = run.quota, .dashboard = run.dashboard, .settingsRuntime = run.settings});
}

// The floating card as the desktop shows it, wearing what the pet wears.
void floatingCard(Run& run, QSize size, const std::string& name) {
    // The view is given pointers and references to these three locals, so it must not be used once
    // this function returns. They are built anew for each card, and no speech or hover state
    // carries over from one picture to the next.
    FloatingSpeech speech(run.model, {});
    WardrobeFlows wardrobe(run.model);
    FloatingInteraction interaction;
    render(run, new FloatingView(run.model, interaction, {.speech = &speech, .wardrobe = &wardrobe}), size, name);
}

// The card at its normal size for the pet's form, at the standard scale or the user's.
QSize cardSize(const AppModel& model, FloatingScale scale = FloatingScale::standard) {
    // The form is read from the model as it stands, so the call belongs inside the care override
    // that sets the pet's age; outside it, the size would be that of the run's own pet.
    return FloatingLayout::normalSize(petForm(model), scale).toSize();
}

void collapsedNotch(Run& run, const std::string& name) {
    // The fitted metrics serve both as the view's input and as the source of the picture's size.
    // Taking the two from different metrics would crop the notch or leave a margin around it.
    const NotchMetrics fitted = run.metrics.fitting(run.model);
    render(run, new NotchCollapsedView(run.model, fitted), fitted.collapsedSize().toSize(), name);
}

// The profile page on its own, scrolled to the top, as the wardrobe is chosen there.
QWidget* profilePage(AppModel& model) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new PixelScrollArea;
    // The inset follows the viewport's width, so the profile is laid out for the page's width
    // instead of keeping its own size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inset = new QWidget;
    auto* column = new QVBoxLayout(inset);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(new ProfileView(&model));
    // The stretch takes up any spare height, which keeps a short profile at the top instead of
    // spread down the page.
    column->addStretch(1);
    // The inset is handed over only once its layout is filled, since Qt does not show a scroll
    // area's widget whose layout is added later. From here the scroll area owns it.
    scroll->setWidget(inset);
    layout->addWidget(scroll);
    return page;
}

// Writes eleven sheets: six of forms and wardrobe, two of outfits at rest without and with
// nightcaps, and three of outfits in other frames. They are drawn from the catalogue passed in, so
// no care or journey override surrounds them.
void overviewSheets(Run& run, const CityCatalog& world) {
    using Mode = PetFormsOverview::Mode;
    struct Sheet {
        Mode mode;
        const char* name;
        QSize size;
    };
    for (const Sheet& sheet : {Sheet{Mode::forms, "pet-forms", {780, 960}},
                               Sheet{Mode::nightcaps, "pet-nightcaps", {600, 960}},
                               Sheet{Mode::wardrobeTrial, "pet-wardrobe-trial", {780, 1840}},
                               Sheet{Mode::wardrobeNew, "pet-wardrobe-new", {960, 4640}},
                               Sheet{Mode::wardrobeGifts, "pet-wardrobe-gifts", {960, 4000}},
                               Sheet{Mode::raincoat, "pet-raincoat", {780, 960}}})
        render(run, new PetFormsOverview(world.pets(), sheet.mode), sheet.size, sheet.name);
    const QSize outfits{1360, 1280};
    render(run, new PetOutfitsOverview(world, PetFrame::rest, false), outfits, "pet-outfits");
    render(run, new PetOutfitsOverview(world, PetFrame::rest, true), outfits, "pet-outfit-nightcaps");
    // The suffix completes the file name, so PetFrame::stepLeft is written as
    // "pet-outfits-step-left". These three frames are drawn without nightcaps.
    for (const auto& [frame, suffix] : {std::pair{PetFrame::bob, "bob"}, std::pair{PetFrame::stepLeft, "step-left"},
                                        std::pair{PetFrame::stepRight, "step-right"}})
        render(run, new PetOutfitsOverview(world, frame, false), outfits, std::string("pet-outfits-") + suffix);
}

// The traveller settled on the liaison: its profile, room and card, and the moment it is told.
void identitySurfaces(Run& run, const CityCatalog& world, const FixturePair& fixture) {
    AppModel& model = run.model;
    withSnapshotCare(
        model,
        [&](CareState& care) {
            // The whole care record is replaced first; the fields set below would be lost if this
            // assignment came after them.
            care = fixture.care;
            care.companionDays = fixtureDays(60);
            care.identity = "liaison";
            // Both growth stages count as seen here. growthSurfaces does the reverse for its
            // moment pictures, leaving out the stage the pet has just reached.
            care.seenPetStages = std::vector<std::string>{"juvenile", "teen"};
        },
        [&] {
            withSnapshotState(model, [&](JourneyState& journey) { journey = fixture.journey; }, [&] {
                model.navigate(MainTab::home);
                model.setHomePage(HomePage::profile);
                render(run, mainView(run), {760, 900}, "profile-identity-liaison");
                // Nothing sets the home page back from the profile, so this second navigate is
                // what has to bring the room into view before the next picture.
                model.navigate(MainTab::home);
                render(run, mainView(run), {1000, 900}, "home-identity-liaison");
                floatingCard(run, cardSize(model), "floating-identity-liaison");
            });
            // Without a previous identity the letter tells of the first one; with "sketcher"
            // before it, the same liaison is shown as a change. Each case has its own journey,
            // built from the untouched fixture, so the first does not leak into the second.
            for (const auto& [previous, name] :
                 {std::pair{std::optional<std::string>(), "moment-identity-liaison"},
                  std::pair{std::optional<std::string>("sketcher"), "moment-identity-changed"}}) {
                const std::optional<JourneyState> journey =
                    identityMomentJourney(fixture.journey, world, model.now(), previous);
                if (!journey)
                    continue;  // no letter to tell it in
                // A copy of the care inside the outer override, taken before the list of seen
                // moments is emptied. It is put back after the picture, so the next pass starts
                // from the same care whatever showing the moment did to it.
                const std::optional<CareState> kept = model.care();
                if (kept) {
                    CareState unseen = *kept;
                    unseen.seenIdentityMoments = std::vector<Stage>{};
                    model.setCare(unseen);
                }
                withSnapshotState(model, [&](JourneyState& state) { state = *journey; }, [&] {
                    // The window counts as presented only while a moment is drawn, and the flag is
                    // set before navigating home. Clearing it straight afterwards keeps the
                    // pictures that follow from being taken in that state.
                    model.setMainWindowPresented(true);
                    model.navigate(MainTab::home);
                    render(run, mainView(run), {760, 780}, name);
                    model.setMainWindowPresented(false);
                });
                model.setCare(kept);
            }
        });
}

// The pet at 5 and 20 days together: its profile, card, notch, room and the moment it grew.
void growthSurfaces(Run& run, const CityCatalog& world, const FixturePair& fixture) {
    AppModel& model = run.model;
    // Each age goes through the whole set of surfaces; the tea, work break, furnished room and
    // arrangement pictures are added only at 20 days.
    for (const std::int64_t age : {5, 20}) {
        const bool older = age == 20;
        withSnapshotCare(
            model,
            [&](CareState& care) {
                care = fixture.care;
                care.companionDays = fixtureDays(age);
                care.seenPetStages = std::vector<std::string>{"juvenile", "teen"};
                // Clearing the placements while topping up the souvenirs gives a pet that owns
                // things but has set none out. That is the "-empty" room, and the furnished one is
                // later made from the same care.
                care.roomPlacements.reset();
                topUpSouvenirs(care, world.items());
            },
            [&] {
                withSnapshotState(model, [&](JourneyState& journey) { journey = fixture.journey; }, [&] {
                    // Read inside both overrides, so the file names follow the form the model
                    // reports for this age, not that of the run's own pet.
                    const std::string form(enumText(petForm(model)));
                    model.navigate(MainTab::home);
                    model.setHomePage(HomePage::profile);
                    render(run, mainView(run), {760, 900}, "profile-" + form);
                    floatingCard(run, cardSize(model), "floating-" + form);
                    if (older) {
                        withSnapshotState(model, [&](JourneyState& journey) { teaEdit(journey, model.now()); },
                                          [&] { floatingCard(run, cardSize(model), "floating-tea"); });
                        // The work break is assigned on the model directly, not through an
                        // override, so nothing undoes it on leaving a scope. The fresh observer
                        // two lines down ends it before the notch and home pictures are drawn.
                        model.workBreak() = workBreakAfterStretch(model.now(), fixture.journey.seed);
                        floatingCard(run, cardSize(model), "floating-work-break");
                        model.workBreak() = WorkBreakObserver();
                    }
                    collapsedNotch(run, "notch-" + form);
                    model.navigate(MainTab::home);
                    render(run, mainView(run), {1000, 900}, "home-" + form + "-empty");
                    if (older)
                        withSnapshotCare(model, [&](CareState& care) { furnishRoom(care, world.items()); }, [&] {
                            // The name is fixed to "teen" where the others use the form's text, so
                            // it relies on 20 days together giving that form.
                            render(run, mainView(run), {1000, 900}, "home-teen-full");
                            // Switches the model to the arrangement, so it must run after the full
                            // room is drawn and before the next window is built. The navigate
                            // ahead of the moment picture leads away from it again.
                            HomeFlows(model, [&model] { return model.now(); }).showRoomArrangement();
                            render(run, mainView(run), {760, 1280}, "room-arrangement");
                        });
                    withSnapshotCare(
                        model,
                        [&](CareState& care) {
                            // The stage just reached is left unseen so that its moment is still
                            // due. At 20 days the list holds only "juvenile", leaving the teen
                            // stage to be told; at 5 days it is empty.
                            care.seenPetStages =
                                older ? std::vector<std::string>{"juvenile"} : std::vector<std::string>{};
                        },
                        [&] {
                            model.setMainWindowPresented(true);
                            model.navigate(MainTab::home);
                            render(run, mainView(run), {760, 780}, "moment-" + form);
                            model.setMainWindowPresented(false);
                        });
                });
            });
    }
}

}  // namespace

void writePetForms(Run& run) {
    const std::optional<CityCatalog>& catalog = run.model.catalog();
    if (!catalog)
        return;
    // A copy, so the references handed to the surface writers do not depend on the model's own
    // catalogue while its state is being swapped.
    const CityCatalog world = *catalog;
    overviewSheets(run, world);
    AppModel& model = run.model;
    const FixturePair home = homeExamples(world, model.now(), model.petName());
    const FixturePair phase = homePhaseExample(JourneyState::Phase::home, world, model.now(), model.petName());
    identitySurfaces(run, world, phase);
    growthSurfaces(run, world, home);
    // Leaves the model on the home tab, whatever page the last picture needed.
    model.navigate(MainTab::home);
}

void writeWardrobe(Run& run) {
    AppModel& model = run.model;
    if (!model.catalog())
        return;
    const PetCatalog pets = model.catalog()->pets();
    withSnapshotCare(
        model,
        [&](CareState& care) {
            care.companionDays = daysBackFrom(model.now(), 30);
            // The bond is worked out from the companion days set just above, so the two
            // assignments cannot be swapped.
            care.bond = BondEngine::backfill(care.companionDays);
            care.wardrobe = trialWardrobe(false);
        },
        [&] {
            render(run, profilePage(model), {760, 900}, "profile-wardrobe");
            // Only the wardrobe changes in the nested overrides; the 30 days and the bond from the
            // outer one still hold. The card takes the user's own scale here, unlike the
            // standard-scale cards of identity and growth.
            withSnapshotCare(model, [](CareState& care) { care.wardrobe = trialWardrobe(true); }, [&] {
                floatingCard(run, cardSize(model, model.floatingScale()), "floating-wardrobe");
            });
            withSnapshotCare(model, [&](CareState& care) { care.wardrobe = fullWardrobe(pets); },
                             [&] { render(run, profilePage(model), {760, 1120}, "profile-wardrobe-full"); });
        });
}

// Makes the same call as writeNotchExpanded under another name. Nothing is overridden here, so the
// clue has to be in the run's model already.
void writeRoadClueNotch(Run& run) {
    renderExpanded(run.model, run.metrics, "notch-road-clue", run.folder);
}

void writeNotchCollapsed(Run& run) {
    collapsedNotch(run, "notch-collapsed");
}

void writeNearArrival(Run& run) {
    withSnapshotState(run.model, nearArrivalEdit, [&] { collapsedNotch(run, "notch-near-arrival"); });
}

void writeLongDestination(Run& run) {
    if (!run.model.catalog())
        return;
    // The choice depends on the run's language, so the city shown can differ between languages.
    // Without a city nothing is written.
    const std::optional<std::string> city = longestNamedCity(*run.model.catalog(), run.model.language());
    if (!city)
        return;
    withSnapshotState(
        run.model, [&](JourneyState& journey) { longDestinationEdit(journey, *city); },
        [&] {
            collapsedNotch(run, "notch-long-destination");
            renderExpanded(run.model, run.metrics, "notch-long-destination-expanded", run.folder);
        });
}

void writeNotchExpanded(Run& run) {
    renderExpanded(run.model, run.metrics, "notch-expanded", run.folder);
}

void writeRiding(Run& run) {
    AppModel& model = run.model;
    if (!model.catalog())
        return;
    const CityCatalog world = *model.catalog();
    withSnapshotState(
        model, [&](JourneyState& journey) { ridingEdit(journey, world, model.now()); },
        [&] {
            collapsedNotch(run, "notch-riding");
            renderExpanded(run.model, run.metrics, "notch-riding-expanded", run.folder);
            floatingCard(run, cardSize(model), "floating-riding");
            // The phase only picks the strip's travelling layout; the ride itself comes from the
            // override around it. The explicit name replaces the default "road-strip-outbound".
            renderRoadStrip(run.model, JourneyState::Phase::outbound, run.folder, "road-strip-riding");
        });
}

void writeFullHearts(Run& run) {
    AppModel& model = run.model;
    withSnapshotCare(model, [&](CareState& care) { fullBondEdit(care, model.now()); },
                     [&] { floatingCard(run, cardSize(model, model.floatingScale()), "floating-full-hearts"); });
}

}  // namespace roam::app::Snapshots
