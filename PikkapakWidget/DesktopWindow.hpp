#pragma once

// What the desktop needs told about a widget window that Qt's window flags do not say: shown on every
// workspace, kept below the other windows and out of the taskbar and the window switcher. X11 only (the
// program runs on XWayland in a Wayland session); elsewhere nothing happens.

#include <string>

class QWidget;

namespace roam::widget {

// Once the window is shown.
void keepOnDesktop(QWidget& window);

// Claims the one widget of this name (its kind, size and desktop) for this user, for the life of the
// process, with an abstract socket (no file anywhere); false when another copy holds it.
bool claimInstance(const std::string& name);

}  // namespace roam::widget
