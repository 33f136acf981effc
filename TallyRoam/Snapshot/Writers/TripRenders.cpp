// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include <algorithm>

#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Flows/Journey/JourneyFlows.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Flows/Weather/PetWeather.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Snapshot/Fixtures/TripFixtures.hpp"
#include "TallyRoam/Snapshot/SnapshotOverrides.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/TripRenders.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Home/HomeDisplay.hpp"
#include "TallyRoam/Views/Letters/LetterView.hpp"
#include "TallyRoam/Views/Notch/NotchExpandedView.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripController.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripLayout.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripViews.hpp"

#include <QVBoxLayout>

namespace roam::app::Snapshots {

namespace {

namespace fs = std::filesystem;

// What the panel reads beyond the model, over the snapshot model's own clock; a picture presses nothing.
struct NotchReaders {
    // The clock reads the model at each call, so a time override in force is seen by all four
    // flows.
    explicit NotchReaders(AppModel& model)
        : clock([&model] { return model.now(); }),
          bond(model, clock),
          letters(model, clock, &bond),
          journey(model, clock, letters),
          inventory(model, clock) {}

    // The callbacks hold this object's address and a reference to the model, so both must outlive
    // the view, and the readers must not be copied or moved once actions are handed out. The two
    // that would change something do nothing.
    NotchExpandedView::Actions actions(AppModel& model) {
        return {.roadClueText = [this] { return journey.roadClueText(); },
                .carryableItems = [this] { return inventory.carryableItems(); },
                .departureHint = [&model, this] { return departureHint(model); },
                .setTodayItem = [](const std::string&) {},
                .canDepartNow = [this] { return journey.canDepartNow(); },
                .departNow = [] {}};
    }

    NotchExpandedView::Actions::DepartureHint departureHint(AppModel& model) const {
        // The hint needs the journey, the care and the catalogue together; if one is missing, an
        // empty hint is returned and the panel can still be drawn.
        if (!model.state() || !model.care() || !model.catalog())
            return {};
        const L10n l10n(model.language());
        const DepartureHintDisplay hint = DepartureHintDisplay::make({.journey = *model.state(),
                                                                      .care = *model.care(),
                                                                      .now = model.now(),
                                                                      .catalog = *model.catalog(),
                                                                      .l10n = l10n,
                                                                      .heldGiftIDs = inventory.heldGifts()},
                                                                     Calendar::current());
        // Reduces the worked-out hint to what the panel takes: the hint itself and, only when a
        // gift is suggested, a pair of its item and its line.
        NotchExpandedView::Actions::DepartureHint shown{.hint = hint.hint, .gift = std::nullopt};
        if (hint.gift)
            shown.gift = std::pair(hint.gift->itemID, hint.gift->line);
        return shown;
    }

