#pragma once

// The bond between the user and the pet as a row of 5 × 5 pixel hearts: whole hearts for the levels
// reached, then one filled column by column from the left for the way to the next level, then empty
// ones. The row is one element for accessibility; the profile page gives it its words.
//
//     auto* hearts = new BondHeartsView({.hearts = 3, .progress = 0.5, .count = 10, .pixel = 3, .spacing =
//     4});

#include <cstdint>
#include <optional>

#include <QWidget>

namespace roam::app {

class BondHeartsView final : public QWidget {
  public:
    struct Input {
        std::int64_t hearts = 0;
        std::optional<double> progress = std::nullopt;  // the heart after the whole ones; none: not shown
        std::int64_t count = 10;
        int pixel = 3;    // points per heart pixel
        int spacing = 4;  // points between hearts
    };
    explicit BondHeartsView(Input input, QWidget* parent = nullptr);
    void setInput(Input input);

    // How many of heart i's five columns are lit.
    static int litColumns(const Input& input, std::int64_t i);
    // Whether the heart's pixel at row r, column c is part of the heart.
    static bool isHeartPixel(int row, int column);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Input input_;
};

}  // namespace roam::app
