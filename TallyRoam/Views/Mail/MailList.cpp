// The core's headers first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Mail/MailList.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

namespace roam::app {

namespace MailRowLayout {

// The title's rectangle relative to its row, right of the column for the unread mark. The height
// of 10000 only gives the text room to wrap; the real height comes from the font. Painting uses
// the same font, text and wrapping, so a change to one must be made to the other or titles get cut
// off.
QRect titleBox(const QString& title, int rowWidth) {
    const QFontMetrics metrics(PixelFont::font());
    const int left = pad + mark + gap;
    const int textWidth = std::max(1, rowWidth - left - pad);
    const QRect bound =
        metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, PixelFont::drawnText(title));
    return {left, pad, textWidth, bound.height()};
}

int height(const QString& title, int rowWidth) {
    const QFontMetrics metrics(PixelFont::font());
    return titleBox(title, rowWidth).bottom() + 1 + 2 + metrics.height() + pad;
}

}  // namespace MailRowLayout

namespace {

using namespace MailRowLayout;

// A row's rectangle inside the list's item rectangle: the side margins and the spacing below left out.
QRect rowBox(const QRect& item) {
    // MailListModel adds the same spacing and takes off the same margins when it measures, so the
    // two must change together.
    return item.adjusted(margin, 0, -margin, -spacing);
}

// Draws a row as the list shows it: the shown letter's row in surfaceRaised, the unread mark beside the
// title, the day line under it in textMuted, and while the list has the focus, its row's left edge.
class MailRowDelegate final : public QAbstractItemDelegate {
  public:
    explicit MailRowDelegate(MailList* list) : QAbstractItemDelegate(list), list_(list) {}

    // Takes the model's measured or estimated height, so laying out a long list composes no
    // titles.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const int width = list_->viewport()->width();
        return {width, list_->rows()->height(index.row(), width)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const MailListModel& rows = *list_->rows();
        const int row = index.row();
        const AppTheme& theme = environmentOf(list_).theme;
        const QRect box = rowBox(option.rect);
        painter->save();
        // The day line's rectangle below is as tall as the whole row and reaches past its end, so
        // the clip keeps the drawing inside the row.
        painter->setClipRect(box);
        if (rows.isShown(row))
            painter->fillRect(box, ThemeColors::color(theme, ThemeToken::surfaceRaised));
        const QString& title = rows.title(row);
        const QRect text = titleBox(title, box.width()).translated(box.topLeft());
        const QFontMetrics metrics(PixelFont::font());
        // Title, gap and day line together; the unread mark is centred on this height rather than
        // on the title alone.
        const int block = text.height() + 2 + metrics.height();
        if (rows.entryAt(row).unread)
            painter->fillRect(QRect(box.left() + pad, box.top() + pad + (block - mark) / 2, mark, mark),
                              ThemeColors::color(theme, ThemeToken::newMailFill));
        painter->setFont(PixelFont::font());
        painter->setPen(ThemeColors::color(theme, ThemeToken::text));
        painter->drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, PixelFont::drawnText(title));
        painter->setPen(ThemeColors::color(theme, ThemeToken::textMuted));
        painter->drawText(QRect(text.left(), text.bottom() + 1 + 2, text.width(), box.height()),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, rows.day(row));
        if ((option.state & QStyle::State_HasFocus) != 0)
            painter->fillRect(QRect(box.left(), box.top(), 2, box.height()),
                              ThemeColors::color(theme, ThemeToken::border));
        painter->restore();
    }

  private:
    MailList* list_;
};

}  // namespace

MailListModel::MailListModel(Words words, QObject* parent)
    : QAbstractListModel(parent), words_(std::move(words)) {}

// Compares ids in order, starting at `from` in the new entries. `from` must not exceed their
// count, or the unsigned subtraction wraps around.
bool MailListModel::sameLetters(const std::vector<Row>& rows, const std::vector<MailListEntry>& entries,
                                std::size_t from) {
    if (entries.size() - from != rows.size())
        return false;
    for (std::size_t at = 0; at < rows.size(); ++at)
        if (rows[at].entry.id != entries[from + at].id)
            return false;
    return true;
}

