#pragma once

// What the X11 desktop is told about the pet's panels beyond Qt's window flags: that a panel belongs to
// every workspace and has no entry in the taskbar or the pager (Qt has no flag for either), and whether
// a compositor draws translucent windows. Outside
// X11 (offscreen, a Wayland platform) both do nothing and say no.
//
//     panel->winId();
//     DesktopWindows::showOnEveryWorkspace(panel->windowHandle());

class QWindow;

namespace roam::app::DesktopWindows {

// Before the window maps: the window manager then keeps it on every workspace, out of the taskbar and
// the pager. A mapped window is asked for the same.
void showOnEveryWorkspace(QWindow* window);
// A compositing manager owns the screen's selection, so clear pixels show the desktop behind.
bool composites();

}  // namespace roam::app::DesktopWindows
