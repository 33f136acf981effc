/*
 * Supplies the painted widgets and the layouts from which the collection's pages are put together.
 * Painting reads the theme from the widget's environment each time, so no colour is stored. The
 * tile and the list layouts each measure and position through one `place` function, with a flag
 * for whether to apply the result, so that the height they report and the height they use come
 * from the same arithmetic. Tiles and pickers change no model themselves and report an id to a
 * callback, while the origin link opens its letter through the letter flow.
 */
#include "TallyRoam/Views/Collection/CollectionViews.hpp"

#include <algorithm>
#include <utility>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace roam::app {

// ---- sponsor tag

namespace {
constexpr int tagPaddingX = 6;
constexpr int tagPaddingY = 2;
}  // namespace

SponsorTag::SponsorTag(std::string text, QWidget* parent)
    : SponsorTag(std::move(text), ThemeToken::text, parent) {}

SponsorTag::SponsorTag(std::string text, ThemeToken ink, QWidget* parent)
    : QWidget(parent), text_(QString::fromStdString(text)), ink_(ink) {
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SponsorTag::sizeHint() const {
    return chipSize(text_);
}

// Measures the text in the form in which paintChip draws it; both must go through `drawnText`, or
// the chip would not fit its words. A text 40 wide in a font 12 high gives a chip of 52 by 16.
QSize SponsorTag::chipSize(const QString& text) {
    const QFontMetrics metrics(PixelFont::font());
    return {metrics.horizontalAdvance(PixelFont::drawnText(text)) + 2 * tagPaddingX,
            metrics.height() + 2 * tagPaddingY};
}

void SponsorTag::paintChip(QPainter& painter, const QRect& chip, const AppTheme& theme, const QColor& ink,
                           const QString& text) {
    // A copy, so that only the border becomes faint and the text keeps the full ink.
    QColor line = ink;
    line.setAlphaF(0.3f);
    PixelBorder::paint(painter, chip, theme, line, 1);
    painter.setPen(ink);
    painter.setFont(PixelFont::font());
    painter.drawText(chip.adjusted(tagPaddingX, tagPaddingY, -tagPaddingX, -tagPaddingY),
                     Qt::AlignCenter | Qt::TextSingleLine, PixelFont::drawnText(text));
}

void SponsorTag::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    // At its own size at the leading edge: a column that stretches it to its width does not widen the chip.
    const QSize size = sizeHint().boundedTo(this->size());
    // Mirrors the chip to the right edge in a right-to-left layout.
    const QRect chip = QStyle::visualRect(layoutDirection(), rect(), QRect(QPoint(0, 0), size));
    paintChip(painter, chip, theme, ThemeColors::color(theme, ink_), text_);
}

// ---- item icon

ItemIcon::ItemIcon(Item item, int scale, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), scale_(std::max(1, scale)) {
    // A picture of what the text beside it names: assistive tools skip it.
    setAccessibleName(QString());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Made on every call from the current environment, so the picture follows the theme without being
// told. Without a pet catalog it is null, which the size hint turns into an empty size and
// painting into nothing.
QImage ItemIcon::image() const {
    const ViewEnvironment& environment = environmentOf(this);
    if (!environment.pets)
        return {};
    return Sprites::readable(Sprites::item(item_, *environment.pets), environment.theme.scheme,
                             *environment.pets);
}

QSize ItemIcon::sizeHint() const {
    const QImage picture = image();
    // A picture of 16 by 16 at scale 3 asks for 48 by 48.
    return picture.isNull() ? QSize(0, 0) : picture.size() * scale_;
}

void ItemIcon::paintEvent(QPaintEvent*) {
    const QImage picture = image();
    if (picture.isNull())
        return;
    QPainter painter(this);
    // Without smoothing each picture pixel becomes a sharp square of `scale_` by `scale_` pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QSize size = picture.size() * scale_;
    painter.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size),
                      picture);
}

void ItemIcon::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Made before it had a window, it was measured without the window's pet catalog.
    updateGeometry();
}

void ItemIcon::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new parent can bring another environment and with it a picture of another size, so the
    // layout has to ask for the size hint again.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        updateGeometry();
}

// ---- tile style

void CollectionTileStyle::paint(QPainter& painter, const QRect& bounds, const AppTheme& theme,
                                bool selected) {
    painter.fillRect(
        bounds, ThemeColors::color(theme, selected ? ThemeToken::selectedFill : ThemeToken::surfaceRaised));
    // The selected tile's border takes the colour of its fill, so a contrasting frame is asked for
    // only on the others.
    PixelBorder::paint(painter, bounds, theme,
                       ThemeColors::color(theme, selected ? ThemeToken::selectedFill : ThemeToken::border),
                       selected ? 3 : 2);
}