// Moves a composed title and its measured height to the row's new version, provided the title
// would read the same. A row without a title has nothing to carry, since measuring composes the
// title first.
void MailListModel::carryOver(Row& row, const Row& before) const {
    if (!before.title)
        return;
    const Letter* was = before.entry.letter;
    const Letter* now = row.entry.letter;
    if (was != now && (was == nullptr || now == nullptr || !LetterComposer::sameTitle(*was, *now)))
        return;
    row.title = before.title;
    row.measuredWidth = before.measuredWidth;
    row.measured = before.measured;
}

// Replaces the rows while keeping titles and heights already worked out. The entries point into
// what `letters` owns, so the model holds on to it as long as its rows do. Growth at the top is
// reported as an insertion and anything else as a reset.
void MailListModel::list(std::vector<MailListEntry> entries, std::shared_ptr<const void> letters) {
    // The usual change: letters arrived on top of the same list, or the same list with a mark changed.
    const std::size_t added = entries.size() >= rows_.size() ? entries.size() - rows_.size() : 0;
    // Rows 7, 5 and entries 9, 7, 5 give one added letter, and the comparison starts at the second
    // entry. A removed or reordered letter fails the test and takes the path further down.
    if (entries.size() >= rows_.size() && sameLetters(rows_, entries, added)) {
        std::vector<int> changed;
        bool retitled = false;
        for (std::size_t at = 0; at < rows_.size(); ++at) {
            Row next(entries[added + at]);
            carryOver(next, rows_[at]);
            // A title to compose again may wrap to another height; a mark changes no height.
            const bool titleGone = rows_[at].title && !next.title;
            // Stored as the row's place after the insertion, because the signals are sent only
            // then.
            if (next.entry.unread != rows_[at].entry.unread || titleGone)
                changed.push_back(static_cast<int>(added + at));
            retitled = retitled || titleGone;
            rows_[at] = std::move(next);
        }
        letters_ = std::move(letters);  // what the old rows pointed into goes only now
        if (added > 0) {
            // Qt wants this call before the rows change, and its last row is inclusive: one new
            // letter is announced as 0 to 0.
            beginInsertRows({}, 0, static_cast<int>(added) - 1);
            std::vector<Row> arrived;
            arrived.reserve(added);
            for (std::size_t at = 0; at < added; ++at)
                arrived.emplace_back(entries[at]);
            rows_.insert(rows_.begin(), std::make_move_iterator(arrived.begin()),
                         std::make_move_iterator(arrived.end()));
            endInsertRows();
        }
        for (const int row : changed)
            emit dataChanged(index(row), index(row));
        if (retitled)
            emit heightsMayHaveChanged();
        return;
    }
    // Looking rows up by id lets a letter that stays listed, for instance after a change of
    // filter, keep its title and height wherever it moves.
    std::unordered_map<std::int64_t, std::size_t> before;
    before.reserve(rows_.size());
    for (std::size_t at = 0; at < rows_.size(); ++at)
        before.emplace(rows_[at].entry.id, at);
    std::vector<Row> next;
    next.reserve(entries.size());
    for (const MailListEntry& entry : entries) {
        next.emplace_back(entry);
        if (const auto found = before.find(entry.id); found != before.end())
            carryOver(next.back(), rows_[found->second]);
    }
    beginResetModel();
    // The old rows go before the letters they point into.
    rows_ = std::move(next);
    letters_ = std::move(letters);
    endResetModel();
}

// Drops everything made from the old words: titles, days, and the heights and average that
// followed from those titles. Titles are composed again only when next asked for.
void MailListModel::setWords(Words words) {
    words_ = std::move(words);
    days_.clear();
    for (Row& row : rows_) {
        row.title.reset();
        row.measuredWidth = -1;
    }
    estimateWidth_ = -1;
    // Without rows, the last index would be -1.
    if (!rows_.empty()) {
        emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1));
        emit heightsMayHaveChanged();
    }
}

// The titles stay, as only their size has changed; each row counts as an estimate until it is
// measured again.
void MailListModel::remeasure() {
    for (Row& row : rows_)
        row.measuredWidth = -1;
    estimateWidth_ = -1;
    emit heightsMayHaveChanged();
}

void MailListModel::show(std::optional<std::int64_t> id) {
    if (id == shown_)
        return;
    // The new id is stored before the signals go out, so both the row that loses the highlight and
    // the one that gains it are repainted from the new state. An id that is not listed is passed
    // over.
    const std::optional<std::int64_t> was = std::exchange(shown_, id);
    for (const std::optional<std::int64_t>& each : {was, id})
        if (each)
            if (const int row = rowOf(*each); row >= 0)
                emit dataChanged(index(row), index(row), {shownRole});
}

