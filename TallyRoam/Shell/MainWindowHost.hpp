#pragma once

// The application's one ordinary window. Made once, on first need, then only brought forward, hidden
// or shown again; closing hides it. Its content comes from a factory (the main view and its tabs), set
// inside the model's LocalizedRoot. It tells the model whether it is presented, and offers the status
// menu's actions from its context menu, so a desktop without a tray still reaches every one of them, and
// the desktop's quit shortcut (Ctrl+Q) ends the application from it.

#include <QWidget>
#include <functional>

namespace roam::app {

class AppModel;

class MainWindowHost final : public QWidget {
    Q_OBJECT

  public:
    using ContentFactory = std::function<QWidget*(AppModel& model)>;
    using MenuFiller = std::function<void(class QMenu& menu)>;

    static constexpr int defaultWidth = 940, defaultHeight = 800, minimumWidth = 760, minimumHeight = 520;

    MainWindowHost(AppModel& model, const ContentFactory& content, QWidget* parent = nullptr);

    void setMenuFiller(MenuFiller filler) { menuFiller_ = std::move(filler); }
    // How the application quits: from the window's quit shortcut, and on closing when closing quits.
    // None: Qt's own quit.
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }
    // Whether closing the window ends the application (when nothing else shows it); otherwise it hides.
    void setClosingQuits(bool quits) { closingQuits_ = quits; }
    // Shows, raises and activates the window and tells the model it is presented.
    void present();
    void retitle();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    AppModel& model_;
    void quit();
    void setPresented(bool presented);

    MenuFiller menuFiller_;
    std::function<void()> quit_;
    bool closingQuits_ = false;
};

// Until the main view lands: the pet and where it is, drawn with the pixel views.
QWidget* placeholderContent(AppModel& model);

}  // namespace roam::app
