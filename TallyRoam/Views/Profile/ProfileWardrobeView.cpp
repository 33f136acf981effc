// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Profile/ProfileWardrobeView.hpp"

#include <algorithm>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {

constexpr int pictureScale = 2;
constexpr int tileGap = 6;
constexpr int tileInset = 8;
constexpr int checkWidth = 12;

QColor colour(const QWidget* view, ThemeToken token) {
    return ThemeColors::color(environmentOf(view).theme, token);
}

// A box of at least `minimumWidth` × `minimumHeight` around one content widget, drawn with an
// optional fill and a two-pixel border of a theme colour.
class FramedBox final : public QWidget {
  public:
    // Two pixels are added to the padding on each side so that the content stays clear of the
    // border: a padding of 8 gives a margin of 10. Without a fill the parent's background shows
    // through.
    FramedBox(QWidget* content, std::optional<ThemeToken> fill, ThemeToken border, QMargins padding,
              QWidget* parent = nullptr)
        : QWidget(parent), fill_(fill), border_(border) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(padding + QMargins(2, 2, 2, 2));
        layout->addWidget(content);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (fill_)
            painter.fillRect(rect(), colour(this, *fill_));
        PixelBorder::paint(painter, rect(), environmentOf(this).theme, colour(this, border_), 2);
    }

  private:
    std::optional<ThemeToken> fill_;
    ThemeToken border_;
};

// Cells of at least 132 points, as many to a line as fit, 8 points apart both ways, top aligned.
class AdaptiveGrid final : public QWidget {
  public:
    static constexpr int minimumCell = 132;
    static constexpr int gap = 8;

    explicit AdaptiveGrid(QWidget* parent = nullptr) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Cells are to be added before the grid is on screen, as rebuildRows does: a child given to a
    // parent that is already visible stays hidden until it is shown itself. The grid is the cell's
    // parent and so deletes it.
    void add(QWidget* cell) {
        cell->setParent(this);
        cells_.push_back(cell);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    // The hint is for a single column, the narrowest arrangement and so the tallest one;
    // heightForWidth gives the real height once the width is known.
    QSize sizeHint() const override { return {cellMinimum(), place(cellMinimum(), false)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }
    // The grid has no QLayout, so Qt posts it a LayoutRequest when a cell calls updateGeometry.
    // updateGeometry here passes the request on, because a taller cell can change the height of
    // the whole grid.
    bool event(QEvent* event) override {
        // A cell's size changed (its name or picture came in): place the cells again and ask for room.
        if (event->type() == QEvent::LayoutRequest) {
            place(width(), true);
            updateGeometry();
        }
        return QWidget::event(event);
    }

  private:
    // Cells never get narrower than their widest name needs, so names are not cut short.
    int cellMinimum() const {
        int widest = minimumCell;
        for (const QWidget* c : cells_)
            widest = std::max(widest, c->sizeHint().width());
        return widest;
    }
    // A line of n cells has n - 1 gaps, so adding one gap to the width lets a plain division count
    // them: a width of 420 with cells of 132 gives 428 / 140 = 3. A width too small for one cell
    // still gives 1, which also keeps place from dividing by zero.
    int columns(int width) const { return std::max(1, (width + gap) / (cellMinimum() + gap)); }
    // Measures and moves with the same code, so the height promised by heightForWidth is the
    // height that resizeEvent uses. Spare width is shared among the columns: at 420 with 3 columns
    // each cell is (420 - 16) / 3 = 134 wide, and they start at 0, 142 and 284.
    int place(int width, bool move) const {
        const int count = columns(width);
        const int cell = std::max(1, (width - gap * (count - 1)) / count);
        int y = 0;
        for (std::size_t first = 0; first < cells_.size(); first += static_cast<std::size_t>(count)) {
            int line = 0;
            for (std::size_t i = first; i < std::min(cells_.size(), first + static_cast<std::size_t>(count));
                 ++i) {
                QWidget* c = cells_[i];
                // A cell with a wrapping caption grows taller as it gets narrower, so it is asked
                // for its height at the actual cell width. Each cell keeps its own height, and the
                // tallest one sets where the next line starts.
                const int h = c->hasHeightForWidth() ? c->heightForWidth(cell) : c->sizeHint().height();
                if (move)
                    c->setGeometry(static_cast<int>(i - first) * (cell + gap), y, cell, h);
                line = std::max(line, h);
            }
            y += line + gap;
        }
        // Each line added a gap below itself, and the last one is taken off: two lines of 50 bring
        // y to 116, and the height is 108. Without cells there is no gap to take off.
        return cells_.empty() ? 0 : y - gap;
    }
    std::vector<QWidget*> cells_;
};

// The tile of one item: the button, then the gift line when there is one.
class ItemCell final : public QWidget {
  public:
    ItemCell(WardrobeItemButton* button, QLabel* caption, QWidget* parent = nullptr) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(button);
        if (caption)
            column->addWidget(caption);
        column->addStretch(1);
    }
    bool hasHeightForWidth() const override { return true; }
    // Only a word-wrapped caption makes the layout's height depend on its width; a cell with just
    // the button uses the plain size hint.
    int heightForWidth(int width) const override {
        return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                             : layout()->sizeHint().height();
    }
};

QImage itemPicture(const WardrobeItem& item, PetForm form, const PetCatalog& pets) {
    const PixelSprite& sprite = item.sprite(form);
    // A sprite without both sides of its size cannot be drawn at twice its size: the tile shows none.
    if (sprite.size.size() < 2 || sprite.size[0] <= 0 || sprite.size[1] <= 0)
        return {};
    return Sprites::image(sprite, pets);
}

}  // namespace

