#pragma once

// What the views' tests share: themes of the shipped content, a view rendered into an image inside a
// root of a chosen environment, reading its pixels, and checking that its texts fit.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QFont>
#include <QImage>
#include <QWidget>

namespace roam::app::testsupport {

AppTheme shippedTheme(ThemeScheme scheme);
ViewEnvironment environment(ThemeScheme scheme, Language language = Language::en);
// Shows `view` inside a root of `environment` at `size` (offscreen) and grabs it at one pixel a point.
// The root takes the view.
QImage render(QWidget* view, QSize size, const ViewEnvironment& environment);
QColor pixel(const QImage& image, int x, int y);
// The texts on show under `root` that their boxes cut, each described: a pixel label, a paper text or
// a label of plain text, measured in the font it is drawn in, whose one line is wider than its box or
// whose wrapped lines are taller than it, or a pixel label past the root's right edge.
std::vector<std::string> cutTexts(QWidget& root);
// Shows `view` at `size` and expects no text on show to be cut (`cutTexts`); with TALLYROAM_VIEW_PICTURES set
// to a folder the picture is kept there as "<name>.png", to be looked at. `prepare`, when given, runs once
// the view is on show (to open what folds away, say) and before anything is measured.
void expectTextsFit(QWidget* view, QSize size, const ViewEnvironment& environment, const std::string& name,
                    const std::function<void(QWidget& root)>& prepare = {});
QColor token(const ViewEnvironment& environment, ThemeToken token);
// The plain-text labels and paper texts on show under `root` drawn in another family than the pixel
// font, or in a weight it does not have (which the platform makes up or takes from another family),
// each as `inTheSystemFont` words it when the family is the system font's, or with its family named.
std::vector<std::string> textsOutsideThePixelFont(QWidget& root);
std::string inTheSystemFont(const std::string& text, int points, QFont::Weight weight = QFont::Normal);
// Every text that `view`, shown inside a root of `environment` at `size`, paints (through any painter
// path: labels, layouts, drawText) in another family than the pixel font or in a weight it lacks, each
// with its family and weight. The root takes the view.
std::vector<std::string> paintedOutsideThePixelFont(QWidget* view, QSize size,
                                                    const ViewEnvironment& environment);

// Counts the paints a widget (and, when asked, its children of now) receives: a view that rests
// receives none.
class PaintCounter final : public QObject {
  public:
    explicit PaintCounter(QWidget* watched, bool children = false);
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace roam::app::testsupport
