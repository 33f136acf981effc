#pragma once

#include <optional>
#include <utility>

// The letter page's column: widgets one under another at the full width, each as tall as its text
// needs at that width, with its own gap above it. Qt's box layouts size fixed-height rows from their
// size hints first, which cuts wrapped paragraphs; this one asks every row its height for the width.
//
//     auto* column = new PaperColumn(page);
//     column->add(title, 0);
//     column->add(date, 6);

#include <vector>

#include <QLayout>

namespace roam::app {

class PaperColumn final : public QLayout {
  public:
    explicit PaperColumn(QWidget* parent = nullptr) : QLayout(parent) {}
    ~PaperColumn() override;

    // `gap`: the space above the widget; none above the first one shown.
    void add(QWidget* widget, int gap);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(rows_.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

  private:
    struct Row {
        QLayoutItem* item;
        int gap;
    };
    // Places the rows in `rect` when asked to; returns the height they take.
    int place(const QRect& rect, bool apply) const;

    std::vector<Row> rows_;
    mutable std::optional<std::pair<int, int>> measured_;  // the last width asked for and its height
};

}  // namespace roam::app