WardrobeItemButton::WardrobeItemButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Takes the name of QWidget::show but only fills the tile; it does not make it visible. A click
// flips a checkable button's checked state before the handler runs, so the state is set here again
// from what is really worn. Painting goes by worn_ and not by isChecked().
void WardrobeItemButton::show(QImage picture, std::string name, bool worn) {
    picture_ = std::move(picture);
    name_ = std::move(name);
    worn_ = worn;
    setAccessibleName(QString::fromStdString(name_));
    setCheckable(true);
    setChecked(worn);  // read out as selected
    updateGeometry();
    update();
}

// Must agree with paintEvent, which lays out the same parts. A picture of 16 × 12 is drawn at 32 ×
// 24, so a name 40 wide needs 32 + 6 + 40 + 6 + 12 + 16 = 112. Room for the check mark is counted
// even when the item is not worn, so putting it on does not change the size. The content is at
// least 28 high, which makes the tile at least 44.
QSize WardrobeItemButton::sizeHint() const {
    const QFontMetrics metrics(PixelFont::font());
    const QSize picture = picture_.size() * pictureScale;
    const int content = std::max({28, picture.height(), metrics.height()});
    return {picture.width() + tileGap +
                metrics.horizontalAdvance(PixelFont::drawnText(QString::fromStdString(name_))) + tileGap +
                checkWidth + 2 * tileInset,
            content + 2 * tileInset};
}

// A width of 0 lets a layout squeeze the tile below its name's width; paintEvent then shortens the
// name with an ellipsis. The height is never given up.
QSize WardrobeItemButton::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void WardrobeItemButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colour(this, worn_ ? ThemeToken::companionFill : ThemeToken::surfaceRaised));
    if (isDown())
        painter.fillRect(rect(), colour(this, ThemeToken::surfaceRaised));
    const QRect inner = rect().adjusted(tileInset, tileInset, -tileInset, -tileInset);
    const QColor ink = colour(this, worn_ ? ThemeToken::companionOnFill : ThemeToken::text);
    int x = inner.left();
    if (!picture_.isNull()) {
        const QSize size = picture_.size() * pictureScale;
        // QRect::center rounds down on an even height, and the 1 makes up for it: in an inner box
        // from 8 to 35 the centre is 21, so a picture 24 high starts at 10 and leaves 2 pixels
        // above and below.
        painter.drawImage(QRect(QPoint(x, inner.center().y() - size.height() / 2 + 1), size),
                          Sprites::readableIn(picture_, this));
        x += size.width() + tileGap;
    }
    painter.setPen(ink);
    painter.setFont(PixelFont::font());
    // The name gets what is left between the picture and the check mark's column. QRect::right()
    // is the last pixel inside the box, hence the 1, and the maximum with 0 covers tiles too
    // narrow for any name.
    const QRect nameBox(x, inner.top(), std::max(0, inner.right() - checkWidth - tileGap - x + 1),
                        inner.height());
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(PixelFont::drawnText(QString::fromStdString(name_)),
                                                      Qt::ElideRight, nameBox.width()));
    if (worn_) {
        painter.setFont(PixelFont::font());
        painter.drawText(QRect(inner.right() - checkWidth + 1, inner.top(), checkWidth, inner.height()),
                         Qt::AlignCenter, QStringLiteral("\u2713"));
    }
    PixelBorder::paint(painter, rect(), environmentOf(this).theme, colour(this, ThemeToken::border), 2);
}