    // Members are initialised in the order they are declared here, whatever the constructor's list
    // says. The clock comes first because every flow takes it, then the bond before the letters
    // that point to it, and the letters before the journey that uses them.
    AppModel::Clock clock;
    BondFlows bond;
    LetterFlows letters;
    JourneyFlows journey;
    InventoryFlows inventory;
};

void renderCard(AppModel& model, QSize size, const std::string& name, const fs::path& folder,
                const PetWeather* weather) {
    // The same weather goes to the speech and to the view, so what the pet says and what the card
    // shows rest on one set of readings.
    FloatingSpeech speech(model, {.weather = weather});
    FloatingInteraction interaction;
    render(new FloatingView(model, interaction, {.speech = &speech, .weather = weather}), size, name, folder,
           model);
}

}  // namespace

void renderExpanded(AppModel& model, const NotchMetrics& metrics, const std::string& name,
                    const fs::path& folder) {
    NotchReaders readers(model);
    const NotchExpandedView::Actions actions = readers.actions(model);
    NotchMetrics measured = metrics;
    // The height is measured with the very actions the view is then given, because the texts and
    // items they return decide how much room the content needs. The result goes into a copy,
    // leaving the caller's metrics as they were.
    measured.expandedHeight = NotchExpandedView::fittedHeight(model, metrics, actions);
    // A wide notch widens the panel by a fixed margin, while a narrow one falls back to the
    // minimum width. The casts cut off fractions instead of rounding, so 412.6 would give 412.
    const int width =
        static_cast<int>(std::max(NotchMetrics::minimumExpandedWidth,
                                  metrics.notchSize.width() + NotchMetrics::expandedWidthOverNotch));
    render(new NotchExpandedView(model, measured, {.onOpen = [] {}, .actions = actions, .drawsShell = true}),
           QSize(width, static_cast<int>(measured.expandedHeight)), name, folder, model);
}

// The phase chooses the layout and the default name but does not touch the model. A caller wanting
// a particular journey on the strip has to override the state around this call.
void renderRoadStrip(AppModel& model, JourneyPhase phase, const fs::path& folder,
                     const std::optional<std::string>& name, std::optional<RoadShowFrame> roadShow,
                     const PetWeather* weather) {
    constexpr double pixel = 3;
    // The strip is laid out for an assumed 1440 by 900 screen, so its size does not depend on the
    // machine's display. Only the frame's size is used from here on, not its position.
    const QRectF frame = RoadStripLayout::frame(QRectF(0, 0, 1440, 900), RoadStripPosition::bottom,
                                                RoadStripWidth::half, RoadStripHeight::medium);
    const bool travelling = phase == JourneyPhase::outbound;
    const RoadStripLayout layout{frame.size(), pixel};
    // Only the outbound phase counts as travelling: the pet's frame is then asked for with 48 and
    // the band input with 2. For the other phases they are left out and 0.
    const QRectF box =
        layout.petFrame(petForm(model), travelling ? std::optional<std::int64_t>(48) : std::nullopt);

    RoadStripBand::Input input =
        RoadStripController::bandInput(model, layout, box, travelling ? 2 : 0, weather);
    // The road show must be set before the band is made from the input. With none given, the
    // preview flag is false.
    input.roadShow = roadShow;
    input.roadShowPreview = roadShow.has_value();
    const RoadStripBand band = RoadStripBand::make(input);

    FloatingInteraction interaction;
    auto* backdrop = new RoadStripBackdropView(model, interaction, {});
    // Stops the strip's animation before anything is drawn, as the picture is a single still.
    backdrop->setAnimates(false);
    backdrop->setBand(band);
    auto* pet = new RoadStripPetView(model, interaction, {.weather = weather, .roadShowPreview = roadShow},
                                     pixel, backdrop);
    // The pet gets the same band and box as the backdrop was built from, so it stands on the
    // ground that is drawn. Its widget takes the box rounded to whole pixels, while the ground
    // keeps the exact values.
    pet->setGround(band, box);
    pet->setGeometry(box.toRect());
    render(backdrop, frame.size().toSize(),
           name.value_or(travelling ? "road-strip-outbound" : "road-strip-city"), folder, model);
}

// The recap brings its journey, letter and file name together, so the picture's name follows from
// the idle days and the note's length. If none can be made, nothing is written.
void renderRoadRecap(AppModel& model, const CityCatalog& catalog, const fs::path& folder,
                     std::int64_t idleDays, bool shortNote) {
    const std::optional<RoadRecap> recap =
        roadRecap(catalog, model.now(), model.petName(), idleDays, shortNote);
    if (!recap)
        return;
    withSnapshotState(
        model, [&](JourneyState& journey) { journey = recap->journey; },
        [&] {
            auto* scroll = new PixelScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            auto* inset = new QWidget;
            auto* column = new QVBoxLayout(inset);
            column->setContentsMargins(12, 12, 12, 12);
            auto* letter = new LetterView(&model, LetterView::Follows::host);
            // The journey override is already in force here, so the letter is shown against the
            // journey it belongs to.
            letter->showLetter(recap->letter);
            column->addWidget(letter);
            column->addStretch();
            scroll->setWidget(inset);
            render(scroll, {520, 620}, recap->name, folder, model);
        });
}

void renderRainSurfaces(AppModel& model, QSize size, const fs::path& folder) {
    const std::optional<std::string> city = PetWeather::petWeatherCityID(model.state());
    if (!city)
        return;
    // The readings are this render's own: the model's weather is never touched.
    PetWeather weather(model, nullptr);
    // The reading is stored under the same city that was just looked up from the model's journey;
    // under another one the pet's weather would not find its rain.
    weather.setPetWeatherReadings({{*city, HomeWeather{*city, WindowWeather::rain, model.now()}}});
    const auto carrying = [&](const std::string& item) {
        // The item is captured by value, so the returned edit does not depend on how long the
        // argument lives.
        return [item](CareState& care) { care.bag.todayItem = item; };
    };
    withSnapshotCare(model, carrying("sketchbook"),
                     [&] { renderCard(model, size, "floating-rain", folder, &weather); });
    // Only today's item differs from the first card, so the pair shows what carrying the raincoat
    // changes in the same rain. The strip is drawn inside this override too, with the raincoat
    // still in the bag.
    withSnapshotCare(model, carrying("raincoat"), [&] {
        renderCard(model, size, "floating-rain-raincoat", folder, &weather);
        renderRoadStrip(model, JourneyPhase::outbound, folder, "road-strip-rain", std::nullopt, &weather);
    });
}

}  // namespace roam::app::Snapshots
