/*
 * Keeps the beta choice, builds the appcast address from the hub's base URL, and gathers what the
 * settings show into one value. The choice is read from the defaults once, at construction, and
 * the setter writes it back. An update is on offer only while withSnapshotUpdate runs its
 * callback, so state() reports one only when called from there.
 */
#include "TallyRoam/Shell/AppUpdater.hpp"

#include <QUrl>
#include <QUrlQuery>
#include <cstdlib>

namespace roam::app {

AppUpdater::AppUpdater(bool disabled, Language language, UserDefaults& defaults, std::optional<std::string> hubBaseURL)
    : disabled_(disabled), language_(language), defaults_(defaults), baseURL_(std::move(hubBaseURL)) {
    receivesBetaUpdates_ = defaults_.boolean(betaKey).value_or(false);
}

void AppUpdater::setReceivesBetaUpdates(bool value) {
    receivesBetaUpdates_ = value;
    // A disabled wrapper takes the new value in memory only, so the stored choice stays as it was.
    if (!disabled_)
        defaults_.set(betaKey, value);
}

std::optional<std::string> AppUpdater::feedURL() const {
    if (!baseURL_)
        return std::nullopt;
    QUrl url(QString::fromStdString(*baseURL_), QUrl::StrictMode);
    // QUrl accepts a relative address such as "hub/base" as valid, so scheme and host are checked
    // separately.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    QString path = url.path();
    // "/base" and "/base/" both become "/base/v1/appcast.xml"; an empty path becomes
    // "/v1/appcast.xml".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("v1/appcast.xml"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lang"), QString::fromUtf8(rawValue(language_).data(), rawValue(language_).size()));
    url.setQuery(query);
    url.setFragment(QString());
    return url.toString(QUrl::FullyEncoded).toStdString();
}

void AppUpdater::withSnapshotUpdate(const AvailableUpdate& update, const std::function<void()>& render) {
    if (!disabled_)
        std::abort();  // a preview on a live updater would hide what it really found
    // Declared before the guard, whose destructor reads it by reference: locals are destroyed in
    // reverse order, so this copy outlives it.
    const std::optional<AvailableUpdate> remembered = availableUpdate_;
    availableUpdate_ = update;
    snapshotPreview_ = true;
    // Put back however the render ends: a preview left on would show an update nobody found.
    struct Restore {
        AppUpdater& updater;
        const std::optional<AvailableUpdate>& remembered;
        ~Restore() {
            updater.availableUpdate_ = remembered;
            updater.snapshotPreview_ = false;
        }
    } restore{*this, remembered};
    render();
}

UpdatesState AppUpdater::state() const {
    UpdatesState state;
    if (availableUpdate_)
        state.availableUpdate = UpdatesState::Available{availableUpdate_->version, availableUpdate_->critical};
    state.isAvailable = isAvailable();
    state.snapshotPreviewEnabled = snapshotPreview_;
    state.canCheckForUpdates = canCheckForUpdates();
    state.automaticallyChecksForUpdates = automaticallyChecksForUpdates();
    state.receivesBetaUpdates = receivesBetaUpdates();
    return state;
}

}  // namespace roam::app