// Builds the fixed frame once: title, sprite, and a label and an empty column for each wearable
// slot. refresh writes to labels_ and rebuildRows to slots_ without testing for null, so both maps
// must be filled before the refresh at the end. The species is fixed for the life of the view;
// another pet changes the page's display, and ProfileView then makes a new view.
ProfileWardrobeView::ProfileWardrobeView(AppModel* model, PetID pet, QWidget* parent)
    : HomeCard(parent), model_(model), species_(std::move(pet)) {
    title_ = new PixelLabel(PixelLabel::key("wardrobe.title"), {.points = 18});
    title_->setAccessibleDescription(QStringLiteral("heading"));
    add(title_);

    auto* body = new QHBoxLayout;
    body->setSpacing(20);
    pet_ = new SpriteView;
    body->addWidget(new FramedBox(pet_, ThemeToken::paper, ThemeToken::paperBorder, {8, 8, 8, 8}), 0,
                    Qt::AlignVCenter);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(8);
    for (WardrobeSlot slot : wearableWardrobeSlots) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        // The label starts empty because refresh writes the slot's name at each call, in the
        // language in force by then.
        auto* label = new PixelLabel(PixelLabel::text(""), {.token = ThemeToken::textMuted});
        label->setMinimumSize(48, 44);
        labels_[slot] = label;
        row->addWidget(label, 0, Qt::AlignTop);
        auto* content = new QVBoxLayout;
        content->setContentsMargins(0, 0, 0, 0);
        slots_[slot] = content;
        row->addLayout(content, 1);
        rows->addLayout(row);
    }
    body->addLayout(rows, 1);
    column()->addLayout(body);

    if (model_) {
        // The signals must all have the same signature, since the braced list needs a single type.
        for (auto signal : {&AppModel::careChanged, &AppModel::stateChanged, &AppModel::catalogChanged,
                            &AppModel::nowChanged})
            connect(model_, signal, this, &ProfileWardrobeView::refresh);
    }
    refresh();
}

// The result follows the order of the pets' wardrobe, not the order in which items were received.
// It holds pointers and no copies, so it is used within one refresh; what has to last longer is
// copied as an id. A missing record or wardrobe gives an empty list.
std::vector<const WardrobeItem*> ProfileWardrobeView::ownedItems(const CareState* care,
                                                                 const PetCatalog& pets) {
    std::vector<const WardrobeItem*> items;
    if (!care || !care->wardrobe)
        return items;
    for (const WardrobeItem& item : pets.playerWardrobe())
        if (care->wardrobe->owned.contains(item.id))
            items.push_back(&item);
    return items;
}

// Back and body share one name, so both leave the switch and reach the last return.
std::string ProfileWardrobeView::slotName(WardrobeSlot slot, const L10n& l10n) {
    switch (slot) {
        case WardrobeSlot::head:
            return l10n("wardrobe.head");
        case WardrobeSlot::neck:
            return l10n("wardrobe.neck");
        case WardrobeSlot::back:
        case WardrobeSlot::body:
            break;
    }
    return l10n("wardrobe.back");
}