// ---- item tile

namespace {
constexpr int tileRowGap = 10;
}

ItemTile::ItemTile(const Item& item, bool selected, const L10n& l10n, QWidget* parent)
    : QAbstractButton(parent), itemID_(item.id) {
    const std::string name = l10n.itemName(item);
    icon_ = new ItemIcon(item, 3, this);
    PaperText::Style nameStyle = collectionPixelStyle(12, CollectionTileStyle::text(selected));
    nameStyle.alignment = Qt::AlignHCenter;
    name_ = new PaperText(name, nameStyle);
    name_->setParent(this);
    if (const std::optional<std::string> tag = l10n.sponsorTag(item.sponsor ? &*item.sponsor : nullptr))
        sponsor_ = new SponsorTag(*tag, this);
    // The parts cover much of the tile; if they took the mouse events themselves, clicks on the
    // icon or the name would not go straight to the button.
    for (QWidget* part : std::initializer_list<QWidget*>{icon_, name_, sponsor_})
        if (part != nullptr)
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCheckable(true);
    setChecked(selected);
    setText(QString::fromStdString(name));
    setAccessibleName(QString::fromStdString(name));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The tile has no layout of its own, so this flag alone makes its layout item report a height
    // for width. Without it `heightOf` would use the size hint, whose height is worked out for
    // another width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Collects the rows that have something to show, adds up their heights and, if `apply` is set,
// positions them. The name is always a row, so the list is never empty and the gap count below
// cannot become negative.
int ItemTile::place(int width, bool apply) const {
    const int inset = CollectionTileStyle::padding;
    const int inner = std::max(1, width - 2 * inset);
    std::vector<std::pair<QWidget*, QSize>> rows;
    const QSize icon = icon_->sizeHint();
    if (!icon.isEmpty())
        rows.emplace_back(icon_, icon);
    rows.emplace_back(name_, QSize(inner, name_->heightForWidth(inner)));
    if (sponsor_ != nullptr)
        rows.emplace_back(sponsor_, sponsor_->sizeHint().boundedTo(QSize(inner, QWIDGETSIZE_MAX)));
    int content = 0;
    for (const auto& [widget, size] : rows)
        content += size.height();
    // Gaps lie between rows only: an icon of 48, a name of 14 and a tag of 16 make 78, and two
    // gaps of 10 bring the content to 98.
    content += tileRowGap * static_cast<int>(rows.size() - 1);
    const int height = std::max(CollectionTileStyle::minimumHeight, content + 2 * inset);
    if (apply) {
        // The column sits in the middle of the tile, each row centred across it.
        int y = std::max(inset, (height - content) / 2);
        for (const auto& [widget, size] : rows) {
            widget->setGeometry((width - size.width()) / 2, y, size.width(), size.height());
            y += size.height() + tileRowGap;
        }
        // An empty icon that is not on screen is left alone: hiding it explicitly would keep it
        // from appearing together with the tile later.
        if (!icon.isEmpty() || icon_->isVisible())
            icon_->setVisible(!icon.isEmpty());
    }
    return height;
}

int ItemTile::heightForWidth(int width) const {
    return place(width, false);
}

QSize ItemTile::sizeHint() const {
    // The hint describes a tile in the narrowest regular column; the real height comes from
    // heightForWidth once the column is known.
    const int width = ItemGridLayout::tileMinimum;
    return {width, heightForWidth(width)};
}

QSize ItemTile::minimumSizeHint() const {
    return {2 * CollectionTileStyle::padding, CollectionTileStyle::minimumHeight};
}

void ItemTile::resizeEvent(QResizeEvent*) {
    // With no layout to do it, the children get their places here, on every change of size.
    place(width(), true);
}

void ItemTile::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    CollectionTileStyle::paint(painter, rect(), theme, isChecked());
    if (hasFocus()) {
        QPen pen(ThemeColors::color(theme, CollectionTileStyle::text(isChecked())), 1, Qt::DotLine);
        painter.setPen(pen);
        // The outline is one pixel wide and drawRect reaches one pixel past the rectangle's width,
        // hence 5 on the far sides: in a tile 100 wide it runs from 4 to 95 and leaves 4 pixels
        // free on either side.
        painter.drawRect(rect().adjusted(4, 4, -5, -5));
    }
}