int MailListModel::rowOf(std::int64_t id) const {
    for (std::size_t at = 0; at < rows_.size(); ++at)
        if (rows_[at].entry.id == id)
            return static_cast<int>(at);
    return -1;
}

// Composed on first request and kept in the row, even from this const method. An empty title is
// kept too and counts as composed.
const QString& MailListModel::title(int row) const {
    const Row& held = rows_.at(static_cast<std::size_t>(row));
    if (!held.title)
        held.title =
            words_.title && held.entry.letter != nullptr ? words_.title(*held.entry.letter) : QString();
    return *held.title;
}

const QString& MailListModel::day(int row) const {
    const Letter* letter = rows_.at(static_cast<std::size_t>(row)).entry.letter;
    static const QString none;
    if (letter == nullptr)
        return none;
    // Writing a day out is what a row costs most after its title.
    auto kept = days_.find(letter->date);
    if (kept == days_.end())
        kept = days_.emplace(letter->date, words_.day ? words_.day(letter->date) : QString()).first;
    return kept->second;
}

int MailListModel::composedRows() const {
    return static_cast<int>(
        std::ranges::count_if(rows_, [](const Row& row) { return row.title.has_value(); }));
}

// The mean height of the sampled rows at this width, in whole pixels: heights of 40, 40 and 58
// give 46.
int MailListModel::estimate(int width) const {
    if (estimateWidth_ == width && measuredCount_ > 0)
        return static_cast<int>(measuredSum_ / measuredCount_);
    // Before any row showed at this width: a title of two lines.
    if (twoLinesWidth_ != width) {
        twoLinesWidth_ = width;
        twoLines_ = MailRowLayout::height(QStringLiteral("\n"), width - 2 * margin) + spacing;
    }
    return twoLines_;
}

// Never measures, so the view may ask it for each row cheaply.
int MailListModel::height(int row, int width) const {
    const Row& held = rows_.at(static_cast<std::size_t>(row));
    return held.measuredWidth == width ? held.measured : estimate(width);
}

// Gives a row its real height at this width and tells whether that differs from what the layout
// counted. With an estimate of 46, a real height of 58 returns true and the caller must lay out
// again; a height of 46 returns false.
bool MailListModel::measure(int row, int width) {
    Row& held = rows_.at(static_cast<std::size_t>(row));
    if (held.measuredWidth == width)
        return false;
    // Read before anything is stored, since both the row's own height and the average may change
    // below.
    const int counted = height(row, width);
    held.measured = MailRowLayout::height(title(row), width - 2 * margin) + spacing;
    held.measuredWidth = width;
    // The first rows seen at a width set what the rest count as, so that what is laid out already
    // stays where it is while more come into view.
    constexpr int estimatedFrom = 24;
    // A new width starts a new sample, as titles wrap differently there.
    if (estimateWidth_ != width) {
        estimateWidth_ = width;
        measuredSum_ = 0;
        measuredCount_ = 0;
    }
    // After 24 rows the average stands still, so measuring more rows no longer shifts those not
    // yet measured.
    if (measuredCount_ < estimatedFrom) {
        measuredSum_ += held.measured;
        ++measuredCount_;
    }
    return held.measured != counted;
}

int MailListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant MailListModel::data(const QModelIndex& index, int role) const {
    // An invalid index, or a row past the end, gets an empty value rather than the exception the
    // row lookups would throw.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (role) {
        case Qt::DisplayRole:
            return title(row);
        case Qt::AccessibleTextRole:
            return title(row) + QStringLiteral(", ") + day(row);
        case letterIDRole:
            return QVariant::fromValue<qlonglong>(idAt(row));
        case dayRole:
            return day(row);
        case unreadRole:
            return entryAt(row).unread;
        case shownRole:
            return isShown(row);
        default:
            return {};
    }
}

