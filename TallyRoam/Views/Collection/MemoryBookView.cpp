// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Collection/MemoryBookView.hpp"

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Display/Memory/MonthlyJournal.hpp"
#include "TallyRoam/Views/Collection/CollectionViews.hpp"
#include "TallyRoam/Views/Collection/PagePieces.hpp"
#include "TallyRoam/Views/Letters/Interactions/LetterInteractionArt.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/ShareCards.hpp"
#include "TallyRoam/Views/Share/ShareImageSheet.hpp"

#include <algorithm>
#include <cstdlib>

#include <QHBoxLayout>
#include <QPainter>

namespace roam::app {

namespace {

using Memory = MemoryBookPage::Memory;
using Panel = MemoryBookPage::Panel;

// A plain button showing a pixel chevron in `text`, pointing back or forward; half opacity while disabled.
class ChevronButton final : public QAbstractButton {
  public:
    // Strong focus lets Tab as well as a click reach the button; paintEvent() then has to draw the
    // focus frame itself, since QAbstractButton paints nothing on its own.
    explicit ChevronButton(bool back) : back_(back) {
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
    }
    // Both the widget's fixed size and the glyph's constants in paintEvent() derive from this. At
    // 24 the 12 × 18 pixel chevron gets margins of 6 pixels at the sides and 3 above and below.
    static constexpr int side = 24;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const AppTheme& theme = environmentOf(this).theme;
        painter.setOpacity(isEnabled() ? 1.0 : 0.35);
        const QColor ink = ThemeColors::color(theme, ThemeToken::text);
        // Nine rows of a 2-pixel staircase, two steps thick: out to the point and back again, centred.
        constexpr int unit = 2;
        constexpr int rows = 9;
        constexpr int top = (side - rows * unit) / 2;
        constexpr int left = (side - 6 * unit) / 2;
        for (int row = 0; row < rows; ++row) {
            // For the back chevron, rows 0, 4 and 8 have reaches 0, 4 and 0, so their bars start
            // at x = 14, 6 and 14 and the point lies on the left.
            const int reach = rows / 2 - std::abs(row - rows / 2);  // 0 … 4 … 0
            const int x = left + (rows / 2 - reach) * unit;
            // The forward chevron mirrors each bar. The bar's own width of two units comes off
            // too, because x is its left edge: x = 14 becomes 24 - 14 - 4 = 6, and x = 6 becomes
            // 14.
            const int shown = back_ ? x : side - x - 2 * unit;
            painter.fillRect(QRect(shown, top + row * unit, 2 * unit, unit), ink);
        }
        if (hasFocus())
            PixelBorder::paint(painter, rect(), theme, ink, 1);
    }

  private:
    bool back_;
};

// A completed snapshot's city at twice its pixel size, centred in a fixed 240 × 136 frame whose edge carries
// the paper's rule.
class CityPicture final : public QWidget {
  public:
    CityPicture(QImage image) : image_(std::move(image)) { setFixedSize(240, 136); }

  protected:
    // The frame goes on after the picture, so the picture can't cover it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Without smoothing each source pixel stays a hard-edged 2 × 2 block.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QSize shown = image_.size() * 2;
        // A 120 × 68 image fills the frame exactly; one of 100 × 60 is drawn 200 × 120 at (20, 8).
        // A larger image gets negative offsets and is clipped evenly on opposite sides.
        painter.drawImage(
            QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), image_);
        const AppTheme& theme = environmentOf(this).theme;
        PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, ThemeToken::paperRule), 2);
    }

  private:
    QImage image_;
};

}  // namespace

// Copies the entry's words and turns its letter ids into titled links. The order of the push_back
// calls is the order in which the links appear under the entry.
MemoryBookPage::Memory MemoryBookPage::memory(const MemoryBookDisplay::Entry& entry,
                                              const JourneyState& journey, const L10n& l10n) {
    Memory memory{.id = entry.id,
                  .day = l10n.day(entry.date, true),
                  .location = entry.location,
                  .text = entry.text,
                  .picture = entry.picture,
                  .sponsorTags = entry.sponsorTags,
                  .cause = entry.cause};
    if (entry.letterId)
        memory.links.push_back({l10n("memory.openLetter"), *entry.letterId});
    if (entry.sourceLetterId)
        memory.links.push_back({l10n("memory.openReply"), *entry.sourceLetterId});
    // Unlike the two links above, whose titles are fixed phrases, a citation's title is composed
    // from the letter itself, so the letter has to be found in the journey first.
    for (const std::int64_t id : entry.citedLetterIds) {
        const auto cited = std::find_if(journey.letters.begin(), journey.letters.end(),
                                        [id](const Letter& letter) { return letter.id == id; });
        if (cited != journey.letters.end())
            memory.links.push_back({LetterComposer::citation(*cited, journey.letters, l10n), id});
    }
    return memory;
}