// ---- adaptive item grid

ItemListLayout::ItemListLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, not the widgets in them; those belong to their parent widget.
ItemListLayout::~ItemListLayout() {
    for (QLayoutItem* item : items_)
        delete item;
}

void ItemListLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
    invalidate();
}

QLayoutItem* ItemListLayout::itemAt(int index) const {
    // Qt walks a layout by counting up until it gets null, so an index past the end is a normal
    // call.
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

// Hands the item over to the caller, who must delete it. QLayout::removeWidget works through this,
// and so does a page that takes a kept widget out of its old content.
QLayoutItem* ItemListLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

int ItemListLayout::heightForWidth(int width) const {
    // The height of 0 is only a placeholder: a `place` that does not apply must work from the
    // width alone.
    return place(QRect(0, 0, width, 0), false);
}

void ItemListLayout::setGeometry(const QRect& rect) {
    // The base class stores the rectangle, which geometry() returns later.
    QLayout::setGeometry(rect);
    place(rect, true);
}

int ItemListLayout::heightOf(QLayoutItem* item, int width) {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

ItemGridLayout::ItemGridLayout(QWidget* parent, int minimumColumn, int spacing, Qt::Alignment cells)
    : ItemListLayout(parent), minimumColumn_(minimumColumn), spacing_(spacing), cells_(cells) {}

// As many columns fit as the width plus one gap holds steps of column plus gap. With columns of
// 100 and gaps of 10, a width of 320 gives 330 / 110 = 3 and a width of 319 gives 2. The result is
// at least one, and the step is too, which rules out a division by zero.
int ItemGridLayout::columns(int width, int minimumColumn, int spacing) {
    const int step = std::max(1, minimumColumn + spacing);
    return std::max(1, (width + spacing) / step);
}

int ItemGridLayout::place(const QRect& rect, bool apply) const {
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const int perRow = columns(inner.width(), minimumColumn_, spacing_);
    const int free = std::max(0, inner.width() - spacing_ * (perRow - 1));
    // The remainder is spread over the columns. At a width of 322 with three columns and gaps of
    // 10, 302 are free and the widths come out as 100, 101 and 101.
    const auto left = [&](int column) { return inner.left() + column * spacing_ + free * column / perRow; };
    int y = inner.top();
    for (std::size_t start = 0; start < items().size(); start += static_cast<std::size_t>(perRow)) {
        const std::size_t end = std::min(items().size(), start + static_cast<std::size_t>(perRow));
        int rowHeight = 0;
        for (std::size_t i = start; i < end; ++i) {
            const int column = static_cast<int>(i - start);
            rowHeight = std::max(rowHeight, heightOf(items()[i], left(column + 1) - spacing_ - left(column)));
        }
        if (start > 0)
            y += spacing_;
        // A second pass over the row, because centring a cell needs the height of the tallest one.
        // In a row 90 high a cell of 60 starts 15 lower, unless the cells are aligned to the top.
        for (std::size_t i = start; apply && i < end; ++i) {
            const int column = static_cast<int>(i - start);
            const int width = left(column + 1) - spacing_ - left(column);
            const int height = heightOf(items()[i], width);
            const int top = cells_.testFlag(Qt::AlignTop) ? y : y + (rowHeight - height) / 2;
            items()[i]->setGeometry(QRect(left(column), top, width, height));
        }
        y += rowHeight;
    }
    const QMargins margins = contentsMargins();
    // An empty grid comes to just its margins.
    return y - inner.top() + margins.top() + margins.bottom();
}

QSize ItemGridLayout::sizeHint() const {
    const int width = 2 * minimumColumn_ + spacing_;
    return {width, heightForWidth(width)};
}

QSize ItemGridLayout::minimumSize() const {
    // Half a column, so the grid may get narrower than its minimum column; `columns` then still
    // yields one.
    return {minimumColumn_ / 2, 0};
}

// ---- tile grid and picker

ItemTileGrid::ItemTileGrid(std::span<const Item> items, const std::optional<std::string>& selected,
                           const L10n& l10n, std::function<void(const std::string& id)> tapped,
                           QWidget* parent)
    : QWidget(parent) {
    auto* grid = new ItemGridLayout(this);
    for (const Item& item : items) {
        auto* tile = new ItemTile(item, selected == item.id, l10n, this);
        tile->setObjectName(QString::fromStdString("tile-" + item.id));
        QObject::connect(tile, &QAbstractButton::clicked, this, [tapped, id = item.id] {
            // Calling an empty std::function would throw, so a grid without a callback ignores the
            // tap.
            if (tapped)
                tapped(id);
        });
        grid->addWidget(tile);
        tiles_.push_back(tile);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Takes tiles that may have stood in an earlier grid; adding them to the layout makes this grid
// their parent. Clicks are not connected here, since a tile passed from grid to grid would gather
// one more connection each time.
ItemTileGrid::ItemTileGrid(std::vector<ItemTile*> tiles, QWidget* parent)
    : QWidget(parent), tiles_(std::move(tiles)) {
    auto* grid = new ItemGridLayout(this);
    for (ItemTile* tile : tiles_)
        grid->addWidget(tile);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ItemTile* ItemTileGrid::tile(const std::string& id) const {
    const auto found =
        std::find_if(tiles_.begin(), tiles_.end(), [&](ItemTile* tile) { return tile->itemID() == id; });
    return found != tiles_.end() ? *found : nullptr;
}

BagItemPicker::BagItemPicker(std::span<const Item> items, std::optional<std::string> selection,
                             const L10n& l10n, std::function<void(std::optional<std::string>)> select,
                             QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A tap on the selected item clears the choice: with "map" selected, tapping "map" reports
    // none and tapping "tea" reports "tea". The comparison uses the selection given at
    // construction, so a host that changes it needs a new picker.
    grid_ = new ItemTileGrid(items, selection, l10n,
                             [selection, select = std::move(select)](const std::string& id) {
                                 if (select)
                                     select(selection == id ? std::nullopt : std::optional(id));
                             });
    layout->addWidget(grid_);
}

// ---- headings

namespace {

// The widget is returned without a parent and belongs to whoever lays it out. A missing tag or
// rarity leaves out its gap along with its row.
QWidget* headingLines(const ItemDisplay& display) {
    auto* lines = new QWidget;
    auto* column = new PaperColumn(lines);
    column->setContentsMargins(0, 0, 0, 0);
    auto* name = collectionPixelText(display.name, 24);
    name->setObjectName(QStringLiteral("item-name"));
    column->add(name, 0);
    if (display.sponsorTag)
        column->add(new SponsorTag(*display.sponsorTag), 8);
    if (display.rarity) {
        auto* rarity = collectionPixelText(*display.rarity, 12);
        rarity->setObjectName(QStringLiteral("item-rarity"));
        column->add(rarity, 8);
    }
    return lines;
}

}  // namespace

ItemHeading::ItemHeading(const ItemDisplay& display, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CollectionHeading(new ItemIcon(display.item, 4), headingLines(display)));
    setAccessibleName(QString::fromStdString(display.name));
}

// ---- paper

ItemPaper::ItemPaper(Look look, QWidget* parent)
    : QWidget(parent), look_(look), column_(new PaperColumn(this)) {
    // The border lies over the padding's outer edge, so the rows keep 16 points from the paper's edge.
    column_->setContentsMargins(padding, padding, padding, padding);
    // EqualRow looks at exactly this vertical policy: an expanding paper is stretched to the row's
    // height, a preferred one stays as tall as its rows.
    QSizePolicy policy(QSizePolicy::Expanding,
                       look.fillHeight ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ItemPaper::add(QWidget* row, int gap) {
    column_->add(row, gap);
}

void ItemPaper::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::paper));
    PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, ThemeToken::paperBorder),
                       borderWidth());
}

// ---- action

namespace {
constexpr int actionPadding = 12;
constexpr int actionBorder = 2;
}  // namespace

// The caption is drawn by a child text, which can wrap; the button's own text is set too but not
// painted here.
CollectionAction::CollectionAction(std::string title, QWidget* parent) : QAbstractButton(parent) {
    title_ = new PaperText(title, collectionPixelStyle(12, ThemeToken::actionText), this);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setText(QString::fromStdString(title));
    setAccessibleName(QString::fromStdString(title));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int CollectionAction::heightForWidth(int width) const {
    // At a width of 224 the title gets 200, and a title 28 high then makes the button 52 high.
    return title_->heightForWidth(std::max(1, width - 2 * actionPadding)) + 2 * actionPadding;
}

QSize CollectionAction::sizeHint() const {
    // Uses the present width where it is larger than 200, so that the hinted height fits the way
    // the title wraps now.
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

QSize CollectionAction::minimumSizeHint() const {
    // The width leaves one point for the title, while the height is that of the current width, so
    // that a wrapped title is not cut off.
    return {2 * actionPadding + 1, heightForWidth(std::max(width(), 1))};
}

void CollectionAction::resizeEvent(QResizeEvent*) {
    // Must use the same inner width as heightForWidth, or the title would wrap differently from
    // how it was measured.
    title_->setGeometry(actionPadding, actionPadding, std::max(1, width() - 2 * actionPadding),
                        title_->heightForWidth(std::max(1, width() - 2 * actionPadding)));
}

void CollectionAction::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    painter.fillRect(rect(),
                     ThemeColors::color(theme, isDown() ? ThemeToken::selectedFill : ThemeToken::actionFill));
    PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, ThemeToken::border), actionBorder);
    if (hasFocus()) {
        painter.setPen(QPen(ThemeColors::color(theme, ThemeToken::actionText), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(4, 4, -5, -5));
    }
}

// ---- texts

PaperText::Style collectionPixelStyle(int points, ThemeToken colour) {
    // Pairs the font with its line spacing in one place, so pixel texts of the same size are
    // spaced alike across the tiles, cards and buttons.
    return {.font = PixelFont::font(points), .colour = colour, .lineSpacing = PixelLabel::leading(points)};
}

PaperText* collectionPixelText(const std::string& text, int points, ThemeToken colour) {
    // Has no parent yet; the column or widget that it is added to takes it over.
    return new PaperText(text, collectionPixelStyle(points, colour));
}

// ---- empty line

PaperText* collectionEmpty(const std::string& text, QWidget* parent) {
    auto* line = new PaperText(
        text, {.font = PaperText::bodyFont(), .colour = ThemeToken::textMuted, .lineSpacing = 4}, parent);
    line->setObjectName(QStringLiteral("collection-empty"));
    return line;
}

// ---- origin

ItemOrigin::ItemOrigin(AppModel* model, std::int64_t letterId, const L10n& l10n, QWidget* parent)
    : QWidget(parent), model_(model) {
    // Hidden only when there is nothing to link; otherwise it shows with the column it is added to
    // (shown now, without a parent yet, it would open as a window of its own).
    if (model == nullptr || !model->state() || !model->catalog()) {
        setVisible(false);
        return;
    }
    const std::vector<Letter>& letters = model->state()->letters;
    const auto letter = std::find_if(letters.begin(), letters.end(),
                                     [&](const Letter& candidate) { return candidate.id == letterId; });
    if (letter == letters.end()) {
        setVisible(false);
        return;
    }
    const std::string caption = LetterComposer::origin(*letter, letters, l10n, *model->catalog());
    PaperText::Style style = collectionPixelStyle(12);
    style.font.setUnderline(true);
    link_ = new PaperButton({{caption, style}}, {.padding = 0, .borderWidth = 0}, this);
    link_->setObjectName(QStringLiteral("item-origin"));
    // Decided once, at construction. A page that keeps this widget has to make it anew when the
    // letter arrives, and CollectionPage::letterDelivered yields the value to compare for that,
    // with the same boundary at the due instant.
    link_->setEnabled(!(model->now() < letter->deliverAt));
    QObject::connect(link_, &QAbstractButton::clicked, this, [this, letterId] {
        // The link may outlive the model, which the guarded pointer then shows as null. The clock
        // handed to the flow holds a guarded pointer of its own and falls back to the system time.
        if (model_.isNull())
            return;
        LetterFlows(*model_, [model = model_] {
            return model ? model->now() : Instant::now();
        }).openCollectionLetter(letterId);
    });
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ItemOrigin::heightForWidth(int width) const {
    // The constructor returns early without a link when there is no letter to name, so the size
    // methods have to answer with zero.
    return link_ != nullptr ? link_->heightForWidth(width) : 0;
}

QSize ItemOrigin::sizeHint() const {
    return link_ != nullptr ? link_->sizeHint() : QSize(0, 0);
}

void ItemOrigin::resizeEvent(QResizeEvent*) {
    if (link_ != nullptr)
        link_->setGeometry(rect());
}

// ---- card grid

CardGrid::Options CollectionCardGrid::options(double spacing) {
    // Runs before the base class is constructed, so it can build on nothing but its argument and
    // constants.
    return {.minimumColumn = std::nullopt,
            .spacing = spacing,
            .headingGap = headingGap,
            .leastCardHeight = leastCardHeight,
            .heights = CardHeights::tallestInGrid,
            .widths = ColumnWidths::shared};
}

CollectionCardGrid::CollectionCardGrid(double spacing, QWidget* parent)
    : CardGrid(options(spacing), parent) {}

}  // namespace roam::app