MailList::MailList(MailListModel* rows, QWidget* parent) : QListView(parent), rows_(rows) {
    setVerticalScrollBar(new PixelScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new PixelScrollBar(Qt::Horizontal, this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows follow the column's width, and a row's height follows its title at that width.
    setResizeMode(QListView::Adjust);
    // Uniform sizes would let the view use one row's height for them all.
    setUniformItemSizes(false);
    setSpacing(0);
    setMouseTracking(false);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setCursor(Qt::PointingHandCursor);
    setItemDelegate(new MailRowDelegate(this));
    // Set before the connections below, because Qt calls slots in the order they were connected
    // and the view's own must run first.
    setModel(rows_);
    // After the view's own handling of each change, which lays it out later: measured now instead.
    connect(rows_, &QAbstractItemModel::rowsInserted, this, &MailList::measureShown);
    connect(rows_, &QAbstractItemModel::modelReset, this, &MailList::measureShown);
    connect(rows_, &MailListModel::heightsMayHaveChanged, this, [this] {
        // measureShown carries out this layout at once when the list is visible; while it is
        // hidden, the layout stays pending.
        scheduleDelayedItemsLayout();
        measureShown();
    });
    const auto ask = [this](const QModelIndex& index) {
        if (index.isValid())
            emit letterClicked(rows_->idAt(index.row()));
    };
    connect(this, &QAbstractItemView::clicked, this, ask);
    connect(this, &QAbstractItemView::activated, this, ask);
}

QSize MailList::sizeHint() const {
    // The column a row of the ideal width makes, within the side margins.
    return {190 + 2 * margin, QListView::sizeHint().height()};
}

// Brings a letter's row into view and returns false only when the letter is not listed.
bool MailList::scrollToLetter(std::int64_t id) {
    const int row = rows_->rowOf(id);
    if (row < 0)
        return false;
    // Pending changes are laid out first, or visualRect would answer from old positions.
    executeDelayedItemsLayout();
    const QModelIndex index = rows_->index(row);
    // A row in view, as a clicked one is, stays where it is.
    if (viewport()->rect().contains(visualRect(index)))
        return true;
    // The rows it passes count as high as their estimate; the row itself is measured before it lands.
    rows_->measure(row, viewport()->width());
    doItemsLayout();
    scrollTo(index, QAbstractItemView::EnsureVisible);
    // Rows around the target may turn out taller or shorter than estimated and push it out of
    // view, which is why the scroll is repeated afterwards.
    measureShown();
    scrollTo(index, QAbstractItemView::EnsureVisible);
    return true;
}

// In the viewport's coordinates, and empty when the letter is not listed.
QRect MailList::rowRect(std::int64_t id) const {
    const int row = rows_->rowOf(id);
    return row < 0 ? QRect() : rowBox(visualRect(rows_->index(row)));
}

// Replaces estimates with real heights for the rows in view, laying out again until nothing moves
// or the rounds run out. A hidden list is skipped because showEvent measures it later.
void MailList::measureShown() {
    if (measuring_ || !isVisible() || rows_->rowCount() == 0)
        return;
    // Laying out can scroll or resize the view, and those handlers call this method again; the
    // flag makes such calls return at once.
    measuring_ = true;
    executeDelayedItemsLayout();
    const int width = viewport()->width();
    // Measuring moves the rows below those measured, which may bring others into view: a few rounds.
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        // Starts from the row at the viewport's top edge, or from the first row when none is found
        // there.
        const QModelIndex top = indexAt(QPoint(1, 0));
        for (int row = top.isValid() ? top.row() : 0; row < rows_->rowCount(); ++row) {
            // Positions come from the last layout and stay put during a round, so the first row
            // starting below the viewport ends it.
            if (visualRect(rows_->index(row)).top() >= viewport()->height())
                break;
            // measure stands first so that it runs for each row even after one has moved.
            moved = rows_->measure(row, width) || moved;
        }
        if (!moved)
            break;
        doItemsLayout();
    }
    measuring_ = false;
}

bool MailList::event(QEvent* event) {
    if (event->type() == themeChangeEvent())
        recolourViewport(*this);
    return QListView::event(event);
}

void MailList::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    recolourViewport(*this);
    // Another font measures every title again.
    if (event->type() == QEvent::FontChange)
        rows_->remeasure();
}

void MailList::showEvent(QShowEvent* event) {
    QListView::showEvent(event);
    recolourViewport(*this);
    // Catches up on changes that arrived while the list was hidden.
    measureShown();
}

void MailList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // A height holds only for the width it was measured at, so a new width calls for measuring
    // again.
    measureShown();
}

void MailList::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    // Rows that scroll into view may still have only an estimated height.
    measureShown();
}

}  // namespace roam::app
