// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include <array>

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Services/Encounters/TripFootprints.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/Fixtures/TripFixtures.hpp"
#include "TallyRoam/Snapshot/SnapshotOverrides.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/TripRenders.hpp"
#include "TallyRoam/Snapshot/Writers/TripWriters.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/FloatingLayout.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Notch/NotchCollapsedViews.hpp"

namespace roam::app::Snapshots {

namespace {

using Phase = JourneyState::Phase;

// The page size `main` uses when none is given. Pages that need another height pass their own,
// such as 760 × 620 for the empty passport.
constexpr QSize mainWindow{760, 900};

// File names carry the phase as the journey stores it.
std::string phaseName(Phase phase) {
    return std::string(enumText(phase));
}

// What the card shows besides the pet and its status.
struct Card {
    // This and `mailFocused` reach the card through `FloatingInteraction::showDisplay`. With every
    // default left alone the card is the plain one.
    bool showsDetail = false;
    bool mailFocused = false;
    // Goes to the view itself through `setRoadShowPreview`, not through the interaction, and is
    // handed over even when it is none.
    std::optional<RoadShowFrame> roadShow = std::nullopt;
};

// Draws the trip pictures of one run. The drawing methods show whatever the model holds when they
// are called, so they belong inside the `withSnapshotCare` and `withSnapshotState` callbacks that
// put a fixture on it. Overrides nest: an outer one sets a whole record and an inner one may edit
// a part of it for a few pictures. The run and the catalogue are held by reference and must
// outlive the writer, which both entry points use as a temporary.
class TripWriter {
  public:
    TripWriter(Run& run, const CityCatalog& catalog) : run_(run), catalog_(catalog) {}

    void write();
    void footprints();

  private:
    AppModel& model() { return run_.model; }

    // `footprints` stays null for every page except the footprints picture.
    void main(const std::string& name, QSize size = mainWindow, TripFootprints* footprints = nullptr) {
        render(
            new MainWindowView(
                &model(), {.quota = run_.quota, .dashboard = run_.dashboard, .tripFootprints = footprints}),
            size, name, run_.folder, model());
    }

    // The card at the size of the pet's form, or at `size` when given.
    void card(const std::string& name, Card shown = {}, std::optional<QSize> size = std::nullopt) {
        // The view gets the address of this local, so the drawing has to be finished before `card`
        // returns.
        FloatingSpeech speech(model(), {});
        FloatingInteraction interaction;
        interaction.showDisplay(shown.showsDetail, shown.mailFocused);
        auto* view = new FloatingView(model(), interaction, {.speech = &speech});
        view->setRoadShowPreview(shown.roadShow);
        render(view, size.value_or(cardSize()), name, run_.folder, model());
    }

    // Worked out at each call, because the pet's form follows the record in force. The scale is
    // always the standard one, whatever the model is set to, and `toSize` rounds to whole points.
    QSize cardSize() {
        return FloatingLayout::normalSize(petForm(model()), FloatingScale::standard).toSize();
    }

    // The metrics are fitted to the model first, and both the view and the picture's size come
    // from that fitted copy. Mixing in the variant's own metrics could let the two disagree.
    void collapsed(const NotchVariant& variant, const std::string& name) {
        const NotchMetrics fitted = variant.metrics.fitting(model());
        render(new NotchCollapsedView(model(), fitted), fitted.collapsedSize().toSize(), name, run_.folder,
               model());
    }

    // Passes the metrics unfitted, unlike `collapsed`: `renderExpanded` measures the panel by its
    // content.
    void expanded(const NotchMetrics& metrics, const std::string& name) {
        renderExpanded(model(), metrics, name, run_.folder);
    }

    void phase(Phase phase);
    void outbound();
    void pending();
    void world();
    void firstTrips();
    void passport();

