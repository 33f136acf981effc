#pragma once

// What the pet's books are laid out with: a paper card (a fill inside a pixel border, its rows in a
// column that gives each wrapped text the height it needs) and the card grid, which lays headings
// across its full width and cards under them in as many columns of a least width as fit. The
// collection's pages lay their cards with the same grid (`CollectionCardGrid` names their options).
//
//     auto* grid = new CardGrid({.minimumColumn = 164, .spacing = 12}, shelf);
//     grid->addCard(new BookCard({.borderWidth = 4}));
//     grid->addHeading(title, 120);   // the cards below it in columns at least 120 wide

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "RoamCore/Records/World/ThemeDefinition.hpp"

#include <QLayout>
#include <QWidget>

namespace roam::app {

class PaperColumn;

class BookCard final : public QWidget {
  public:
    struct Look {
        ThemeToken fill = ThemeToken::paper;
        ThemeToken border = ThemeToken::paperBorder;
        int borderWidth = 2;
        int padding = 12;
    };
    explicit BookCard(Look look, QWidget* parent = nullptr);
    PaperColumn* column() const { return column_; }
    const Look& look() const { return look_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Look look_;
    PaperColumn* column_;
};

// Cards in columns under full-width headings: the one card grid of the views. A heading carries the
// least column width of the section under it; the cards before every heading take the grid's own least
// width (none: one per row). The columns of a section are as many of its least width as fit, `spacing`
// apart, sharing the width; rows are `spacing` apart and a heading starts `headingGap` below the row
// above it. Cards are as tall as the tallest of their row, or of the whole grid, never less than
// `leastCardHeight`. What differs between the grids that use it is only these options.
class CardGrid : public QLayout {
  public:
    enum class CardHeights {
        tallestInRow,
        tallestInGrid,  // every card of every section as tall as one another
    };
    enum class ColumnWidths {
        shared,  // the width split exactly, each edge rounded to a whole pixel on its own
        whole,   // equal whole-pixel columns, what is left over staying at the trailing edge
    };
    struct Options {
        std::optional<double> minimumColumn = 240;  // of the cards before every heading
        double spacing = 12;                        // between columns and between rows
        double headingGap = 20;
        double leastCardHeight = 0;
        CardHeights heights = CardHeights::tallestInRow;
        ColumnWidths widths = ColumnWidths::whole;
    };

    // What the arrangement needs of one subview: the least column width when it is a heading, and its
    // height for a width.
    struct Subview {
        std::optional<double> sectionMinimumWidth = {};
        std::function<double(double width)> height;
    };
    struct Placement {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        int columns = 1;
        bool operator==(const Placement&) const = default;
    };
    struct Arrangement {
        double width = 0;
        double height = 0;
        std::vector<Placement> placements;  // one per subview, relative to the grid's top-leading corner
    };
    // The measuring and placing passes for a width.
    static Arrangement arrange(std::span<const Subview> subviews, double width, const Options& options);
    // The width the grid asks for when it is offered none: its widest section's least column width.
    static double idealWidth(std::span<const Subview> subviews, const Options& options);
    // How many columns of a least width fit in `width`; at least one, also for a least width that
    // gives no finite count with the spacing.
    static int columns(double width, double minimumColumn, double spacing);
    // The columns of the cards before every heading.
    static int columns(int width, const Options& options);

    explicit CardGrid(Options options, QWidget* parent = nullptr);
    ~CardGrid() override;

    void addCard(QWidget* widget);
    void addHeading(QWidget* widget, double sectionMinimumWidth);

    void addItem(QLayoutItem* item) override;  // as a card
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(cells_.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

  private:
    struct Cell {
        QLayoutItem* item;
        std::optional<double> sectionMinimumWidth;
    };
    std::vector<Subview> subviews() const;

    Options options_;
    std::vector<Cell> cells_;
};

}  // namespace roam::app
