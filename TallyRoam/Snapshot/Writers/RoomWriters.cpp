// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include <array>
#include <memory>

#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Services/Enrichment/HomeWeatherService.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/Fixtures/RoomFixtures.hpp"
#include "TallyRoam/Snapshot/OverviewSheets.hpp"
#include "TallyRoam/Snapshot/SnapshotOverrides.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/CaseModels.hpp"
#include "TallyRoam/Snapshot/Writers/RoomWriters.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/FloatingLayout.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Home/RitualView.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Notch/NotchCollapsedViews.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QPainter>
#include <QVBoxLayout>

namespace roam::app::Snapshots {

namespace {

using Phase = JourneyState::Phase;

// The main window of `model`, the room's window showing what `weather` holds (none: no weather at all).
MainWindowView* mainView(AppModel& model, HomeWeatherService* weather = nullptr) {
    return new MainWindowView(&model, {.homeWeather = weather});
}

// Replaces both records entirely, so nothing of the run's own care or journey shows through. The
// callback runs with both in place, and anything derived from them, such as the pet's form, has to
// be worked out inside it.
void withFixture(AppModel& model, const FixturePair& fixture, const std::function<void()>& render) {
    withSnapshotCare(
        model, [&](CareState& care) { care = fixture.care; },
        [&] {
            withSnapshotState(
                model, [&](JourneyState& journey) { journey = fixture.journey; }, render);
        });
}

// A view on a plain page of the theme's background, `inset` points from every edge.
class Backdrop final : public QWidget {
  public:
    // The layout makes the view a child of this page, so the two are destroyed together and only
    // the page is handed to render.
    Backdrop(QWidget* view, int inset) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(inset, inset, inset, inset);
        layout->addWidget(view);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The theme is looked up at each paint instead of being kept from construction, so the
        // page takes the scheme of the environment it is drawn in.
        painter.fillRect(rect(), ThemeColors::background(environmentOf(this).theme));
    }
};

}  // namespace

// Writes sixteen pictures: five phases at three widths each, plus the souvenir memory in the home
// phase. A new window is built for every width, while the fixture and the navigation are shared by
// the three.
void writeHomePhases(Run& run) {
    AppModel& model = run.model;
    const std::optional<CityCatalog>& catalog = model.catalog();
    if (!catalog)
        return;
    for (Phase phase : {Phase::home, Phase::pending, Phase::outbound, Phase::staying, Phase::returning}) {
        const FixturePair fixture = homePhaseExample(phase, *catalog, model.now(), model.petName());
        withFixture(model, fixture, [&] {
            model.navigate(MainTab::home);
            for (int width : {760, 940, 1200})
                render(mainView(model), {width, 1000},
                       "home-phase-" + std::string(enumText(phase)) + "-" + std::to_string(width), run.folder,
                       model);
            // Leaves only the callback, not the loop, so the remaining phases are still drawn.
            if (phase != Phase::home)
                return;
            // These edits are laid over the home fixture instead of replacing it, which is why
            // they sit inside withFixture.
            withSnapshotCare(model, souvenirMemoryCareEdit, [&] {
                withSnapshotState(
                    model, [&](JourneyState& journey) { souvenirMemoryJourneyEdit(journey, model.now()); },
                    [&] {
                        render(mainView(model), {1200, 1000}, "home-souvenir-memory", run.folder, model);
                    });
            });
        });
    }
}

// The stage sheet, then the home at the first companion day of each stage.
void writePostOfficeStages(Run& run) {
    // The journey is needed only for the pet drawn on the sheet, yet without one the home pictures
    // are skipped as well.
    AppModel& model = run.model;
    const std::optional<CityCatalog>& catalog = model.catalog();
    const std::optional<JourneyState>& journey = model.state();
    if (!catalog || !journey)
        return;
    render(new PostOfficeStagesOverview(journey->pet), PostOfficeStagesOverview::size(), "room-stages",
           run.folder, model);
    for (std::size_t i = 0; i < PostOfficeStage::allCases.size(); ++i) {
        const PostOfficeStage stage = PostOfficeStage::allCases[i];
        // The day is taken by the stage's index, so PostOfficeStagesOverview::days must have an
        // entry for each stage in the order of allCases. The file name uses the stage's raw value,
        // not this index.
        withSnapshotCare(
            model,
            [&](CareState& care) { stageCareEdit(care, stage, PostOfficeStagesOverview::days[i], *catalog); },
            [&] {
                model.navigate(MainTab::home);
                render(mainView(model), {1000, 900}, "home-stage-" + std::to_string(stage.rawValue()),
                       run.folder, model);
            });
    }
}

// The weather sheet in both schemes, then the room with rain at the window at noon.
void writeWindowWeather(Run& run) {
    // The run's model is only read. Each picture gets a CaseModel of its own, because language,
    // scheme and clock are fixed when one is built.
    const AppModel& base = run.model;
    const std::optional<JourneyState>& journey = base.state();
    if (!base.catalog() || !journey)
        return;
    // Noon of the run's current day in the local calendar; if the calendar cannot give that time,
    // the run's present moment stands in for it.
    const Instant noon = Calendar::current().atTime(base.now(), 12, 0, 0).value_or(base.now());
    for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
        CaseModel sheet(base, base.language(), scheme, noon);
        render(new WindowWeatherOverview(journey->pet), WindowWeatherOverview::size(),
               "room-weather-" + schemeName(scheme), run.folder, *sheet);
    }
    // The rain fixture starts from the run's own pet; a run without one has nothing to show in the room.
    if (!base.care())
        return;
    CaseModel rain(base, base.language(), ThemeScheme::light, noon);
    // The care and the journey are copied before editing, so the rain fixture never reaches the
    // run's own records.
    CareState care = *base.care();
    rainCareEdit(care);
    JourneyState home = *journey;
    rainJourneyEdit(home);
    // Declared after the case model it is built on, so it is destroyed before that model.
    HomeWeatherService weather(*rain, {});
    withFixture(*rain, {.journey = std::move(home), .care = std::move(care)}, [&] {
        if (!rain->state())
            return;
        // The reading is filed under the home city of the journey now in force, so it can only be
        // made inside the fixture. Its time equals the case model's clock, which makes it a
        // reading of that very moment.
        weather.setHomeWeather(HomeWeather{
            .cityID = rain->state()->homeCityId, .weather = WindowWeather::rain, .fetchedAt = noon});
        rain->navigate(MainTab::home);
        render(mainView(*rain, &weather), {1000, 900}, "home-weather-rain", run.folder, *rain);
    });
}

