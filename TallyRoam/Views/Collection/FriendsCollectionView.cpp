/*
 * Shows the pet's pen pals, ride crews and road friends as one column of paper cards. On a
 * refresh, update() gathers everything visible into plain values and reports whether they differ
 * from the last ones; build() then lays out widgets from those values and remakes only the parts
 * whose own value changed. Friend cards, notes and the list from metFriends() are matched by
 * position, so update() and build() must go through the friends in the same order. The set of open
 * pen-pal rows is shared with the pen-pal section, which asks for a refresh through a callback.
 */
#include "TallyRoam/Views/Collection/FriendsCollectionView.hpp"

#include <algorithm>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Views/Collection/CollectionViews.hpp"
#include "TallyRoam/Views/Collection/PenPalCollectionView.hpp"
#include "TallyRoam/Views/Letters/Driver/DriverFriendsView.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QEvent>

namespace roam::app {

namespace {

constexpr int sectionGap = 24;
constexpr int cardSpacing = 12;
constexpr double friendColumn = 220;

}  // namespace

FriendDisplay FriendDisplay::make(const FriendContent::Entry& friendEntry, const CareState::MetFriend& met,
                                  const JourneyState& journey, const CityCatalog& catalog, Instant now,
                                  const L10n& l10n) {
    FriendDisplay display;
    // Content always names its friends; should one come without, the page still says who it is.
    display.name = LetterComposer::localized(friendEntry.name, l10n).value_or(l10n("friends.unknown"));
    display.intro = LetterComposer::localized(friendEntry.intro, l10n).value_or(std::string());
    // A meeting without a city happened on the road. One whose city id the catalog does not know
    // is shown with the "city.unknown" text instead, so the line names some place in each case.
    std::string place = l10n("friends.onTheRoad");
    if (met.cityId) {
        const std::optional<City> city = catalog.find(*met.cityId);
        place = city ? l10n.cityName(*city) : l10n("city.unknown");
    }
    display.metAt = l10n("friends.metAt", l10n.day(met.date, true), place);
    // The letter must have the meeting's id, be an adventure letter and have arrived, where a
    // delivery time equal to now counts as arrived. Otherwise letterId stays none and the card has
    // no link. Once the time passes, the display compares unequal to the old one, and that is how
    // the link appears.
    for (const Letter& letter : journey.letters)
        if (letter.id == met.letterId && letter.kind == Letter::Kind::adventure && letter.deliverAt <= now) {
            display.letterId = letter.id;
            break;
        }
    return display;
}

// The result holds pointers into both arguments, so it may be used only while neither is changed
// or destroyed. A meeting whose id is not among the content's friends is left out.
std::vector<std::pair<const FriendContent::Entry*, const CareState::MetFriend*>> metFriends(
    const FriendContent& friends, const CareState& care) {
    std::vector<const FriendContent::Entry*> entries;
    for (const FriendContent::Entry& entry : friends.friends)
        entries.push_back(&entry);
    // Only pointers are sorted, which leaves the content's own order alone. Ids compare as text,
    // so "b10" would come before "b2"; entries with equal ids keep their content order.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const FriendContent::Entry* a, const FriendContent::Entry* b) { return a->id < b->id; });
    std::vector<std::pair<const FriendContent::Entry*, const CareState::MetFriend*>> met;
    if (!care.metFriends)
        return met;
    for (const FriendContent::Entry* entry : entries) {
        // The search stops at the first record with the id, so a friend recorded twice appears
        // once, with the earlier record in the list.
        const auto first = std::find_if(care.metFriends->begin(), care.metFriends->end(),
                                        [&](const CareState::MetFriend& m) { return m.id == entry->id; });
        if (first != care.metFriends->end())
            met.emplace_back(entry, &*first);
    }
    return met;
}

FriendsCollectionView::FriendsCollectionView(AppModel* model, QWidget* parent)
    : CollectionPage(model, parent) {
    refresh();
}

// Without a catalog, care state or journey the fresh values stay none and empty, which clears a
// page that showed something before. The friend cards and the other parts are held in two members,
// so both have to be compared.
bool FriendsCollectionView::update(AppModel& model, const L10n& l10n) {
    std::optional<Shown> shown;
    std::vector<FriendDisplay> friends;
    if (model.catalog() && model.care() && model.state()) {
        const CityCatalog& catalog = *model.catalog();
        const JourneyState& journey = *model.state();
        const std::vector<Letter> delivered = LetterFlows(model, [m = &model] { return m->now(); }).letters();
        shown = Shown{};
        if (journey.penPals && !journey.penPals->relations.empty()) {
            shown->penPals = penPalRelationships(*journey.penPals, delivered, l10n);
            // The open rows are copied into the compared value. Without the copy, opening or
            // closing a row would leave shown equal to shown_, and the refresh that the pen-pal
            // section asks for would do nothing.
            shown->expanded = expandedCards_;
        }
        shown->crews = driverFriends(journey, delivered, l10n);
        // The day is part of what each note is made from, so a refresh after midnight can bring
        // other notes and with them new cards.
        const std::string today = DayKey::string(model.now(), Calendar::current());
        // The card and the note are added in the same step, so index i means the same friend in
        // both lists; build() relies on that.
        for (const auto& [entry, meeting] : metFriends(catalog.friends(), *model.care())) {
            friends.push_back(FriendDisplay::make(*entry, *meeting, journey, catalog, model.now(), l10n));
            shown->notes.push_back(WardrobeFlows(model).friendNote(*entry, journey, today, l10n));
        }
    }
    if (shown == shown_ && friends == friends_)
        return false;
    shown_ = std::move(shown);
    friends_ = std::move(friends);
    return true;
}

QWidget* FriendsCollectionView::build(AppModel& model, const L10n& l10n) {
    if (!shown_ || !model.catalog() || !model.care() || !model.state())
        return nullptr;
    const CityCatalog& catalog = *model.catalog();
    const JourneyState& journey = *model.state();
    const ViewEnvironment& environment = environmentOf(this);

    auto* content = new QWidget;
    auto* column = new PaperColumn(content);
    column->setContentsMargins(0, 0, 0, 0);
    // This is the same condition under which update() fills penPals and expanded. Both go into the
    // kept value, so a change in either makes the section anew.
    if (journey.penPals && !journey.penPals->relations.empty())
        column->add(kept("pen-pals", std::pair(shown_->penPals, shown_->expanded),
                         [&] {
                             return new PenPalCollectionView(&model, *journey.penPals, catalog.pets(),
                                                             environment, expandedCards_,
                                                             [this] { refresh(); });
                         }),
                    0);

    auto* grid = new QWidget;
    auto* cards = new CollectionCardGrid(cardSpacing, grid);
    cards->setContentsMargins(0, 0, 0, 0);
    // A section that shows nothing takes no place in the grid.
    if (!shown_->crews.empty())
        cards->addCard(kept("crews", shown_->crews, [&] { return new DriverFriendsView(&model); }));

    // The list is made again because friends_ holds only the worded display, while the card also
    // needs the entry's id and sprite. The model still has the data update() read, so the order is
    // the same.
    const auto met = metFriends(catalog.friends(), *model.care());
    // The intro appears only above road friends, not for crews alone. It is kept under a constant
    // value, as its text depends on no journey data.
    if (!met.empty())
        cards->addHeading(kept("intro", 0,
                               [&] {
                                   auto* intro = new PaperText(
                                       l10n("friends.intro"),
                                       {.font = PixelFont::font(12), .colour = ThemeToken::textMuted});
                                   intro->setObjectName(QStringLiteral("friends.intro"));
                                   return intro;
                               }),
                          friendColumn);
    const PaperText::Style muted{.font = PixelFont::font(12), .colour = ThemeToken::paperMuted};
    const PaperText::Style body{.font = PaperText::bodyFont(), .lineSpacing = 4};
    // The loop stops at the shorter list, so a mismatch would drop cards rather than read past an
    // end. The notes have the same length as friends_.
    for (std::size_t i = 0; i < met.size() && i < friends_.size(); ++i) {
        const FriendContent::Entry& entry = *met[i].first;
        const FriendDisplay& display = friends_[i];
        const std::string& note = shown_->notes[i];
        // The note is not part of FriendDisplay, so it is paired with it here; otherwise a new
        // day's note would not replace the old card.
        cards->addCard(kept("friend:" + entry.id, std::pair(display, note), [&] {
            auto* paper = new ItemPaper({.rare = false, .fillHeight = true});
            paper->setObjectName(QString::fromStdString("friend-" + entry.id));
            auto* sprite =
                new PixelArtView({.frames = {Sprites::image(entry.sprite, catalog.pets())}, .scale = 3});
            sprite->setAccessibleName({});  // the name beside it says who it is
            paper->add(new CollectionHeading(sprite, collectionHeadingName(display.name)));
            paper->add(new PaperText(display.intro, body));
            paper->add(new PaperText(display.metAt, muted));
            paper->add(new PaperText(l10n("friends.todayNote"), muted));
            paper->add(new PaperText(note, body));
            if (display.letterId) {
                PaperText::Style link{.font = PixelFont::font(12)};
                link.font.setUnderline(true);
                auto* open =
                    new PaperButton({{l10n("friends.openLetter"), link}}, {.padding = 0, .borderWidth = 0});
                open->setObjectName(QStringLiteral("friend-open-letter"));
                open->setAccessibleName(
                    QString::fromStdString(l10n("friends.openNamedLetter", display.name)));
                // The handler must hold its own copies. A kept card can outlive the FriendDisplay
                // it was made from, since update() replaces friends_, so the letter's id is
                // copied. The QPointer turns null when the model is destroyed, and a later click
                // then does nothing.
                connect(open, &QAbstractButton::clicked, this,
                        [m = QPointer<AppModel>(&model), id = *display.letterId] {
                            if (!m.isNull())
                                LetterFlows(*m, [m] { return m->now(); }).openCollectionLetter(id);
                        });
                paper->add(open);
            }
            return paper;
        }));
    }
    // The grid was made without a parent, so when no card or heading went into it nothing else
    // would free it. Leaving it out also avoids an empty gap below the pen pals.
    if (cards->count() > 0)
        column->add(grid, sectionGap);
    else
        delete grid;
    return content;
}

}  // namespace roam::app