    Run& run_;
    const CityCatalog& catalog_;
    // `pending` and `firstTrips` take `front()` of this list, so it must hold at least one
    // variant.
    const std::vector<NotchVariant> variants_ = tripNotchVariants();
};

// The map scope is saved, held at the region while the pictures are drawn, and put back at the
// end. An exit added in between would have to put it back too.
void TripWriter::write() {
    const JourneyMapScope scope = model().journeyMapScope();
    model().setJourneyMapScope(JourneyMapScope::region);
    for (Phase each : {Phase::home, Phase::pending, Phase::outbound, Phase::staying, Phase::returning}) {
        // Each phase brings its care and its journey as a pair, and `phase` runs with both in
        // force, so a page never mixes the pet's record of one phase with the journey of another.
        const FixturePair fixture = journeyPhaseExample(each, catalog_, model().now(), model().petName());
        withSnapshotCare(
            model(), [&](CareState& care) { care = fixture.care; },
            [&] {
                withSnapshotState(
                    model(), [&](JourneyState& journey) { journey = fixture.journey; }, [&] { phase(each); });
            });
    }
    // These three stand outside the loop because they put on journeys of their own.
    world();
    firstTrips();
    passport();
    model().setJourneyMapScope(scope);
}

// Expects the fixture of `phase` to be in force already. It draws the set that all phases share,
// then the extras of the phase.
void TripWriter::phase(Phase phase) {
    const std::string name = phaseName(phase);
    model().navigate(MainTab::journey);
    main("journey-phase-" + name);
    for (const NotchVariant& variant : variants_) {
        collapsed(variant, variant.name + "-" + name + "-collapsed");
        expanded(variant.metrics, variant.name + "-" + name + "-expanded");
    }
    card("floating-" + name);
    card("floating-" + name + "-detail", {.showsDetail = true});
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // here when a phase is added.
    switch (phase) {
        case Phase::pending:
            pending();
            break;
        case Phase::outbound:
            outbound();
            break;
        case Phase::staying:
            // Without a name the strip is written as "road-strip-city" in this phase.
            renderRoadStrip(model(), phase, run_.folder);
            card("floating-snack", {.roadShow = RoadShowFrame{RoadShowFrame::Kind::snack, 0}});
            break;
        case Phase::home:
        case Phase::returning:
            break;
    }
}

void TripWriter::outbound() {
    renderRoadStrip(model(), Phase::outbound, run_.folder);
    card("floating-cat", {.roadShow = RoadShowFrame{RoadShowFrame::Kind::cat, 0}});
    // The name is needed here: without it this strip would take "road-strip-outbound", the file
    // the first call wrote.
    renderRoadStrip(model(), Phase::outbound, run_.folder, "road-strip-cat",
                    RoadShowFrame{RoadShowFrame::Kind::cat, 0});
    // The last two arguments are the idle days and the short note: a letter with no idle day, one
    // with a single idle day, and the short note.
    renderRoadRecap(model(), catalog_, run_.folder, 0, false);
    renderRoadRecap(model(), catalog_, run_.folder, 1, false);
    renderRoadRecap(model(), catalog_, run_.folder, 0, true);
    renderRainSurfaces(model(), cardSize(), run_.folder);

    // Kept to be put back after the loop, since the scale is a setting of the model and no
    // override covers it.
    const FloatingScale scale = model().floatingScale();
    for (const auto& [each, suffix] :
         {std::pair{FloatingScale::medium, "1.5"}, std::pair{FloatingScale::large, "2"}}) {
        model().setFloatingScale(each);
        // The size is given because `cardSize` knows only the standard scale. Medium is drawn at
        // the medium size into "floating-scale-1.5".
        card(std::string("floating-scale-") + suffix, {},
             FloatingLayout::normalSize(petForm(model()), each).toSize());
    }
    model().setFloatingScale(scale);

    // The first pass marks the letters read and writes the "no-unread" notches, the second marks
    // them unread. Only the second draws the mail count, which needs unread letters.
    for (const bool unread : {false, true})
        withSnapshotState(
            model(), [&](JourneyState& journey) { markEveryLetter(journey, !unread, model().now()); },
            [&] {
                for (const NotchVariant& variant : variants_)
                    collapsed(variant, variant.name + "-collapsed-" + (unread ? "unread" : "no-unread"));
                if (unread)
                    card("floating-mail-count", {.mailFocused = true});
            });

    // Each distance has its own override, so 51 starts from the outbound fixture again and not
    // from the journey already moved to 50.
    for (const std::int64_t km : {50, 51})
        withSnapshotState(
            model(), [&](JourneyState& journey) { leaveKilometres(journey, km); },
            [&] {
                for (const NotchVariant& variant : variants_)
                    collapsed(variant, variant.name + "-outbound-" + std::to_string(km) + "km");
            });
}

void TripWriter::pending() {
    const NotchMetrics& first = variants_.front().metrics;
    // This override ends before the next begins, so the changed item is drawn with the fixture's
    // own destination.
    withSnapshotState(
        model(), [&](JourneyState& journey) { headForHangzhou(journey, catalog_); },
        [&] { expanded(first, "notch-pending-reachable"); });
    withSnapshotCare(
        model(), [](CareState& care) { care.bag.todayItem = "note-slip"; },
        [&] { expanded(first, "notch-pending-changed-item"); });
}

void TripWriter::world() {
    const FixturePair fixture = journeyWorldExample(catalog_, model().now(), model().petName());
    // One care record serves both maps; only the journey is swapped inside it.
    withSnapshotCare(
        model(), [&](CareState& care) { care = fixture.care; },
        [&] {
            withSnapshotState(
                model(), [&](JourneyState& journey) { journey = fixture.journey; },
                [&] {
                    model().setJourneyMapScope(JourneyMapScope::world);
                    model().navigate(MainTab::journey);
                    main("journey-map-world");
                    // Back to the region `write` set, so that the homeward map is not drawn at
                    // world scope.
                    model().setJourneyMapScope(JourneyMapScope::region);
                });
            // Derived from the fixture and not from the model, whose journey is already restored
            // here.
            const JourneyState homeward = homewardFromSeattle(fixture.journey, catalog_);
            withSnapshotState(
                model(), [&](JourneyState& journey) { journey = homeward; },
                [&] {
                    model().navigate(MainTab::journey);
                    main("journey-map-return");
                });
        });
}

void TripWriter::firstTrips() {
    for (Phase each : {Phase::home, Phase::pending}) {
        JourneyState fresh = freshJourney(catalog_, model().now());
        // The phase is the only thing changed in the fresh journey. The pet's record stays the
        // model's own.
        fresh.phase = each;
        withSnapshotState(
            model(), [&](JourneyState& journey) { journey = fresh; },
            [&] {
                model().navigate(MainTab::journey);
                main("journey-first-" + phaseName(each) + "-world");
                expanded(variants_.front().metrics, "notch-first-" + phaseName(each) + "-world");
            });
    }
}

void TripWriter::passport() {
    const JourneyState stays = passportJourney(catalog_, model().now(), model().petName());
    // The tab and page chosen inside hold for all three pictures, as the inner overrides change
    // the journey alone.
    withSnapshotState(
        model(), [&](JourneyState& journey) { journey = stays; },
        [&] {
            model().setCollectionTab(CollectionTab::passport);
            model().navigate(MainTab::collection);
            main("passport-stays-regular");
            const std::vector<std::string> route = continentRoute(catalog_);
            // Replaces the route and keeps the stamps of `stays`.
            withSnapshotState(
                model(), [&](JourneyState& journey) { journey.route = route; },
                [&] { main("passport-regular-stamps"); });
            withSnapshotState(
                model(),
                [](JourneyState& journey) {
                    // Both lists are emptied for one picture; the override gives them back
                    // afterwards.
                    journey.route.clear();
                    journey.stamps.clear();
                },
                [&] {
                    main("passport-no-stays", {760, 620});
                });
        });
}

void TripWriter::footprints() {
    const TravelerFootprints example = travelerFootprintsExample(catalog_, model().now(), model().petName());
    // Never fetched: snapshot mode shows the footprints it is given.
    TripFootprints footprints(model(), {}, {});
    // Must come before the page is drawn, which reads the footprints through the pointer given to
    // `main`.
    footprints.setSnapshotFootprints(example.footprints);
    withSnapshotCare(model(), [&](CareState& care) { care = example.fixture.care; }, [&] {
        withSnapshotState(model(), [&](JourneyState& journey) { journey = example.fixture.journey; }, [&] {
            model().navigate(MainTab::journey);
            main("journey-traveler-footprints", {760, 1080}, &footprints);
        });
    });
}

}  // namespace

void writeTripSurfaces(Run& run) {
    // `TripWriter` takes the catalogue as a reference, so the pointer is checked before it is
    // followed. Without a catalogue no file is written.
    if (!run.model.catalog())
        return;
    TripWriter(run, *run.model.catalog()).write();
}

void writeTravelerFootprints(Run& run) {
    if (!run.model.catalog())
        return;
    TripWriter(run, *run.model.catalog()).footprints();
}

}  // namespace roam::app::Snapshots
