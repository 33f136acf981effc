#pragma once

// A progress bar of square blocks, 2 pixels apart: block i is lit (mileageFill) when
// progress × blocks > i, so a block partly reached counts as reached.
//
//     auto* bar = new BlockProgress({.progress = 0.25, .blocks = 10, .size = 6});   // 3 lit

#include <optional>

#include <QColor>
#include <QWidget>

namespace roam::app {

class BlockProgress final : public QWidget {
  public:
    struct Options {
        double progress = 0;                                  // the fraction done; not clamped
        int blocks = 0;                                       // a negative count shows no blocks
        int size = 6;                                         // the edge of one block in pixels
        std::optional<QColor> inactiveColour = std::nullopt;  // none: controlOff
    };
    static constexpr int gap = 2;

    explicit BlockProgress(Options options, QWidget* parent = nullptr);
    void setProgress(double progress);
    void setInactiveColour(std::optional<QColor> colour);
    const Options& options() const { return options_; }
    // How many blocks are lit.
    static int litBlocks(double progress, int blocks);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Options options_;
};

}  // namespace roam::app
