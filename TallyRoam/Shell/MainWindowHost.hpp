#pragma once

// The application's one ordinary window. Made once, on first need, then only brought forward, hidden
// or shown again; closing hides it. Its content comes from a factory (the main view and its tabs), set
// inside the model's LocalizedRoot. It tells the model whether it is presented, and offers the status
// menu's actions from its context menu, so a desktop without a tray still reaches every one of them, and
// the desktop's quit shortcut (Ctrl+Q) ends the application from it.

#include <QMargins>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace roam::app {

class AppModel;

class MainWindowHost final : public QWidget {
    Q_OBJECT

  public:
    using ContentFactory = std::function<QWidget*(AppModel& model)>;
    using MenuFiller = std::function<void(class QMenu& menu)>;

    static constexpr int defaultWidth = 940, defaultHeight = 800, minimumWidth = 760, minimumHeight = 520;
    // What the window manager adds above and around a window before it has mapped one: a title bar and
    // thin borders, as most desktops draw them.
    static constexpr QMargins assumedFrame{4, 32, 4, 4};

    // Where the window opens on a screen's work area, its frame included: its default size brought into
    // the area (never below the minimum), centred in it, below the notch that hangs from the area's top
    // and clear of the floating card beside it where the area has room for both. The window's own frame
    // rectangle, margins included.
    struct Room {
        QRect available;                // the work area
        QMargins frame = assumedFrame;  // the window manager's
        std::vector<QRect> keepClear;   // the pet's panels: the notch, the card
    };
    static QRect placement(const Room& room);
    // Where a window left with its title bar's middle under one of the panels goes instead, so that the
    // user can still grab it there: moved the least way (down, up, left or right) that brings the middle
    // third of its title bar clear of every panel and keeps it in the work area; `frame` itself when it is
    // clear already or no such move exists.
    static QRect reachable(const Room& room, const QRect& frame);
    // How long the window rests after the last move before it is nudged: the window manager moves it step
    // by step while the user drags, and a nudge mid-drag would fight the hand.
    static constexpr int settleMilliseconds = 700;

    MainWindowHost(AppModel& model, const ContentFactory& content, QWidget* parent = nullptr);
    // A window opened before the model is built: `first` shows until `attach` gives it the model's content.
    MainWindowHost(QWidget* first, const QString& title, QWidget* parent = nullptr);

    // The model's content in place of the first; the window, where it already shows, is presented to it.
    void attach(AppModel& model, const ContentFactory& content);
    bool attached() const { return model_ != nullptr; }

    void setMenuFiller(MenuFiller filler) { menuFiller_ = std::move(filler); }
    // The pet's panels on the desktop, which the window opens clear of (none: it only fits the area).
    void setKeepClear(std::function<std::vector<QRect>()> panels) { keepClear_ = std::move(panels); }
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
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    AppModel* model_ = nullptr;
    QWidget* content_ = nullptr;
    void build(QWidget* content);
    void quit();
    void setPresented(bool presented);

    // Places the window on its first showing (every launch starts from there, as nothing is kept), with
    // the frame the window manager is assumed to draw.
    void place();
    // Nudges the shown window clear of the panels once it rests (see `reachable`).
    void keepReachable();

    class QTimer* settle_ = nullptr;

    MenuFiller menuFiller_;
    std::function<std::vector<QRect>()> keepClear_;
    bool placed_ = false;
    std::function<void()> quit_;
    bool closingQuits_ = false;
};

// Until the main view lands: the pet and where it is, drawn with the pixel views.
QWidget* placeholderContent(AppModel& model);

}  // namespace roam::app
