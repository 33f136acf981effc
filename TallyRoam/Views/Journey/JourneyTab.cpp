// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Journey/JourneyTab.hpp"

#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Journey/JourneyFlows.hpp"
#include "TallyRoam/Services/Encounters/TripFootprints.hpp"
#include "TallyRoam/Views/Journey/JourneyDetails.hpp"
#include "TallyRoam/Views/Journey/JourneyDisplay.hpp"
#include "TallyRoam/Views/Journey/JourneyStatus.hpp"
#include "TallyRoam/Views/Map/JourneyMapView.hpp"
#include "TallyRoam/Views/Map/MapLayout.hpp"
#include "TallyRoam/Views/Pixel/BlockProgress.hpp"
#include "TallyRoam/Views/Pixel/NavButton.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PlainText.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace roam::app {

// Builds the widgets once; later refreshes only fill, show or hide them. A null model is allowed:
// nothing is connected and only the empty text shows.
JourneyTab::JourneyTab(AppModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    mapRow_ = new QWidget;
    auto* row = new QHBoxLayout(mapRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // An empty spacer left of the map; refreshMap() sets its width to centre the map in the room
    // the chips leave.
    inset_ = new QWidget;
    inset_->setFixedWidth(0);
    map_ = new JourneyMapView;
    map_->setAccessibleName(QStringLiteral("map"));
    chips_ = new QWidget;
    auto* chips = new QVBoxLayout(chips_);
    chips->setContentsMargins(6, 6, 6, 6);
    chips->setSpacing(4);
    region_ = new NavButton("journey.mapScope.region");
    world_ = new NavButton("journey.mapScope.world");
    for (auto [chip, scope] :
         {std::pair{region_, JourneyMapScope::region}, std::pair{world_, JourneyMapScope::world}}) {
        chips->addWidget(chip, 0, Qt::AlignRight);
        // A click only tells the model. Which chip looks selected is set in refresh() from the
        // model's scope, so the two cannot disagree after a refresh.
        connect(chip, &QAbstractButton::clicked, this, [this, scope] {
            if (model_)
                model_->setJourneyMapScope(scope);
        });
    }
    chips->addStretch(1);
    row->addWidget(inset_);
    row->addWidget(map_, 0, Qt::AlignTop);
    row->addStretch(1);
    row->addWidget(chips_, 0, Qt::AlignTop);
    column->addWidget(mapRow_);
    legend_ = new MapLegend;
    column->addWidget(legend_);

    status_ = new QWidget;
    auto* status = new QHBoxLayout(status_);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(12);
    statusTitle_ = plainLabel(12);
    statusTitle_->setWordWrap(true);
    progress_ = new BlockProgress({.progress = 0, .blocks = 20, .size = 6});
    statusDetail_ = plainLabel(12);
    statusDetail_->setWordWrap(true);
    status->addWidget(statusTitle_, 0);
    status->addWidget(progress_, 0, Qt::AlignVCenter);
    status->addStretch(1);
    status->addWidget(statusDetail_, 0);
    column->addWidget(status_);

    travelers_ = new TravelerFootprintsRow;
    travelers_->hide();
    column->addWidget(travelers_);

    // The cards of one row all take the row's height, the tallest card's.
    figures_ = new QWidget;
    auto* figures = new QHBoxLayout(figures_);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(8);
    for (JourneyMetric*& metric : metrics_) {
        metric = new JourneyMetric;
        figures->addWidget(metric, 1);
    }
    // The order must match journeyFigures(), because refresh() fills the cards by index.
    metrics_[0]->setObjectName(QStringLiteral("journey.today"));
    metrics_[1]->setObjectName(QStringLiteral("journey.cumulative"));
    metrics_[2]->setObjectName(QStringLiteral("journey.fund"));
    roadClue_ = new RoadClueView;
    figures->addWidget(roadClue_, 1);
    column->addWidget(figures_);
    footprints_ = new FootprintsView;
    footprints_->onOpenPassport = [this] {
        if (!model_)
            return;
        // The passport is chosen before navigating, so it is already the current choice when the
        // collection opens.
        model_->setCollectionTab(CollectionTab::passport);
        model_->navigate(MainTab::collection);
    };
    column->addWidget(footprints_);
    empty_ = plainLabel(12);
    column->addWidget(empty_);
    column->addStretch(1);

    if (model_) {
        // The braced list needs every signal to have the same member pointer type; one with other
        // parameters needs its own connect.
        for (auto signal : {&AppModel::stateChanged, &AppModel::catalogChanged,
                            &AppModel::journeyMapScopeChanged, &AppModel::nowChanged, &AppModel::careChanged})
            connect(model_, signal, this, &JourneyTab::follow);
    }
    // Called directly, since follow() does nothing for a widget that is not visible yet. With
    // readAt_ still empty, this first pass treats everything as changed.
    refresh();
}

// Every signal comes through here. While the tab is hidden nothing is read and readAt_ stays put,
// so the next refresh still sees all changes since the last one.
void JourneyTab::follow() {
    if (isVisible())
        refresh();
}

void JourneyTab::followTripFootprints(TripFootprints* footprints) {
    // Drops every connection from the old object to this tab, so it can no longer trigger a
    // refresh, and passing the same object twice does not connect it twice. Null just stops
    // following.
    if (tripFootprints_)
        disconnect(tripFootprints_, nullptr, this, nullptr);
    tripFootprints_ = footprints;
    if (tripFootprints_)
        connect(tripFootprints_, &TripFootprints::footprintsChanged, this, &JourneyTab::follow);
    follow();
}

NavButton* JourneyTab::scopeChip(JourneyMapScope scope) const {
    return scope == JourneyMapScope::world ? world_ : region_;
}

void JourneyTab::resizeEvent(QResizeEvent* event) {
    // The width decides the map's scale, so a resize has to go through refreshMap() even when the
    // journey is unchanged.
    QWidget::resizeEvent(event);
    follow();
}

// Shown again, it catches up with whatever changed while hidden; what did not change stays as made.
void JourneyTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void JourneyTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        follow();
}

