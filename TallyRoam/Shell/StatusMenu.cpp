/*
 * Builds the menu in two steps. statusMenuState copies what the model knows into a plain state,
 * and statusMenu makes the list from that state and the translations alone, so it can be called
 * without a model.
 */
#include "RoamCore/Records/Usage/Format.hpp"
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Shell/StatusMenu.hpp"

namespace roam::app {

namespace {

StatusMenuEntry item(std::string title, StatusAction action, bool enabled = true, std::optional<bool> checked = {}) {
    StatusMenuEntry entry;
    entry.title = std::move(title);
    entry.action = action;
    entry.enabled = enabled;
    entry.checked = checked;
    return entry;
}

}  // namespace

// The update version, the package flag, today's tokens and the surfaces flag keep their defaults
// here. The caller has to fill them in before it calls statusMenu.
StatusMenuState statusMenuState(const AppModel& model) {
    StatusMenuState state;
    state.lockedOrOnboarding = model.isLocked() || model.onboarding().has_value();
    state.unread = model.digest().unreadCount;
    state.usageError = model.lastError();
    state.notchEnabled = model.notchEnabled();
    state.floatingEnabled = model.floatingEnabled();
    return state;
}

std::vector<StatusMenuEntry> statusMenu(const StatusMenuState& state, const L10n& l10n) {
    const StatusMenuEntry separator{};
    std::vector<StatusMenuEntry> entries;
    // This stands outside the lock test below, so a found update is offered while the journey is
    // locked or onboarding too, as are the open and quit entries.
    if (state.availableUpdate) {
        entries.push_back(item(l10n("menu.updateAvailable", *state.availableUpdate), StatusAction::checkForUpdates));
        entries.push_back(separator);
    }
    entries.push_back(item(l10n(state.lockedOrOnboarding ? "menu.open" : "menu.openPostOffice"), StatusAction::openMain));
    if (!state.lockedOrOnboarding) {
        // Tokens are counted in millions here: 2,500,000 tokens are passed on as 2.5, and a count
        // that is not known yet as 0.
        std::string today = l10n("menu.today", Format::km(static_cast<double>(state.todayTokens.value_or(0)) / 1'000'000));
        if (state.unread > 0)
            today += " \u00b7 " + l10n("menu.newMail", Format::grouped(state.unread));
        // A disabled entry with no action is a line of information: it can be read but not chosen.
        entries.push_back(item(today, StatusAction::none, false));
        if (state.usageError)
            entries.push_back(item(l10n("menu.usageFailed", l10n.error(state.usageError)), StatusAction::none, false));
        entries.push_back(separator);
        entries.push_back(item(l10n("menu.refresh"), StatusAction::refresh));
        entries.push_back(item(l10n("menu.notch"), StatusAction::toggleNotch, true, state.notchEnabled));
        entries.push_back(item(l10n("menu.floating"), StatusAction::toggleFloating, true, state.floatingEnabled));
        if (state.surfacesUnavailable)
            entries.push_back(item(l10n("menu.surfacesUnavailable"), StatusAction::none, false));
        entries.push_back(separator);
        entries.push_back(item(l10n("menu.settings"), StatusAction::openSettings));
        if (state.updatesFromPackages)
            entries.push_back(item(l10n("menu.updatesFromPackages"), StatusAction::none, false));
    }
    entries.push_back(item(l10n("action.quit"), StatusAction::quit));
    return entries;
}

}  // namespace roam::app
