/*
 * Shows the ride book as headed sections of ticket cards in one grid. `update` computes the
 * shelves from the catalog and the journey, stores them and reports whether anything differs from
 * last time; `build` then makes widgets from the stored shelves, reading the full tickets from the
 * journey again. The two must therefore work on the same state, with `update` first.
 */
#include "TallyRoam/Views/Collection/RideBookView.hpp"

#include <utility>

#include "TallyRoam/Views/Collection/CollectionViews.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

namespace roam::app {

namespace {

PaperText::Style pixel(int points, ThemeToken colour = ThemeToken::paperText) {
    return collectionPixelStyle(points, colour);
}

}  // namespace

// While the base constructor runs, a virtual call would not reach this class's `update` and
// `build`, so the first refresh is made here.
RideBookView::RideBookView(AppModel* model, QWidget* parent) : CollectionPage(model, parent) {
    refresh();
}

bool RideBookView::update(AppModel& model, const L10n& l10n) {
    std::vector<RideBookShelf> shelves;
    if (model.catalog() && model.state())
        shelves = rideBookShelves(*model.state(), *model.catalog(), l10n);
    // Kept apart from the shelves because missing data and a ride book without shelves both give
    // an empty list. When the catalog arrives and there are still no shelves, the lists are equal
    // but `ready` goes from false to true, and that counts as a change.
    const bool ready = model.catalog() && model.state();
    if (ready == ready_ && shelves == shelves_)
        return false;
    ready_ = ready;
    shelves_ = std::move(shelves);
    return true;
}

QWidget* RideBookView::build(AppModel& model, const L10n& l10n) {
    // `ready_` tells how things stood at the last `update`; the model is asked again because both
    // values are dereferenced below.
    if (!ready_ || !model.catalog() || !model.state())
        return nullptr;
    const CityCatalog& catalog = *model.catalog();
    const JourneyState& journey = *model.state();

    auto* content = new QWidget;
    auto* column = new PaperColumn(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->add(new PaperText(l10n("rides.intro"), pixel(12, ThemeToken::textMuted)), 0);
    auto* gridHolder = new QWidget;
    auto* grid = new CollectionCardGrid(12, gridHolder);
    for (const RideBookShelf& shelf : shelves_) {
        // The "shelf:" and "ride:" prefixes keep the two kinds of key apart, even if a shelf's
        // title equals a vehicle's id. The pair beside the key holds the two texts this heading
        // shows.
        grid->addHeading(kept("shelf:" + shelf.title, std::pair(shelf.title, shelf.progress),
                              [&] {
                                  auto* header = new QWidget;
                                  auto* lines = new PaperColumn(header);
                                  lines->setContentsMargins(0, 0, 0, 0);
                                  auto* title = new PaperText(shelf.title, pixel(20, ThemeToken::text));
                                  title->setAccessibleName(QString::fromStdString(shelf.title));
                                  lines->add(title, 0);
                                  lines->add(new PaperText(shelf.progress, pixel(12, ThemeToken::textMuted)),
                                             12);
                                  return header;
                              }),
                         sectionMinimumWidth);
        for (const RideTicketCard& shown : shelf.cards)
            grid->addCard(kept("ride:" + shown.vehicleID, shown, [&] {
                // `at` throws for an id the ride book lacks, so the shelves must have been
                // computed from this same journey.
                const RideTicket& ticket = journey.rideBook.at(shown.vehicleID);
                auto* card = new ItemPaper({.rare = shown.rare, .fillHeight = true});
                card->setObjectName(QString::fromStdString("ride-" + shown.vehicleID));
                card->add(new RideTicketHeading(ticket, catalog.pets(), l10n));
                card->add(new PaperText(shown.first, pixel(12, ThemeToken::paperMuted)));
                card->add(new PaperText(shown.count, pixel(12)));
                if (shown.opensFriends) {
                    PaperText::Style style = pixel(12);
                    style.font.setUnderline(true);
                    auto* link = new PaperButton({{l10n("rides.openFriends"), style}},
                                                 {.padding = 0, .borderWidth = 0});
                    link->setObjectName(QString::fromStdString("ride-friends-" + shown.vehicleID));
                    link->setAccessibleName(QString::fromStdString(l10n("rides.openFriends")));
                    // The model is fetched at the click and may be null by then. The tab is set
                    // before navigating, so the collection is already on friends when it is shown.
                    connect(link, &QAbstractButton::clicked, this, [this] {
                        if (AppModel* model = this->model()) {
                            model->setCollectionTab(CollectionTab::friends);
                            model->navigate(MainTab::collection);
                        }
                    });
                    card->add(link);
                }
                return card;
            }));
    }
    column->add(gridHolder, 20);
    return content;
}

}  // namespace roam::app