// The day label callback holds l10n by reference, so the L10n passed in must outlive any use of
// that callback.
MemoryBookDisplay memoryBookDisplay(const JourneyState& journey, const CareState& care, Instant now,
                                    const L10n& l10n, const CityCatalog& catalog) {
    return MemoryBookDisplay({.journey = journey,
                              .care = care,
                              .now = now,
                              .l10n = l10n,
                              .catalog = catalog,
                              .dayLabel = [&l10n](const std::string& day) { return l10n.day(day, true); }});
}

// Months run from newest to oldest, so one step back in time is one index up. At the oldest month
// this gives none, which as a stored value would mean the newest month; the strip disables its
// back button there.
std::optional<std::string> MemoryBookPage::Journal::older() const {
    return canGoBack() ? std::optional<std::string>(months.at(index + 1)) : std::nullopt;
}

// Index 0 has nothing newer, and from index 1 the step lands on the newest month, which is stored
// as none. With months 2025-06, 2025-05 and 2025-04, index 2 gives "2025-05" and index 1 gives
// none.
std::optional<std::string> MemoryBookPage::Journal::newer() const {
    if (index <= 1)
        return std::nullopt;
    return months.at(index - 1);
}

// Works out the whole page as a plain value without touching a widget, so that update() can
// compare it with the page on show. The strip's month is settled first, then the panels are filled
// from the memory book.
MemoryBookPage MemoryBookPage::make(const Input& in) {
    MemoryBookPage page;
    page.journal.months = MonthlyJournal::months(in.journey, in.now, in.calendar);
    // With no stored month, or one that isn't in the list, the index stays 0 and the newest month
    // shows. A stored none therefore follows the list when a newer month joins it.
    if (in.journalMonth) {
        const auto found =
            std::find(page.journal.months.begin(), page.journal.months.end(), *in.journalMonth);
        if (found != page.journal.months.end())
            page.journal.index = static_cast<std::size_t>(found - page.journal.months.begin());
    }
    // month() reads the list with at(), which throws on an empty list, so at least one month has
    // to be there by now.
    page.journal.monthLabel = monthLabel(page.journal.month(), in.l10n, in.calendar);

    const MemoryBookDisplay book = memoryBookDisplay(in.journey, in.care, in.now, in.l10n, in.catalog);
    for (MemoryCategory category : MemoryCategories::allCases) {
        Panel panel{.category = category, .title = MemoryCategories::title(category, in.l10n)};
        for (const MemoryBookDisplay::Entry& entry : book.entries(category))
            panel.memories.push_back(memory(entry, in.journey, in.l10n));
        // Panels are packed without gaps, so a panel's position in the list doesn't tell its
        // category; its category field does.
        if (!panel.memories.empty())
            page.panels.push_back(std::move(panel));
    }
    return page;
}

// The first refresh belongs in this constructor and not in the base's: while the base is being
// constructed, virtual calls don't reach this class's update() and build().
MemoryBookView::MemoryBookView(AppModel* model, QWidget* parent) : CollectionPage(model, parent) {
    refresh();
}

// The search goes through all depths, which it must, because panel() puts each rule inside an
// entry's widget and not directly under the panel. Three entries bring two dividers; a null panel
// counts as 0.
int MemoryBookView::dividers(const QWidget* panel) const {
    return panel == nullptr ? 0 : static_cast<int>(panel->findChildren<PaperRule*>().size());
}

// The month is stored before refreshing because update() reads it from journalMonth_. It arrives
// by value, so it doesn't depend on the click handler's own copy while the page is being
// refreshed.
void MemoryBookView::step(std::optional<std::string> month) {
    journalMonth_ = std::move(month);
    refresh();
}

