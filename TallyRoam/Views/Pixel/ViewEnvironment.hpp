#pragma once

// What every view reads from the window it sits in: the theme in force, the interface language and
// the pet catalog. The root of each window (`LocalizedRoot`) holds it; a view finds it by walking up
// its parents, and a view outside any root gets the defaults (no theme definition, light, English).
//
//     const ViewEnvironment& environment = environmentOf(this);
//     painter.fillRect(rect(), ThemeColors::background(environment.theme));

#include <optional>

#include "TallyRoam/Model/ViewRoot.hpp"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace roam::app {

class AppModel;

// The environment of the nearest root above `widget`, else the defaults.
const ViewEnvironment& environmentOf(const QWidget* widget);
const ViewEnvironment& defaultEnvironment();

// Sent to every view under a root when its theme (scheme or definition) changes, for views that
// take their colours when they are made; views that read the theme as they paint need nothing.
QEvent::Type themeChangeEvent();

// The root of every window and panel: shows one content widget filling it, over the theme's
// background, and hands the model's theme, language and pet catalog down to every view inside. When
// the model's appearance or language changes it repaints the window and sends every view a language
// change event, so views that measure text lay out again, and on a new theme a `themeChangeEvent`.
class LocalizedRoot final : public QWidget {
    Q_OBJECT

  public:
    LocalizedRoot(AppModel* model, QWidget* content, QWidget* parent = nullptr);
    // Without a model: a fixed environment (previews and tests).
    LocalizedRoot(ViewEnvironment environment, QWidget* content, QWidget* parent = nullptr);

    const ViewEnvironment& environment() const { return environment_; }
    QWidget* content() const { return content_; }
    // Reads the model again (also done on its appearance, scheme, language and catalog signals).
    void refresh();
    void setEnvironment(ViewEnvironment environment);
    // A panel whose content paints all it shows, and leaves the rest clear where a compositor lets the
    // desktop show through, asks for no background.
    void setPaintsBackground(bool paints) { paintsBackground_ = paints; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void install(QWidget* content);
    void tellViews(QEvent::Type type);

    QPointer<AppModel> model_;
    QWidget* content_ = nullptr;
    ViewEnvironment environment_;
    bool paintsBackground_ = true;
};

}  // namespace roam::app
