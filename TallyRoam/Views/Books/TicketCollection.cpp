/*
 * Shows the tools' tickets as a titled grid of cards. `ticketCards` sorts and words the tickets,
 * and `rebuild` makes a widget for each result under a single content widget that is replaced as a
 * whole. The text is fixed when it is built, so the view remembers the language it was built for
 * and builds again when that language changes.
 */
#include "TallyRoam/Views/Books/TicketCollection.hpp"

#include <algorithm>

#include "RoamCore/Records/Usage/ToolIdentity.hpp"
#include "TallyRoam/Views/Books/BookShelf.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// A ticket stub drawn in pixels: a bar with a notch bitten out of each end and a dotted tear line.
class TicketGlyph final : public QWidget {
  public:
    TicketGlyph() { setFixedSize(28, 18); }

  protected:
    // The ink bar covers y 2 to 16; filling 24 by 10 with paper inside it leaves a 2 pixel
    // outline. The two small paper fills then cut through that outline at the left and right ends,
    // so they must come after the bar.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor ink = ThemeColors::color(environmentOf(this).theme, ThemeToken::paperText);
        painter.fillRect(QRect(0, 2, 28, 14), ink);
        const QColor paper = ThemeColors::color(environmentOf(this).theme, ThemeToken::paper);
        painter.fillRect(QRect(2, 4, 24, 10), paper);
        painter.fillRect(QRect(0, 7, 2, 4), paper);
        painter.fillRect(QRect(26, 7, 2, 4), paper);
        // Gives three dots, at y 5, 8 and 11, each 2 pixels high with a 1 pixel gap; the last ends
        // at 13, inside the paper area.
        for (int y = 5; y < 14; y += 3)
            painter.fillRect(QRect(19, y, 2, 2), ink);
    }
};

}  // namespace

// The list is taken by value, so sorting it leaves the caller's order alone. Two tickets of the
// same day are ordered by tool id, and full ties keep the order they came in.
std::vector<TicketCard> ticketCards(std::vector<ToolTicket> tickets, const L10n& l10n) {
    std::ranges::stable_sort(tickets, [](const ToolTicket& a, const ToolTicket& b) {
        return a.date != b.date ? a.date < b.date : a.toolID < b.toolID;
    });
    std::vector<TicketCard> cards;
    for (const ToolTicket& ticket : tickets)
        cards.push_back({.name = Vehicle::toolName(ticket.toolID),
                         .firstRoam = l10n("tickets.firstRoam", l10n.day(ticket.date, true))});
    return cards;
}

TicketCollection::TicketCollection(std::vector<ToolTicket> tickets, QWidget* parent)
    : QWidget(parent), tickets_(std::move(tickets)) {
    // The layout must exist before `rebuild`, which adds the content through `layout()`.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 12, 0, 0);
    rebuild();
}

// Uses the same minimum and spacing as the grid made in `rebuild`; the two must stay equal for
// this count to match what is shown.
int TicketCollection::columns() const {
    return CardGrid::columns(width(), {.minimumColumn = minimumColumn, .spacing = spacing});
}

void TicketCollection::rebuild() {
    const ViewEnvironment& environment = environmentOf(this);
    builtFor_ = environment.language;
    const L10n l10n = environment.l10n();
    // The old content is detached at once so it leaves the layout, but is destroyed only when
    // control returns to the event loop.
    if (content_ != nullptr) {
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    auto* column = new PaperColumn(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->add(
        new PaperText(l10n("tickets.title"), {.font = PixelFont::font(24), .colour = ThemeToken::text}), 0);
    auto* gridHolder = new QWidget;
    auto* grid = new CardGrid({.minimumColumn = minimumColumn, .spacing = spacing}, gridHolder);
    for (const TicketCard& ticket : ticketCards(tickets_, l10n)) {
        auto* card = new BookCard({.padding = 16});
        card->setAccessibleName(QString::fromStdString(ticket.name));
        auto* row = new QWidget;
        auto* across = new QHBoxLayout(row);
        across->setContentsMargins(0, 0, 0, 0);
        across->setSpacing(12);
        across->addWidget(new TicketGlyph, 0, Qt::AlignTop);
        auto* lines = new QWidget;
        auto* stack = new PaperColumn(lines);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->add(new PaperText(ticket.name, {.font = PixelFont::font(24)}), 0);
        stack->add(
            new PaperText(ticket.firstRoam, {.font = PixelFont::font(12), .colour = ThemeToken::paperMuted}),
            8);
        across->addWidget(lines, 1);
        card->column()->add(row, 0);
        grid->addCard(card);
    }
    column->add(gridHolder, spacing);
    layout()->addWidget(content_);
    // A child added to a parent already on screen starts hidden, so it is shown here without
    // waiting for a later event.
    content_->show();
}

void TicketCollection::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

// The constructor may run before the view has joined its window, so the language is compared again
// on show and the cards are remade only if it differs.
void TicketCollection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (environmentOf(this).language != builtFor_)
        rebuild();
}

}  // namespace roam::app