// Needs a model with state and catalog, which refresh() checks. It works in two steps: viewport
// and markers are rebuilt only when their sources changed, while size, border, animation and scope
// are read on every call.
void JourneyTab::refreshMap(unsigned changes, const AppTheme& theme) {
    const JourneyState& journey = *model_->state();
    const CityCatalog& catalog = *model_->catalog();
    const JourneyMapScope scope = model_->journeyMapScope();
    // Starting from the last inputs carries viewport, markers and petIsHome over when the block
    // below is skipped, as on a plain resize.
    MapInputs map = mapInputs_.value_or(MapInputs{});
    if ((changes & (JourneyDigest::journey | JourneyDigest::catalog)) != 0 || readScope_ != scope ||
        !mapInputs_) {
        // The trip's viewport is computed even in world scope, because its bounds decide whether
        // the scope chips are offered at all.
        const MapViewport trip = MapViewport::trip(journey, catalog);
        offersScope_ = trip.tripBounds.has_value();
        map.viewport = scope == JourneyMapScope::world ? MapViewport::world() : trip;
        map.markers = MapMarkers::of(journey, catalog, map.viewport);
        map.petIsHome = journey.petIsHome();
    }
    chips_->setVisible(offersScope_);
    // Hidden chips take no room. With a tab 600 wide and chips 90 wide, 510 remain: scale 4, a map
    // of 480 and an inset of 15.
    const int chipsWidth = offersScope_ ? chips_->sizeHint().width() : 0;
    const JourneyMapFrame frame = journeyMapFrame(std::max(0, width() - chipsWidth));
    inset_->setFixedWidth(frame.leadingInset);
    const QColor border = ThemeColors::color(theme, ThemeToken::mapBorder);
    map.width = frame.mapWidth;
    map.border = border.rgba();
    map.animate = !model_->clockStandsStill();
    map.scope = scope;
    // The border colour is among the compared values, so a new theme colour still reaches the map,
    // while a refresh that alters none of them leaves it alone.
    if (map == mapInputs_)
        return;
    mapInputs_ = map;
    map_->setInput({.state = model_->state(),
                    .catalog = model_->catalog(),
                    .availableWidth = map.width,
                    .borderColour = border,
                    .animate = map.animate,
                    .scope = scope});
}

