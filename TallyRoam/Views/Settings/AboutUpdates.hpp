#pragma once

// The top of the settings page's about group: the running version, the update the last check offered
// (with its badge, red when critical), and, while an updater runs (or a snapshot shows a sample update),
// the check button and the automatic-check and beta switches. Without an updater a note says that
// updates come with the system's packages. It holds no update logic: it shows `UpdatesState` and calls
// the runtime's update actions.
//
//     card->add(new AboutUpdates(l10n, runtime.updates ? runtime.updates() : UpdatesState{}, runtime));

#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

#include <QWidget>

namespace roam::app {

class AboutUpdates final : public QWidget {
  public:
    // The runtime outlives the view.
    AboutUpdates(const L10n& l10n, const UpdatesState& state, const SettingsRuntime& runtime,
                 QWidget* parent = nullptr);
};

}  // namespace roam::app