// The room late on a winter afternoon, when the sun sets over Shanghai, in both languages and schemes.
void writeWindowSunset(Run& run) {
    const std::optional<CityCatalog>& catalog = run.model.catalog();
    if (!catalog)
        return;
    // 2026-12-07T08:45:00Z, whatever day the run is on.
    const std::optional<Instant> sunset = Calendar::gregorian("UTC").date(2026, 12, 7, 8, 45, 0);
    // 08:45 UTC is 16:45 in Shanghai, which is eight hours ahead. The instant is built in UTC, so
    // the machine's own time zone does not move it.
    if (!sunset)
        return;
    for (const LanguageCase& each : languageCases()) {
        CaseModel room(run.model, each.language, each.scheme, *sunset);
        // The fixture is dated from the sunset instant, not from the run's clock, so the journey's
        // times agree with the clock of the model that shows it. The pet's name also comes from
        // the case model, which has its own language.
        const FixturePair fixture = homePhaseExample(Phase::home, *catalog, *sunset, room->petName());
        // No reading: the window shows the clear sky the sunset is worked out for.
        HomeWeatherService weather(*room, {});
        withFixture(*room, fixture, [&] {
            room->navigate(MainTab::home);
            render(mainView(*room, &weather), {1000, 900}, "home-weather-sunset-" + each.suffix, run.folder,
                   *room);
        });
    }
}

// The pet in its nightcap at 23:30 in the room, on the notch and on the floating card.
void writeNightcap(Run& run) {
    AppModel& model = run.model;
    const std::optional<CityCatalog>& catalog = model.catalog();
    if (!catalog)
        return;
    // The example brings its own time along with the journey and care, and both parts must be used
    // together. When there is none, no nightcap picture is written.
    const std::optional<NightExample> night = nightcapExample(*catalog, model.now(), model.petName());
    if (!night)
        return;
    // The time override is the outermost, so the fixture is put in place and all three surfaces
    // are drawn while the model's clock stands at the night's instant.
    withSnapshotTime(model, night->at, [&] {
        withFixture(model, night->fixture, [&] {
            model.navigate(MainTab::home);
            render(mainView(model), {1000, 900}, "home-nightcap", run.folder, model);
            // Fitted inside the overrides, since the fit depends on the model's state at night and
            // not on the run's own.
            const NotchMetrics metrics = run.metrics.fitting(model);
            render(new NotchCollapsedView(model, metrics), metrics.collapsedSize().toSize(), "notch-nightcap",
                   run.folder, model);
            // The card's view points to both of these locals, so they have to last until it is
            // drawn.
            FloatingSpeech speech(model, {});
            FloatingInteraction interaction;
            const QSizeF size = FloatingLayout::normalSize(petForm(model), FloatingScale::standard);
            render(new FloatingView(model, interaction, {.speech = &speech}), size.toSize(),
                   "floating-nightcap", run.folder, model);
        });
    });
}

// The reading ritual open on the one unread letter, then on the first of several, each with its ending.
void writeRituals(Run& run) {
    AppModel& model = run.model;
    const std::optional<CityCatalog>& catalog = model.catalog();
    if (!catalog)
        return;
    const FixturePair collection = collectionExamples(*catalog, model.now(), model.petName());
    // Writes four pictures: "ritual" and "ritual-multi", each followed by its "-ending".
    for (const auto& [prefix, multiple] : {std::pair{"ritual", false}, std::pair{"ritual-multi", true}}) {
        // The prefix is a plain C string, which cannot be joined to "-ending" with a plus sign;
        // the std::string can.
        const std::string name = prefix;
        withSnapshotState(
            model,
            [&](JourneyState& journey) {
                journey = collection.journey;
                // Adjusts the journey assigned just above, so the order matters: the single or
                // multiple letters would be overwritten the other way round.
                ritualJourneyEdit(journey, multiple, model.now());
            },
            [&] {
                withSnapshotCare(
                    model, [&](CareState& care) { care = collection.care; },
                    [&] {
                        model.navigate(MainTab::home);
                        // The ritual is opened through the home's own action instead of by setting
                        // a page. It acts on the model as it stands, so both overrides must hold
                        // and the window is built only afterwards.
                        HomeFlows(model, [&model] { return model.now(); }).activateHomeAction();
                        render(mainView(model), {760, 1240}, name, run.folder, model);
                        // The ending is drawn outside the main window, so the backdrop supplies
                        // the background and margin.
                        render(new Backdrop(new RitualEndingView(&model), 12), {760, 520}, name + "-ending",
                               run.folder, model);
                        // Brings the model out of the ritual before the second pass opens its own.
                        model.navigate(MainTab::home);
                    });
            });
    }
}

}  // namespace roam::app::Snapshots