// Returns whether the page's value has changed, storing the new one if so. Without a state, a care
// state or a catalog the value is none, and two nones count as equal.
bool MemoryBookView::update(AppModel& model, const L10n& l10n) {
    std::optional<MemoryBookPage> shown;
    if (model.state() && model.care() && model.catalog()) {
        // The page's input holds only a reference to the calendar, so it needs a named object that
        // lives through make().
        const Calendar calendar = Calendar::current();
        shown = MemoryBookPage::make({.journey = *model.state(),
                                      .care = *model.care(),
                                      .catalog = *model.catalog(),
                                      .now = model.now(),
                                      .l10n = l10n,
                                      .calendar = calendar,
                                      .journalMonth = journalMonth_});
    }
    if (shown == shown_)
        return false;
    shown_ = std::move(shown);
    return true;
}

// Lays out the value stored by update(): the strip, the introduction, then the panels. It also
// renews the widget pointers that the accessors hand out.
QWidget* MemoryBookView::build(AppModel& model, const L10n& l10n) {
    // These point into the content built last time, so they are cleared before anything else; an
    // empty page then leaves them null and the lists empty.
    previous_ = next_ = nullptr;
    month_ = nullptr;
    share_ = nullptr;
    links_.clear();
    panels_.clear();
    if (!shown_)
        return nullptr;

    PaperColumn* column = nullptr;
    QWidget* content = columnWidget(column);
    constexpr int rowGap = 24;
    // The controls are looked up in the widget that kept() returns instead of being recorded by
    // journal(), so finding them doesn't depend on the maker having run this time. The names must
    // match those set in journal().
    QWidget* strip = kept("journal", shown_->journal, [&] { return journal(shown_->journal, model, l10n); });
    previous_ = strip->findChild<QAbstractButton*>(QStringLiteral("journal-previous"));
    next_ = strip->findChild<QAbstractButton*>(QStringLiteral("journal-next"));
    month_ = strip->findChild<PixelLabel*>(QStringLiteral("journal-month"));
    share_ = strip->findChild<ShareImageButton*>();
    column->add(strip, rowGap);
    column->add(wrappingText(l10n("memory.intro"), ThemeToken::textMuted, 12), rowGap);
    for (const Panel& shownPanel : shown_->panels)
        column->add(panel(shownPanel), rowGap);
    return content;
}