// Tries the scarf, then a friend's gift, then a festival's, and the first that yields a line wins.
// An id that names a friend the catalogue does not hold, or one without a usable name, falls
// through to the festival test. With no match the tile simply has no caption.
std::optional<std::string> ProfileWardrobeView::giftCaption(const std::string& itemID,
                                                            const CityCatalog& catalog, const L10n& l10n) {
    if (itemID == WardrobeRules::scarfID)
        return l10n("wardrobe.scarfGift");
    if (std::optional<std::string> friendID = WardrobeRules::friendID(itemID)) {
        const auto& friends = catalog.friends().friends;
        const auto found = std::ranges::find(friends, *friendID, &FriendContent::Entry::id);
        if (found != friends.end())
            if (std::optional<std::string> name = LetterComposer::localized(found->name, l10n))
                return l10n("wardrobe.friendGift", *name);
    }
    if (std::optional<std::string> festivalID = WardrobeRules::festivalID(itemID))
        if (const FestivalContent::Festival* festival = catalog.festivals().find(*festivalID))
            if (std::optional<std::string> name = LetterComposer::localized(festival->names, l10n))
                return l10n("wardrobe.festivalGift", *name);
    return std::nullopt;
}

// Null when the item has no tile. A tile found here lives only until the next rebuildRows.
WardrobeItemButton* ProfileWardrobeView::tile(const std::string& itemID) const {
    const auto found = tiles_.find(itemID);
    return found == tiles_.end() ? nullptr : found->second;
}

QLabel* ProfileWardrobeView::caption(const std::string& itemID) const {
    const auto found = captions_.find(itemID);
    return found == captions_.end() ? nullptr : found->second;
}

// Returns a copy, so a later rebuild does not change the caller's list. A slot that has no row yet
// reads as empty.
std::vector<std::string> ProfileWardrobeView::rowItems(WardrobeSlot slot) const {
    const auto found = rows_.find(slot);
    return found == rows_.end() ? std::vector<std::string>{} : found->second.items;
}

bool ProfileWardrobeView::rowIsEmpty(WardrobeSlot slot) const {
    return rowItems(slot).empty();
}

void ProfileWardrobeView::showEvent(QShowEvent* event) {
    HomeCard::showEvent(event);
    refresh();  // the window's language and theme are known once shown
}

