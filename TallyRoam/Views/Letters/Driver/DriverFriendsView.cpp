/*
 * Builds the friends page in two stages: plain card data first, widgets second. driverFriends
 * picks the befriended crews out of the ride book, sorts them, puts their lines into words and
 * matches the letters to them, touching no widget. DriverFriendsView::fill runs it on the model's
 * current state, keeps the result in cards_, and adds one PaperCard per entry to the column it is
 * given. The constructor asks for the first build and ties later ones to the model's stateChanged,
 * so a card is replaced by a rebuild, not updated in place. Clicks on a postcard entry leave
 * through LetterFlows with the letter's id.
 */
#include "TallyRoam/Views/Letters/Driver/DriverFriendsView.hpp"

#include <algorithm>

#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace roam::app {

namespace {

constexpr int cardGap = 12;
constexpr int lineGap = 6;
constexpr int cardPadding = 10;

// A card of paper round a column: the paper colour, a 2-pixel border, the content inset.
class PaperCard final : public QWidget {
  public:
    PaperCard() {
        column_ = new PaperColumn(this);
        // The margins have to stay wider than the border painted on the same rectangle: 10 pixels
        // less the border's 2 leave 8 of bare paper around the content.
        column_->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    }
    PaperColumn* column() const { return column_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        // Looked up at each paint instead of being stored, so a repaint is enough to take on
        // another theme. The fill comes before the border, which would otherwise be covered.
        const AppTheme& theme = environmentOf(this).theme;
        QPainter painter(this);
        painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::paper));
        PixelBorder::paint(painter, rect(), theme, std::nullopt, 2);
    }

  private:
    PaperColumn* column_;
};

}  // namespace

std::vector<DriverFriendCard> driverFriends(const JourneyState& journey, const std::vector<Letter>& letters,
                                            const L10n& l10n) {
    // Pointers into `journey`, which is const and outlives this call, so sorting moves no tickets.
    std::vector<const RideTicket*> tickets;
    for (const auto& [id, ticket] : journey.rideBook)
        if (ticket.friendSince)
            tickets.push_back(&ticket);
    // Both days can be dereferenced because the loop above let in only tickets that have one. The
    // id breaks ties, which keeps the order the same from one rebuild to the next although
    // std::sort is not stable. Ids compare as text: of two crews befriended on one day, "bus-2"
    // comes before "bus-10", since '2' is greater than '1'.
    std::sort(tickets.begin(), tickets.end(), [](const RideTicket* a, const RideTicket* b) {
        if (*a->friendSince != *b->friendSince)
            return *a->friendSince > *b->friendSince;
        return a->id() > b->id();
    });
    std::vector<DriverFriendCard> cards;
    for (const RideTicket* ticket : tickets) {
        DriverFriendCard card{.vehicleId = ticket->id(), .heading = rideTicketHeading(*ticket, l10n)};
        card.since = l10n("rides.friendsSince", l10n.day(*ticket->friendSince, true));
        // A ticket that yields no gift name leaves `gift` empty, and the view then adds no gift
        // line.
        if (const std::optional<std::string> gift = LetterComposer::localized(ticket->giftNames, l10n))
            card.gift = l10n("rides.gift", *gift);
        // The letters are scanned in full for each crew and their order is kept, so the menu lists
        // the postcards as `letters` does.
        for (const Letter& letter : letters)
            if (letter.driverPostcard && letter.driverPostcard->vehicleId == card.vehicleId)
                card.postcards.push_back(
                    {.letterId = letter.id,
                     .label = l10n(letter.driverPostcard->reply ? "rides.replied" : "rides.received",
                                   l10n.day(letter.date, true)),
                     .unread = !letter.read});
        // Has to follow the loop, which fills the postcards counted here. The two numbers come
        // from different places: three matching letters and a replyCount of 2 give 3 and 2,
        // whatever the labels above say.
        card.history =
            l10n("rides.history", static_cast<std::int64_t>(card.postcards.size()), ticket->replyCount);
        cards.push_back(std::move(card));
    }
    return cards;
}

DriverFriendsView::DriverFriendsView(AppModel* model, QWidget* parent) : PaperSection(parent), model_(model) {
    if (model != nullptr)
        connect(model, &AppModel::stateChanged, this, [this] { rebuild(); });
    // Needed here because a virtual call made while the base class is still being constructed
    // would not reach this class's fill. Without a model this build leaves the column empty.
    rebuild();
}

