#pragma once

// The pieces the settings page and the recovery screen are built from, in the pixel look: a framed card
// (a settings group, an issue block), a framed text action, a row (title with a control beside it, or
// above it when the two do not fit side by side) and the pixel picker (a pop-up choice of one value).
// Texts handed in are already localised; colours are theme tokens read when painting.
//
//     auto* group = new SettingsCard({.fill = ThemeToken::surfaceRaised});
//     group->add(new FramedAction(l10n("settings.export")));
//     group->add(new SettingsRow(l10n("settings.language"), new PixelPicker(title, current, options, chosen)));

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/World/ThemeDefinition.hpp"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace roam::app {

// Puts `next` in the place of `current` in `host`'s layout (or adds it when there is none yet). The old
// widget is hidden at once and deleted later: the change may come from a click inside it.
void swapContent(QWidget* host, QPointer<QWidget>& current, QWidget* next);

// A column of widgets inside a 2-pixel border, on an optional fill.
class SettingsCard final : public QWidget {
  public:
    struct Style {
        std::optional<ThemeToken> fill = ThemeToken::surfaceRaised;
        ThemeToken border = ThemeToken::border;
        int inset = 16;  // inside the border's outer edge
        int spacing = 12;
    };
    explicit SettingsCard(Style style, QWidget* parent = nullptr);
    // `indent`: extra space on the leading edge.
    void add(QWidget* widget, int indent = 0);
    QVBoxLayout* column() const { return column_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Style style_;
    QVBoxLayout* column_;
};

// A text button inside the 2-pixel border: the text wraps across the width it is given and the border
// grows with it. No fill of its own unless asked.
class FramedAction final : public QAbstractButton {
  public:
    struct Style {
        int horizontal = 8;
        int vertical = 8;
        std::optional<ThemeToken> fill = std::nullopt;
    };
    explicit FramedAction(std::string title, QWidget* parent = nullptr);
    FramedAction(std::string title, Style style, QWidget* parent = nullptr);
    const std::string& title() const { return title_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string title_;
    Style style_;
};

// A title at the leading edge and one control pushed to the trailing edge, on one line when the title
// at its natural width, a 12-pixel gap and the control fit; otherwise the title (free to wrap) with the
// control 8 pixels below it.
class SettingsRow final : public QWidget {
  public:
    SettingsRow(std::string title, QWidget* control, QWidget* parent = nullptr);
    bool isOneLine() const { return oneLine(width()); }
    QWidget* control() const { return control_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    static constexpr int gap = 12;
    static constexpr int stacked = 8;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool oneLine(int width) const;
    void place();
    QWidget* title_;
    QWidget* control_;
};

// The closed box shows `current` and "▾" on the theme background inside the border; a click opens a
// menu of the options with the selected one checked. Choosing one calls `chosen` with its index; the box
// keeps showing `current` until its owner builds it again.
class PixelPicker final : public QAbstractButton {
  public:
    PixelPicker(std::string title, std::string current, std::vector<std::string> options,
                std::optional<std::size_t> selected, std::function<void(std::size_t)> chosen,
                QWidget* parent = nullptr);
    const std::string& current() const { return current_; }
    QMenu* menu() const { return menu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string current_;
    QMenu* menu_;
};

}  // namespace roam::app