void ProfileWardrobeView::changeEvent(QEvent* event) {
    HomeCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

// Replaces the content of every wearable slot. The tiles are left without name, picture or worn
// mark, so the caller has to go on and fill them with show, as refresh does.
void ProfileWardrobeView::rebuildRows(const std::vector<const WardrobeItem*>& items, const L10n& l10n) {
    // Both maps point at widgets inside the row contents deleted below, so they are cleared first
    // and tile() and caption() cannot hand out dead pointers.
    tiles_.clear();
    captions_.clear();
    const CityCatalog* catalog = model_ && model_->catalog() ? &*model_->catalog() : nullptr;
    for (WardrobeSlot slot : wearableWardrobeSlots) {
        Row& row = rows_[slot];
        // Deleting the content also deletes the tiles and captions inside it and takes it out of
        // the slot's layout, so only the new content remains there.
        delete row.content;
        row.items.clear();
        std::vector<const WardrobeItem*> inSlot;
        for (const WardrobeItem* item : items)
            if (item->slot == slot)
                inSlot.push_back(item);
        if (inSlot.empty()) {
            auto* text = new PixelLabel(PixelLabel::key("wardrobe.empty"),
                                        {.token = ThemeToken::textMuted, .alignment = Qt::AlignCenter});
            auto* box = new FramedBox(text, std::nullopt, ThemeToken::controlOff, {10, 0, 10, 0});
            box->setMinimumHeight(44);
            box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            row.content = box;
            slots_[slot]->addWidget(box, 0, Qt::AlignLeft | Qt::AlignTop);
            continue;
        }
        auto* grid = new AdaptiveGrid;
        for (const WardrobeItem* item : inSlot) {
            row.items.push_back(item->id);
            auto* button = new WardrobeItemButton;
            button->setObjectName(QString::fromStdString(item->id));
            const std::string id = item->id;
            // The handler gets its own copy of the id, since the button outlives the item pointers
            // of this refresh. It changes nothing on the tile itself: the new worn mark arrives
            // with the next refresh.
            connect(button, &QAbstractButton::clicked, this, [this, id] {
                if (model_)
                    WardrobeFlows(*model_).toggleWardrobeItem(id);
            });
            tiles_[id] = button;
            QLabel* caption = nullptr;
            if (catalog)
                if (std::optional<std::string> line = giftCaption(id, *catalog, l10n)) {
                    caption = new QLabel(QString::fromStdString(*line));
                    // A QLabel otherwise guesses whether its text is rich text, so a name
                    // containing markup would be formatted instead of shown as written.
                    caption->setTextFormat(Qt::PlainText);
                    caption->setWordWrap(true);
                    caption->setFont(PixelFont::font());
                    QPalette palette = caption->palette();
                    palette.setColor(QPalette::WindowText, colour(this, ThemeToken::textMuted));
                    caption->setPalette(palette);
                    captions_[id] = caption;
                }
            grid->add(new ItemCell(button, caption));
        }
        row.content = grid;
        slots_[slot]->addWidget(grid);
    }
}

// Runs at every model signal, show and language change, so it separates the costly part from the
// cheap one: rows are rebuilt only when the signature differs, while slot names, pictures, worn
// marks, caption colours and the sprite are set each time. Without a catalogue the item list is
// empty, which is also why the loop over items may dereference it.
void ProfileWardrobeView::refresh() {
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    const CityCatalog* catalog = model_ && model_->catalog() ? &*model_->catalog() : nullptr;
    const CareState* care = model_ && model_->care() ? &*model_->care() : nullptr;
    const PetForm form = model_ ? petForm(*model_) : PetForm::hatchling;
    const std::map<WardrobeSlot, std::string> wearing =
        model_ ? WardrobeFlows(*model_).wardrobeWearing() : std::map<WardrobeSlot, std::string>{};

    for (WardrobeSlot slot : wearableWardrobeSlots)
        labels_[slot]->setContent(PixelLabel::text(slotName(slot, l10n)));

    const std::vector<const WardrobeItem*> items =
        catalog ? ownedItems(care, catalog->pets()) : std::vector<const WardrobeItem*>{};
    // The rows are made anew only when what they list or the language changes; worn marks follow below.
    std::string signature = std::string(l10n.language() == Language::zhHans ? "zh|" : "en|");
    // For items a and b in English the signature is "en|a|b|". It leaves out what is worn, so
    // putting on an owned item keeps the existing tiles. The language is part of it because
    // captions are written only in rebuildRows; any further text fixed there would have to be
    // covered by the signature too.
    for (const WardrobeItem* item : items)
        signature += item->id + "|";
    if (signature != shownSignature_ || rows_.empty()) {
        shownSignature_ = signature;
        rebuildRows(items, l10n);
    }
    for (const WardrobeItem* item : items) {
        // An owned item whose slot is not among wearableWardrobeSlots gets no tile, so null is an
        // ordinary case here.
        WardrobeItemButton* button = tile(item->id);
        if (!button)
            continue;
        const auto worn = wearing.find(item->slot);
        // An item without a name in a usable language shows its id. It counts as worn only when
        // its own slot holds exactly this id, so at most one item per slot carries the mark.
        button->show(itemPicture(*item, form, catalog->pets()),
                     LetterComposer::localized(item->names, l10n).value_or(item->id),
                     worn != wearing.end() && worn->second == item->id);
    }
    // Captions are plain labels that keep the colour they were given. A new theme does not alter
    // the signature, so captions kept from an earlier build are recoloured here.
    for (auto& [id, caption] : captions_) {
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, colour(this, ThemeToken::textMuted));
        caption->setPalette(palette);
    }

    if (model_ && model_->state())
        pet_->setInput({.pet = species_,
                        .scale = 6,
                        .form = form,
                        .identity = petIdentity(*model_),
                        .nightcap = nightcapNote(*model_).has_value(),
                        .wearing = wearing});
    pet_->setAccessibleName(QString::fromStdString(model_ ? model_->petName() : std::string()));
}

}  // namespace roam::app
