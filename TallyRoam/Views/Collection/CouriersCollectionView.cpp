// The core's courier collection first: its names ("slots") must come before Qt's keyword macros.
#include "RoamCore/Rules/Encounters/CourierCollection.hpp"

#include "TallyRoam/Views/Collection/CouriersCollectionView.hpp"

#include <tuple>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Engines/Journey/HomeAndMailbox.hpp"
#include "TallyRoam/Views/Collection/CollectionViews.hpp"
#include "TallyRoam/Views/Collection/PagePieces.hpp"
#include "TallyRoam/Views/Paper/LetterPhrases.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

namespace roam::app {

namespace {

using CourierCard = CouriersDisplay::Card;
using Section = CouriersDisplay::Section;

// Cards stand in as many columns at least this wide as fit, this far apart.
constexpr int cardMinimumWidth = 220;
constexpr int cardSpacing = 12;

}  // namespace

// Counts only the letters already delivered at the model's current time. Without a journey state
// the letter list is empty, so the collection is made from no letters at all. The catalog is
// dereferenced unchecked, so a caller must first make sure the model has one, as update() does.
CouriersDisplay CouriersDisplay::make(const AppModel& model, const L10n& l10n) {
    const std::vector<Letter> delivered =
        model.state() ? JourneyEngine::deliveredLetters(*model.state(), model.now()) : std::vector<Letter>{};
    return make(CourierCollection::make(delivered), *model.catalog(), l10n);
}

CouriersCollectionView::CouriersCollectionView(AppModel* model, QWidget* parent)
    : CollectionPage(model, parent) {
    refresh();
}

// Works out a fresh display and compares it by value with the one on screen, so false means
// nothing visible has changed and shown_ stays as it was. Without a catalog the fresh value is
// none: that differs from an earlier display and counts as a change, but on a page that has shown
// nothing yet it does not.
bool CouriersCollectionView::update(AppModel& model, const L10n& l10n) {
    std::optional<CouriersDisplay> shown;
    if (model.catalog())
        shown = CouriersDisplay::make(model, l10n);
    if (shown == shown_)
        return false;
    shown_ = std::move(shown);
    return true;
}

QWidget* CouriersCollectionView::build(AppModel& model, const L10n& l10n) {
    // The old links belong to cards of the previous content. They are dropped before the early
    // return below, so that letterLinks() is empty as well when the page ends up with nothing to
    // show. section() fills the list again, card by card.
    links_.clear();
    if (!shown_ || !model.catalog())
        return nullptr;
    const CityCatalog& catalog = *model.catalog();
    const CouriersDisplay& display = *shown_;

    PaperColumn* column = nullptr;
    QWidget* content = columnWidget(column);
    constexpr int rowGap = 24;
    if (display.showsIntro)
        column->add(wrappingText(l10n("couriers.intro"), ThemeToken::textMuted, 12), rowGap);
    if (display.isEmpty)
        column->add(collectionEmpty(l10n("couriers.empty")), rowGap);
    // The sets and the common couriers are laid out before the routes, and section() appends to
    // links_ as it goes, so this order is also the order of letterLinks().
    for (const Section& shownSection : display.sections)
        column->add(section(shownSection, catalog, l10n), rowGap);
    if (display.showsRouteHeading) {
        column->add(wrappingText(l10n("couriers.tier.route"), ThemeToken::text, 24), rowGap);
        for (const Section& route : display.routes)
            column->add(section(route, catalog, l10n), rowGap);
    }
    return content;
}

// Builds one section as a heading above a grid of cards. The two are kept under separate keys:
// meeting one more courier changes the progress line and so remakes the heading, while the cards
// already there still compare equal and can stay.
QWidget* CouriersCollectionView::section(const Section& shownSection, const CityCatalog& catalog,
                                         const L10n& l10n) {
    PaperColumn* rows = nullptr;
    QWidget* widget = columnWidget(rows);
    widget->setObjectName(QString::fromStdString("section." + shownSection.id));
    constexpr int rowGap = 12;
    // Everything the heading draws has to be in this tuple. A text that is drawn below but left
    // out here could change without the heading being made again.
    const auto heading = std::tuple(shownSection.title, shownSection.progress, shownSection.theme);
    rows->add(kept("heading:" + shownSection.id, heading,
                   [&] {
                       PaperColumn* lines = nullptr;
                       QWidget* lead = columnWidget(lines);
                       lines->add(wrappingText(shownSection.title, ThemeToken::text, 20), 0);
                       lines->add(wrappingText(shownSection.progress, ThemeToken::textMuted, 12), rowGap);
                       if (shownSection.theme)
                           lines->add(new PaperText(*shownSection.theme, {.font = PaperText::bodyFont(),
                                                                          .colour = ThemeToken::textMuted,
                                                                          .lineSpacing = 4}),
                                      rowGap);
                       return lead;
                   }),
              rowGap);
    auto* grid = new QWidget;
    auto* cells = new ItemGridLayout(grid, cardMinimumWidth, cardSpacing, Qt::AlignTop);
    for (const CourierCard& shownCard : shownSection.cards) {
        // The key carries the section's id as well as the courier's, so cards in different
        // sections cannot share a key. The whole card is the compared value: a new meeting day,
        // place or letter gives the courier a new paper.
        QWidget* paper = kept("courier:" + shownSection.id + ":" + shownCard.id, shownCard,
                              [&] { return card(shownCard, catalog, l10n); });
        cells->addWidget(paper);
        // The link is looked up by its object name because the paper may be a kept one, for which
        // card() did not run this time. The name must match the one card() sets, or a null pointer
        // ends up in the list.
        links_.push_back(paper->findChild<QAbstractButton*>(QStringLiteral("courier-letter")));
    }
    rows->add(grid, rowGap);
    return widget;
}

QWidget* CouriersCollectionView::card(const CourierCard& shownCard, const CityCatalog& catalog,
                                      const L10n& l10n) {
    auto* paper = new ItemPaper({});
    paper->setObjectName(QString::fromStdString("courier." + shownCard.id));

    auto* sprite =
        new PixelArtView({.frames = {Sprites::image(shownCard.sprite, catalog.pets())}, .scale = 3});
    // The picture gets an empty accessible name, since the courier's name stands beside it as
    // text.
    sprite->setAccessibleName(QString());
    PaperColumn* titles = nullptr;
    QWidget* title = columnWidget(titles);
    titles->add(wrappingText(shownCard.courier.name, ThemeToken::paperText, 24), 8);
    if (shownCard.number)
        titles->add(wrappingText(*shownCard.number, ThemeToken::paperMuted, 12), 8);
    paper->add(new CollectionHeading(sprite, title));

    paper->add(new PaperText(shownCard.courier.intro, {.font = PaperText::bodyFont(), .lineSpacing = 4}));
    paper->add(wrappingText(shownCard.metAt, ThemeToken::paperMuted, 12));
    PaperButton* link = letterLink(model(), l10n("couriers.openLetter"), shownCard.letterId);
    link->setObjectName(QStringLiteral("courier-letter"));
    // The visible words are the same on each card, so the accessible name is the label that was
    // made with the courier's name.
    link->setAccessibleName(QString::fromStdString(shownCard.openLetterLabel));
    paper->add(link);
    return paper;
}

}  // namespace roam::app
