#pragma once

// The plain texts of the main window's tabs: a label in the pixel font that never reads its text as
// markup, and its colour set from a theme token.
//
//     auto* title = plainLabel(16, true);
//     paintLabel(title, environmentOf(this).theme, ThemeToken::textMuted);

#include <string>

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Model/Appearance.hpp"

#include <QLabel>

namespace roam::app {

// A plain-text label that, in the pixel font, draws its text as the font does (PixelFont::drawnText)
// and keeps the text itself as its text. Its size is QLabel's for the text itself, which is never narrower
// than what is drawn, so nothing is cut.
class PlainLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

QLabel* plainLabel(int points = 12, bool wraps = false);
void paintLabel(QLabel* label, const AppTheme& theme, ThemeToken token);
// A label made, painted and filled in one go.
QLabel* plainText(const std::string& text, const AppTheme& theme, ThemeToken token, int points = 12,
                  bool wraps = true);

}  // namespace roam::app