// The menu belongs to the history button of the current build, so look it up again after a rebuild
// instead of keeping the pointer.
QMenu* DriverFriendsView::postcardMenu(const std::string& vehicleId) const {
    for (const auto& [id, menu] : menus_)
        if (id == vehicleId)
            return menu;
    return nullptr;
}

void DriverFriendsView::fill(PaperColumn* column, const ViewEnvironment& environment) {
    // Emptied before anything is added: postcardMenu returns the first match, so a leftover entry
    // would hide the new menu of the same crew.
    menus_.clear();
    const L10n l10n = environment.l10n();
    cards_.clear();
    // Without a model or a state the cards stay empty and the loop below never runs, which is why
    // its body can use model_ and its state unchecked.
    if (!model_.isNull() && model_->state())
        cards_ = driverFriends(*model_->state(),
                               LetterFlows(*model_, [m = model_] { return m->now(); }).letters(), l10n);
    if (!cards_.empty()) {
        auto* heading =
            new PaperText(l10n("rides.friends"), {.font = PixelFont::font(24), .colour = ThemeToken::text});
        heading->setAccessibleDescription(QStringLiteral("heading"));
        column->add(heading, cardGap);
    }
    // Without a catalog there are no palettes: the headings go without their pictures.
    static const PetCatalog noPets;
    // Null stands for the missing catalog in the loop: it drops the ticket's sprite, selects
    // noPets and leaves the envelope icon empty.
    const PetCatalog* pets = environment.pets ? &*environment.pets : nullptr;
    for (const DriverFriendCard& card : cards_) {
        auto* paper = new PaperCard;
        paper->setObjectName(QString::fromStdString("driver-friend-" + card.vehicleId));
        PaperColumn* inside = paper->column();
        // A copy, so that dropping the sprite leaves the journey alone. `at` relies on the book
        // being keyed by the ticket's own id, which is what the card carries.
        RideTicket ticket = model_->state()->rideBook.at(card.vehicleId);
        if (pets == nullptr)
            ticket.sprite.reset();
        auto* heading = new RideTicketHeading(ticket, pets != nullptr ? *pets : noPets, l10n);
        heading->setObjectName(QString::fromStdString("driver-friend-heading-" + card.vehicleId));
        inside->add(heading, lineGap);
        inside->add(
            new PaperText(card.since, {.font = PixelFont::font(12), .colour = ThemeToken::paperMuted}),
            lineGap);
        if (card.gift)
            inside->add(new PaperText(*card.gift, {.font = PixelFont::font(12),
                                                   .colour = ThemeToken::paperCompanionText}),
                        lineGap);
        if (card.postcards.empty()) {
            inside->add(
                new PaperText(card.history, {.font = PixelFont::font(12), .colour = ThemeToken::paperMuted}),
                lineGap);
        } else {
            auto* history = new PaperButton({{card.history + " ▾", {.font = PixelFont::font(12)}}},
                                            {.padding = 0, .borderWidth = 0});
            history->setObjectName(QString::fromStdString("driver-friend-history-" + card.vehicleId));
            // Parented to the button, so the menu is deleted with it.
            auto* menu = new QMenu(history);
            menu->setFont(PixelFont::font(12));
            const QIcon envelope =
                pets != nullptr ? QIcon(QPixmap::fromImage(Sprites::strayEnvelope(*pets))) : QIcon();
            for (const DriverFriendCard::Postcard& postcard : card.postcards) {
                QAction* entry = postcard.unread
                                     ? menu->addAction(envelope, QString::fromStdString(postcard.label))
                                     : menu->addAction(QString::fromStdString(postcard.label));
                // The id is copied because cards_, which holds the postcard, is refilled by the
                // next rebuild.
                const std::int64_t id = postcard.letterId;
                connect(entry, &QAction::triggered, this, [this, id] {
                    if (!model_.isNull())
                        LetterFlows(*model_, [m = model_] { return m->now(); }).openCollectionLetter(id);
                });
            }
            // Opens the menu at the button's lower left corner. With the button as context the
            // connection ends when it is destroyed, so neither captured pointer is used after
            // that.
            connect(history, &QAbstractButton::clicked, this,
                    [history, menu] { menu->popup(history->mapToGlobal(QPoint(0, history->height()))); });
            menus_.emplace_back(card.vehicleId, menu);
            inside->add(history, lineGap);
        }
        column->add(paper, cardGap);
    }
}

}  // namespace roam::app
