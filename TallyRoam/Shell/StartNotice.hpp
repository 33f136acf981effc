#pragma once

// What a start that cannot go on tells the user besides standard error, which a start from the desktop's
// menu never shows: a small modal window with the same words, or, where no window can open (no display,
// or a platform that draws offscreen), a desktop notification. It returns once the user has closed the
// window, or once the notification server has answered (a few seconds at most), or once a quit signal
// came.
//
//     writeError(text);
//     showStartNotice({.title = l10n("app.name"), .text = text}, options);
//     return 1;

#include <functional>
#include <string>

#include "TallyRoam/Platform/Notifier.hpp"

class QMessageBox;

namespace roam::app {

class QuitSignals;

struct StartNotice {
    std::string title;  // the application's name
    std::string text;   // a trailing line feed (the standard error's) is dropped
};

struct StartNoticeOptions {
    // Whether a window can open where the user sees it; none: the platform is neither offscreen nor minimal.
    std::function<bool()> windowsShow = {};
    // Shows the box; none: its own modal event loop, until the user closes it. Tests read the box here.
    std::function<void(QMessageBox&)> present = {};
    // Posts the notification where no window can open; none: the desktop's notification server on the
    // session bus, waited for at most a few seconds, so the notification leaves before the process ends.
    std::function<void(const DesktopNotification&)> notify = {};
};

// A quit signal that `quit` hears (a logout, `kill`) closes the window, or ends the wait, at once.
void showStartNotice(const StartNotice& notice, const StartNoticeOptions& options,
                     const QuitSignals* quit = nullptr);

}  // namespace roam::app
