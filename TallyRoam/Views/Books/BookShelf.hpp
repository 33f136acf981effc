#pragma once

// What the pet's books are laid out with: a paper card (a fill inside a pixel border, its rows in a
// column that gives each wrapped text the height it needs) and a grid that lays headers across its full
// width and cards after them in as many equal columns of a minimum width as fit.
//
//     auto* grid = new CardGrid({.minimumColumn = 164, .spacing = 12}, shelf);
//     grid->addHeader(title);
//     grid->addCard(new BookCard({.border = 4}));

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

class CardGrid final : public QLayout {
  public:
    struct Options {
        int minimumColumn = 240;
        int spacing = 12;  // between columns and between rows
    };
    explicit CardGrid(Options options, QWidget* parent = nullptr) : QLayout(parent), options_(options) {
        setContentsMargins(0, 0, 0, 0);
    }
    ~CardGrid() override;

    void addHeader(QWidget* widget);
    void addCard(QWidget* widget);
    // How many columns of cards fit in `width`; at least one.
    static int columns(int width, Options options);

    void addItem(QLayoutItem* item) override;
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
        bool header;
    };
    int place(const QRect& rect, bool apply) const;

    Options options_;
    std::vector<Cell> cells_;
};

}  // namespace roam::app
