#pragma once

// The desktop's switches of workspace, as a signal the application can follow without knowing where it
// comes from. On X11 the window manager names the workspace in view on the root window
// ("_NET_CURRENT_DESKTOP"), and `X11WorkspaceEvents` hears each change of it; tests emit the signal
// from the base class directly. Elsewhere nothing comes.
//
//     X11WorkspaceEvents workspaces;
//     connect(&workspaces, &WorkspaceEvents::workspaceChanged, &notch, [&] { notch.collapse(); });

#include <cstdint>
#include <optional>

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace roam::app {

class WorkspaceEvents : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

  signals:
    void workspaceChanged();
};

class X11WorkspaceEvents final : public WorkspaceEvents, public QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    // Asks the display for the root window's property changes, keeping what Qt itself asked for.
    explicit X11WorkspaceEvents(QObject* parent = nullptr);
    ~X11WorkspaceEvents() override;

    // Whether the display can tell: an X11 display whose window manager names its workspaces.
    bool follows() const { return currentDesktop_ != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    // The workspace the root window names now; none when it names none.
    std::optional<std::uint32_t> readCurrent() const;

    std::uint32_t root_ = 0;
    std::uint32_t currentDesktop_ = 0;  // the atom; 0 when there is no X11 display
    std::optional<std::uint32_t> current_;
};

}  // namespace roam::app