// Builds the strip for one journal value. The buttons' targets, their enabled states and the month
// to share are fixed here, so a strip is right only for that value, which build() passes to kept()
// along with the key.
QWidget* MemoryBookView::journal(const MemoryBookPage::Journal& shownJournal, AppModel& model,
                                 const L10n& l10n) {
    PaperColumn* rows = nullptr;
    QWidget* strip = columnWidget(rows);
    strip->setObjectName(QStringLiteral("journal"));
    rows->add(wrappingText(l10n("journal.title"), ThemeToken::text, 24), 12);
    rows->add(wrappingText(l10n("journal.intro"), ThemeToken::textMuted, 12), 12);

    auto* stepper = new QWidget;
    auto* row = new QHBoxLayout(stepper);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* previous = new ChevronButton(true);
    previous->setObjectName(QStringLiteral("journal-previous"));
    // The chevron has no text, so the accessible name and the tooltip are what put the button into
    // words.
    previous->setAccessibleName(QString::fromStdString(l10n("journal.previous")));
    previous->setToolTip(previous->accessibleName());
    previous->setEnabled(shownJournal.canGoBack());
    connect(previous, &QAbstractButton::clicked, this, [this, month = shownJournal.older()] { step(month); });
    auto* month =
        new PixelLabel(PixelLabel::text(shownJournal.monthLabel), {.token = ThemeToken::text, .points = 12});
    month->setObjectName(QStringLiteral("journal-month"));
    auto* next = new ChevronButton(false);
    next->setObjectName(QStringLiteral("journal-next"));
    next->setAccessibleName(QString::fromStdString(l10n("journal.next")));
    next->setToolTip(next->accessibleName());
    next->setEnabled(shownJournal.canGoForward());
    connect(next, &QAbstractButton::clicked, this, [this, month = shownJournal.newer()] { step(month); });
    row->addWidget(previous, 0, Qt::AlignVCenter);
    row->addWidget(month, 0, Qt::AlignVCenter);
    row->addWidget(next, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // The stretch pushes the share button to the far end; this fixed gap remains when a narrow
    // page squeezes the stretch to nothing.
    row->addSpacing(12);
    row->addWidget(new ShareImageButton(ShareImageSource{ShareImageSource::Journal{shownJournal.month()}},
                                        &model, "journal.action", ThemeToken::text),
                   0, Qt::AlignVCenter);
    rows->add(stepper, 12);
    return strip;
}

// Adds its widget to panels_ and its entries' links to links_, so build() must call it in page
// order after clearing both lists.
QWidget* MemoryBookView::panel(const Panel& shownPanel) {
    PaperColumn* rows = nullptr;
    QWidget* widget = columnWidget(rows);
    widget->setObjectName(QStringLiteral("panel.%1").arg(static_cast<int>(shownPanel.category)));
    rows->add(wrappingText(shownPanel.title, ThemeToken::text, 24), 12);
    auto* stack = new ItemPaper({});
    for (std::size_t i = 0; i < shownPanel.memories.size(); ++i) {
        PaperColumn* entryRows = nullptr;
        QWidget* entry = columnWidget(entryRows);
        // Every entry but the panel's first stands under a divider.
        if (i > 0)
            entryRows->add(new PaperRule(ThemeToken::paperBorder), 0);
        const Memory& shown = shownPanel.memories[i];
        // The divider stays outside the kept widget, because it depends on the entry's place and
        // not on its content. A memory pushed from first to second place gains a divider while its
        // own value is unchanged.
        QWidget* kept = this->kept("memory:" + shown.id, shown, [&] { return memory(shown); });
        // Links are collected from the finished widget, not in memory(), so they are found whether
        // or not the maker ran. They are direct children because the column that holds them is the
        // widget's own layout.
        for (auto* link :
             kept->findChildren<QAbstractButton*>(QStringLiteral("memory-link"), Qt::FindDirectChildrenOnly))
            links_.push_back(link);
        entryRows->add(kept, ItemPaper::rowGap);
        stack->add(entry);
    }
    rows->add(stack, 12);
    panels_.push_back(widget);
    return widget;
}

// Builds one entry from its value alone, top to bottom; optional parts that are absent add no row.
QWidget* MemoryBookView::memory(const Memory& shownMemory) {
    PaperColumn* rows = nullptr;
    QWidget* widget = columnWidget(rows);
    widget->setObjectName(QString::fromStdString("memory." + shownMemory.id));
    constexpr int rowGap = 10;

    auto* dateLine = new QWidget;
    auto* date = new QHBoxLayout(dateLine);
    date->setContentsMargins(0, 0, 0, 0);
    date->setSpacing(12);
    // The day is short and keeps its width; the place wraps in what is left.
    auto* day =
        new PixelLabel(PixelLabel::text(shownMemory.day), {.token = ThemeToken::paperMuted, .points = 12});
    day->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    date->addWidget(day, 0, Qt::AlignTop);
    // With no place to take up the rest of the line, a stretch does so and keeps the day at the
    // left.
    if (shownMemory.location)
        date->addWidget(wrappingText(*shownMemory.location, ThemeToken::paperMuted, 12), 1, Qt::AlignTop);
    else
        date->addStretch(1);
    rows->add(dateLine, rowGap);

    rows->add(new PaperText(shownMemory.text, {.font = PaperText::bodyFont(), .lineSpacing = 4}), rowGap);
    if (shownMemory.picture) {
        // The theme is asked of the page, since the entry's new widget has no parent yet.
        const AppTheme& theme = environmentOf(this).theme;
        rows->add(new CityPicture(PixelImage::make(LetterInteractionArt::snapshot(
                      shownMemory.picture->city, shownMemory.picture->isNight, theme))),
                  rowGap);
    }
    for (const std::string& tag : shownMemory.sponsorTags)
        rows->add(new SponsorTag(tag), rowGap);
    if (shownMemory.cause) {
        rows->add(new PaperText(
                      *shownMemory.cause,
                      {.font = PaperText::bodyFont(), .colour = ThemeToken::paperMuted, .lineSpacing = 4}),
                  rowGap);
    }
    for (const MemoryBookPage::Link& link : shownMemory.links) {
        PaperButton* button = letterLink(model(), link.title, link.letterId);
        // panel() finds the links by this name.
        button->setObjectName(QStringLiteral("memory-link"));
        rows->add(button, rowGap);
    }
    return widget;
}

}  // namespace roam::app