// Needs state and catalog too. A change of language alone must get past the first check, since the
// transfer names are localized.
void JourneyTab::refreshDetails(unsigned changes, const L10n& l10n) {
    if (changes == 0 && readLanguage_ == l10n.language())
        return;
    const JourneyState& journey = *model_->state();
    const CityCatalog& catalog = *model_->catalog();
    legend_->setTransfers(MapMarkers::transferNames(journey, catalog, l10n));
    const CareState* care = model_->care() ? &*model_->care() : nullptr;
    // These values decide whether the footprints are counted again, with letters compared by
    // number only. Anything else Footprints comes to depend on belongs here, or the card keeps its
    // old count. The time is not compared, so a later now alone starts no new count.
    FootprintInputs counted{.catalog = catalog.generation(),
                            .home = journey.homeCityId,
                            .route = journey.route,
                            .letters = journey.letters.size(),
                            .delivered = model_->digest().listedCount,
                            .memories = care ? std::optional(care->memories) : std::nullopt,
                            .specialDays = care ? care->specialDays : std::vector<CareState::SpecialDay>{}};
    if (counted == footprintInputs_)
        return;
    footprintInputs_ = std::move(counted);
    footprints_->setFootprints(roam::Footprints(journey, care, catalog, model_->now()), catalog);
}

// Brings the whole tab up to date. Visibility is settled first, for both cases; without a model,
// state or catalog it stops after the empty text, so the code below may dereference all three.
void JourneyTab::refresh() {
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    const bool hasJourney = model_ && model_->state() && model_->catalog();
    mapRow_->setVisible(hasJourney);
    status_->setVisible(hasJourney);
    figures_->setVisible(hasJourney);
    const std::optional<Footprints> others =
        hasJourney && tripFootprints_ ? tripFootprints_->visible() : std::nullopt;
    travelers_->setVisible(others.has_value());
    legend_->setVisible(hasJourney);
    footprints_->setVisible(hasJourney);
    empty_->setVisible(!hasJourney);
    paintLabel(empty_, environment.theme, ThemeToken::textMuted);
    empty_->setText(QString::fromStdString(l10n("journey.none")));
    if (!hasJourney)
        return;

    const JourneyState& journey = *model_->state();
    const JourneyMapScope scope = model_->journeyMapScope();
    const JourneyDigest& digest = model_->digest();
    const unsigned changes = readAt_ ? digest.changedSince(*readAt_) : JourneyDigest::everything;
    refreshMap(changes, environment.theme);
    refreshDetails(changes, l10n);
    // The marks move only after both calls above, which compare against the old ones; setting
    // readScope_ earlier would hide a scope change from refreshMap().
    readAt_ = digest.stamp;
    readScope_ = scope;
    readLanguage_ = environment.language;
    region_->setSelected(scope == JourneyMapScope::region);
    world_->setSelected(scope == JourneyMapScope::world);
    chips_->setAccessibleName(QString::fromStdString(l10n("journey.mapScope.label")));

    // Made on every refresh, outside the change checks, because the countdown depends on the time
    // alone.
    const JourneyStatusDisplay status = journeyStatus(journey, model_->now(), *model_->catalog(), l10n);
    paintLabel(statusTitle_, environment.theme, ThemeToken::text);
    paintLabel(statusDetail_, environment.theme, ThemeToken::textMuted);
    statusTitle_->setText(QString::fromStdString(status.title));
    statusDetail_->setText(QString::fromStdString(status.detail));
    progress_->setVisible(status.progress.has_value());
    // Without a fraction the hidden bar goes back to 0 and does not keep the last trip's value.
    progress_->setProgress(status.progress.value_or(0));
    map_->setAccessibleName(QString::fromStdString(l10n("map.description", status.title, status.detail)));

    if (others)
        travelers_->setFootprints(*others, *model_->catalog());

    // The day key follows the current calendar and must be built like the keys in journey.days, or
    // today's figure reads 0.
    const std::vector<JourneyFigure> figures =
        journeyFigures(journey, DayKey::string(model_->now(), Calendar::current()), l10n);
    // The loop runs over the cards, so journeyFigures() must return at least as many figures as
    // metrics_ holds.
    for (std::size_t i = 0; i < metrics_.size(); ++i)
        metrics_[i]->setFigure(figures[i]);
    const AppModel::Clock clock = [model = model_] { return model ? model->now() : Instant::now(); };
    // Both helpers live for this call only. letters comes first because flows takes it, and so it
    // is also destroyed last.
    LetterFlows letters(*model_, clock);
    const JourneyFlows flows(*model_, clock, letters);
    roadClue_->setClue(flows.roadClueText(), flows.roadClueFound());
}

}  // namespace roam::app
