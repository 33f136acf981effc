#pragma once

// Opens a widget's "pikkapak://" link. Where the desktop has a handler for such links (the installed
// package registers the application as one), the desktop's link opener takes it. Where none is
// registered (a build run from its folder, a copy unpacked by hand), asking the desktop would only make
// it try every browser and give up: the application installed or built beside this program is started
// with the link instead, as the handler would start it, and a running copy takes the link from it.
//
//     LinkOpener::open("pikkapak://post-office", this);

#include <filesystem>
#include <optional>
#include <string>

class QObject;

namespace roam::widget::LinkOpener {

// The application's program beside the widget's in `folder`: "tallyroam" in the same folder (the
// installed layout, both in one bin folder), else "../TallyRoam/tallyroam" (the build tree's); none when
// neither is an executable file.
std::optional<std::filesystem::path> applicationBeside(const std::filesystem::path& folder);

// Asks the desktop which program handles "pikkapak" links (xdg-mime, run with its arguments, no shell)
// and opens `url` accordingly; the answer comes back on `owner`'s thread, so a click never waits.
void open(const std::string& url, QObject* owner);

}  // namespace roam::widget::LinkOpener
