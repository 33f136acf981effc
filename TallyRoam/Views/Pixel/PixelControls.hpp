#pragma once

// The application's own flat, square controls, coloured from the theme and outlined with the 2-pixel
// border. Labels are localisation keys, looked up in the window's language and measured again when
// it changes. Texts "✓", "▾" and "▸" are drawn as they are in both languages.
//
//     auto* save = new PixelButton("settings.save");
//     auto* notch = new PixelToggle("settings.notch");      // checkable: toggled(bool)
//     auto* more = new PixelDisclosure("settings.more", advancedPanel);
//     auto* list = new PixelScrollArea;  list->setWidget(rows);
//     auto* week = new PixelChip(PixelLabel::key("period.week"));  week->setOn(true);

#include <optional>
#include <string>

#include "TallyRoam/Views/Pixel/PixelLabel.hpp"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace roam::app {

// The label inset by 8 pixels on every side; surfaceRaised while pressed; half opacity when disabled.
class PixelButton final : public QAbstractButton {
  public:
    explicit PixelButton(std::string labelKey, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    static constexpr int inset = 8;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    std::string labelKey_;
};

// A small push button for one choice among several: the title padded 10 across and 4 down,
// selectedText on selectedFill while on, else text on surfaceRaised, with no border. The `outlined`
// look (a chip that removes what it names) is padded 8 across, has no fill and a 2-pixel border in
// border, and cuts its title short at the end when it is given less than its width. A click runs the
// chip's action; whether it is on is its owner's to say. Keyboard focus shows as a border in text.
// Its accessible name is its title unless the owner sets another.
class PixelChip final : public QAbstractButton {
  public:
    enum class Look { filled, outlined };
    explicit PixelChip(PixelLabel::Content title, Look look = Look::filled, QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }
    Look look() const { return look_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    static constexpr int padY = 4;
    static int padX(Look look) { return look == Look::filled ? 10 : 8; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    // A click leaves the on state to the owner, who sets it from what the click changed.
    void nextCheckState() override {}

  private:
    void retitle();
    PixelLabel::Content title_;
    Look look_;
};

// The label, a spacer and a 20 × 20 box: selectedFill with "✓" when on, the background when off.
class PixelToggle final : public QAbstractButton {
  public:
    explicit PixelToggle(std::string labelKey, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the box sits in the toggle's own pixels.
    QRect boxRect() const;
    static constexpr int box = 20;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    std::string labelKey_;
};

// A header ("▾" open, "▸" closed, in textMuted, 8 pixels before the label) over content shown only
// while expanded. The header is a button; clicking it flips the state at once.
class PixelDisclosure final : public QWidget {
  public:
    PixelDisclosure(std::string labelKey, QWidget* content, QWidget* parent = nullptr);
    bool isExpanded() const;
    void setExpanded(bool expanded);
    QAbstractButton* header() const;

  private:
    class Header;
    Header* header_;
    QWidget* content_;
};

// A flat scroll bar: the slot in surfaceRaised with a 2-pixel edge in borderMuted on its inner side,
// the knob in border (text while dragged), two units narrower than the bar on each side.
class PixelScrollBar final : public QScrollBar {
  public:
    explicit PixelScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    static constexpr int unit = 2;
    static constexpr int thickness = 12;
    // The knob's rectangle in the bar's pixels; empty when everything is in view.
    QRect knobRect() const;
    // The knob part before the minimum length and thickness are applied.
    QRect knobPart() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int along(const QPoint& point) const;
    int length() const;
    std::optional<int> dragOffset_;
};

// Gives a scroll area's viewport the window's background in the area's theme, as a new theme asks.
void recolourViewport(QAbstractScrollArea& area);

// A scroll area whose bars are pixel scroll bars; clicks on the content reach the content.
class PixelScrollArea final : public QScrollArea {
  public:
    explicit PixelScrollArea(QWidget* parent = nullptr);

  protected:
    bool event(QEvent* event) override;  // a new theme recolours the viewport
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void recolour();
};

}  // namespace roam::app
