#pragma once

// The pieces every collection is built from: an item's pixel icon, its selectable tile and the grid of
// tiles, the heading and origin line of a selected item, the sponsor chip, the paper card of a detail
// pane, the full-width action button, the empty-state line, and the collection's options of the
// views' one card grid (`CardGrid`), which lays cards in columns under full-width section headings.
// Each piece shows only what it is given and reads the theme, language and pet catalog from the window
// it sits in; a collection view rebuilds its pieces when what they show changes.
//
//     auto* paper = new ItemPaper({.rare = shown.isRare});
//     paper->add(new ItemHeading(shown));
//     paper->add(new ItemOrigin(model, letterId, l10n));
//     auto* grid = new CollectionCardGrid(8, holder);
//     grid->addHeading(title, 120);   // the cards below it in columns at least 120 wide
//     grid->addCard(card);

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Views/Items/ItemDisplay.hpp"
#include "TallyRoam/Views/Paper/CollectionHeading.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"

// The card grid brings Qt's headers, which must follow the core's.
#include "TallyRoam/Views/Books/BookShelf.hpp"

#include <QAbstractButton>
#include <QImage>
#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace roam::app {

class AppModel;
class PaperButton;
class PaperColumn;

// A sponsor's label in a thin frame: the system font at 11 points, drawn at its own size at the
// leading edge of whatever width it is given.
class SponsorTag final : public QWidget {
    Q_OBJECT

  public:
    explicit SponsorTag(std::string text, QWidget* parent = nullptr);
    // In another ink than the text colour, as under a note's title.
    SponsorTag(std::string text, ThemeToken ink, QWidget* parent = nullptr);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The chip drawn where no widget stands, as in a bubble painted over the room: its size for the
    // text, and the chip in that rectangle with its text and frame in `ink`.
    static QSize chipSize(const QString& text);
    static void paintChip(QPainter& painter, const QRect& chip, const AppTheme& theme, const QColor& ink,
                          const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    ThemeToken ink_ = ThemeToken::text;
};

// An item's pixel icon at a whole-number scale; nothing (and no size) while the window has no pet
// catalog. The picture is taken from the window's catalog when the icon is shown.
class ItemIcon final : public QWidget {
    Q_OBJECT

  public:
    ItemIcon(Item item, int scale, QWidget* parent = nullptr);
    const Item& item() const { return item_; }
    int scale() const { return scale_; }
    // The picture on show; null without a pet catalog.
    QImage image() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    Item item_;
    int scale_;
};

// The look of a selectable tile: its colours, frame and the least height it takes. Tiles of other
// collections paint themselves with it too.
struct CollectionTileStyle {
    static constexpr int minimumHeight = 96;
    static constexpr int padding = 8;

    static ThemeToken text(bool selected) { return selected ? ThemeToken::selectedText : ThemeToken::text; }
    // The fill and the border, over `bounds`.
    static void paint(QPainter& painter, const QRect& bounds, const AppTheme& theme, bool selected);
};

// One item of a collection's grid: its icon at scale 3, its name under it and its sponsor's chip, in a
// tile that shows whether it is the selected one. It is checkable only so that assistive tools hear the
// selection; a click never changes it (the collection that owns the selection rebuilds the tile).
class ItemTile final : public QAbstractButton {
    Q_OBJECT

