#pragma once

// What every interactive enclosure of a letter is built from: its heading (a rule, then the pixel
// text in paperMuted), its one button (the title in a 2-pixel paperCompanionText border) and the row
// that holds the picture with the button beside it, or under it when the page is too narrow. Each scene
// is a `PaperSection`.
//
//     InteractionHeading::add(column, l10n("letter.interactionPorthole"));
//     auto* button = new InteractionButton(l10n("letter.interactionPortholeAction"), [this] { … });
//     column->add(new InteractionRow(picture, button), InteractionHeading::gap);

#include <functional>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QPointF>
#include <QWidget>

namespace roam::app {

class PaperColumn;
class PaperText;

namespace InteractionHeading {

inline constexpr int gap = 10;  // between the pieces of a scene, as between the page's parts

// The rule and the wrapping text, as two rows of `column`.
void add(PaperColumn* column, const std::string& text);

}  // namespace InteractionHeading

class InteractionButton final : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr int paddingX = 10;
    static constexpr int paddingY = 6;
    static constexpr int borderWidth = 2;

    InteractionButton(const std::string& title, std::function<void()> action, QWidget* parent = nullptr);

    // One line of the title when it fits; else as tall as the wrapped title needs.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    PaperText* label_;
};

// A picture of fixed size and a button, either of them may be absent: side by side and bottom-aligned
// with 12 pixels between them when both fit the width, else the button 12 pixels under the picture.
class InteractionRow final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int spacing = 12;

    InteractionRow(QWidget* picture, QWidget* button, QWidget* parent = nullptr);

    bool sideBySide(int width) const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    int place(int width, bool apply) const;

    QWidget* picture_;
    QWidget* button_;
};

// Where the pointer presses or drags with the left button held; none for any other event.
std::optional<QPointF> pointerStroke(const QEvent* event);

}  // namespace roam::app
