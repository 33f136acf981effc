#pragma once

// A plain button that reads as a link: its text in the pixel font, underlined, in a theme colour, no
// frame. Its accessible name is its text. The owner sets the text again when the language changes.
//
//     auto* open = new LinkButton(ThemeToken::text);
//     open->setText(QString::fromStdString(l10n("footprints.passport")));

#include "RoamCore/Records/World/ThemeDefinition.hpp"

#include <QAbstractButton>

namespace roam::app {

class LinkButton final : public QAbstractButton {
  public:
    explicit LinkButton(ThemeToken token = ThemeToken::text, QWidget* parent = nullptr);
    void setLinkText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ThemeToken token_;
};

}  // namespace roam::app