  public:
    ItemTile(const Item& item, bool selected, const L10n& l10n, QWidget* parent = nullptr);
    const std::string& itemID() const { return itemID_; }
    bool isSelected() const { return isChecked(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void nextCheckState() override {}

  private:
    int place(int width, bool apply) const;

    std::string itemID_;
    ItemIcon* icon_;
    PaperText* name_;
    SponsorTag* sponsor_ = nullptr;
};

// A layout that keeps its items in a list and asks each its height for a width; the collection's
// layouts differ only in how they place them (`place` both measures and, when asked, sets geometry).
class ItemListLayout : public QLayout {
  public:
    explicit ItemListLayout(QWidget* parent = nullptr);
    ~ItemListLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(items_.size()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    // An item's height for a width: its own for the width when it has one, else its size hint's.
    static int heightOf(QLayoutItem* item, int width);

  protected:
    // Returns the height the items take in `rect`; places them there when `apply`.
    virtual int place(const QRect& rect, bool apply) const = 0;
    const std::vector<QLayoutItem*>& items() const { return items_; }

  private:
    std::vector<QLayoutItem*> items_;
};

// Cells of one adaptive column definition: as many columns at least `minimumColumn` wide as fit, sharing
// the width, `spacing` between columns and between rows, each row as tall as its tallest cell and each
// cell centred in its slot, or at its top when the cells are cards of their own heights.
class ItemGridLayout final : public ItemListLayout {
  public:
    static constexpr int tileMinimum = 130;
    static constexpr int tileSpacing = 8;

    explicit ItemGridLayout(QWidget* parent = nullptr, int minimumColumn = tileMinimum,
                            int spacing = tileSpacing, Qt::Alignment cells = Qt::AlignVCenter);
    // How many columns fit in `width`; at least one.
    static int columns(int width, int minimumColumn, int spacing);

    QSize sizeHint() const override;
    QSize minimumSize() const override;

  protected:
    int place(const QRect& rect, bool apply) const override;

  private:
    int minimumColumn_;
    int spacing_;
    Qt::Alignment cells_;
};

// A grid of item tiles, one per item in the given order, the one whose id is `selected` marked. A click
// on a tile reports its id; the grid keeps no selection of its own.
class ItemTileGrid final : public QWidget {
    Q_OBJECT

  public:
    ItemTileGrid(std::span<const Item> items, const std::optional<std::string>& selected, const L10n& l10n,
                 std::function<void(const std::string& id)> tapped, QWidget* parent = nullptr);
    // A grid of tiles made by its owner, in their order: a page that keeps its tiles across refreshes
    // answers their clicks itself.
    explicit ItemTileGrid(std::vector<ItemTile*> tiles, QWidget* parent = nullptr);
    const std::vector<ItemTile*>& tiles() const { return tiles_; }
    ItemTile* tile(const std::string& id) const;

  private:
    std::vector<ItemTile*> tiles_;
};

// The grid picker of one item: a click on the selected tile clears the selection (`select` gets none),
// a click on another selects it.
class BagItemPicker final : public QWidget {
    Q_OBJECT

  public:
    BagItemPicker(std::span<const Item> items, std::optional<std::string> selection, const L10n& l10n,
                  std::function<void(std::optional<std::string>)> select, QWidget* parent = nullptr);
    ItemTileGrid* grid() const { return grid_; }

  private:
    ItemTileGrid* grid_;
};

// The selected item's heading: its icon at scale 4 beside its name at 24 points, its sponsor's chip
// and its rarity label.
class ItemHeading final : public QWidget {
    Q_OBJECT

  public:
    explicit ItemHeading(const ItemDisplay& display, QWidget* parent = nullptr);
};

// The paper card of a detail pane: its rows one under another, 16 points apart, on paper inside a
// pixel border that is 4 wide on rare paper. Filling the height, it stretches to the height it is given.
class ItemPaper final : public QWidget {
    Q_OBJECT

  public:
    struct Look {
        bool rare = false;
        bool fillHeight = false;
    };
    static constexpr int padding = 16;
    static constexpr int rowGap = 16;

    explicit ItemPaper(Look look, QWidget* parent = nullptr);
    // Adds a row under the others; `gap` above it unless it is the first one shown.
    void add(QWidget* row, int gap = rowGap);
    const Look& look() const { return look_; }
    int borderWidth() const { return look_.rare ? 4 : 2; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Look look_;
    PaperColumn* column_;
};

// The full-width action of a detail pane: its title in the pixel font at 12, wrapping, on actionFill
// in a pixel border. Disabled, it ignores clicks and shows at half opacity.
class CollectionAction final : public QAbstractButton {
    Q_OBJECT

  public:
    explicit CollectionAction(std::string title, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    PaperText* title_;
};

// Text in the pixel font at `points`, wrapping with the pixel labels' gap between lines so that Chinese
// lines do not touch.
PaperText::Style collectionPixelStyle(int points, ThemeToken colour = ThemeToken::paperText);
PaperText* collectionPixelText(const std::string& text, int points,
                               ThemeToken colour = ThemeToken::paperText);

// The line a collection shows while it holds nothing: the system font at 14 in textMuted, wrapping.
PaperText* collectionEmpty(const std::string& text, QWidget* parent = nullptr);

// The link line to the letter an item came with, in the pixel font at 12, underlined; a click opens the
// letter in the mail tab. Disabled until the letter is delivered; nothing at all (hidden) without a
// journey, without that letter or without a city catalog.
class ItemOrigin final : public QWidget {
    Q_OBJECT

  public:
    ItemOrigin(AppModel* model, std::int64_t letterId, const L10n& l10n, QWidget* parent = nullptr);
    // None when it shows nothing.
    PaperButton* link() const { return link_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QPointer<AppModel> model_;
    PaperButton* link_ = nullptr;
};

// The card grid of the collection's pages: the views' one card grid with the cards before every
// heading one per row, every card of the grid as tall as its tallest card and never less than 168
// points, headings 20 points below the row above them, and the width shared exactly between columns.
class CollectionCardGrid final : public CardGrid {
  public:
    static constexpr double leastCardHeight = 168;
    static constexpr double headingGap = 20;

    static Options options(double spacing);
    explicit CollectionCardGrid(double spacing, QWidget* parent = nullptr);
};

}  // namespace roam::app
