#pragma once

// The settings page of the main window: one column of framed groups through which the user changes
// every preference the model keeps, exports, imports and opens the saves and reads what version runs.
// Every switch and picker writes through the model's setter at once (no apply step); the page is made
// again from the model whenever something it shows changes.
//
//     auto* page = new SettingsView(model);           // the process's settings runtime
//     auto* page = new SettingsView(model, runtime);  // tests: their own login item and file chooser

#include <array>
#include <optional>
#include <string>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Cities/CitySearchList.hpp"
#include "TallyRoam/Views/Map/PixelMapView.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

#include <QPointer>
#include <QWidget>

namespace roam::app {

class EncounterSheets;
class LocalMetricsPanel;

class SettingsView final : public QWidget {
  public:
    static constexpr int widest = 580;

    SettingsView(AppModel& model, SettingsRuntime& runtime, QWidget* parent = nullptr);

    // The label of an appearance value: its key's text, or a theme's name in the page's language, or
    // the id itself when no loaded theme has that name.
    static std::string appearanceName(const AppModel& model, const AppearancePreference& value, const L10n& l10n);
    // "Rides collected" for the metrics panel: the ride book's entries against those entries plus the
    // catalogue's vehicles not yet in it; none without a journey, a catalogue or anything to collect.
    static std::optional<std::string> rideProgress(const AppModel& model, const L10n& l10n);
    // One credit of the acknowledgements: its label, and the licence or terms page it opens (none when
    // no address is known; the label is then shown as plain text).
    struct Credit {
        std::string label;
        std::optional<std::string> address;
        bool operator==(const Credit&) const = default;
    };
    // What the application is built from and reads, in the order shown.
    static std::vector<Credit> credits(const L10n& l10n);
    EncounterSheets* sheets() const { return sheets_; }
    CitySearchList* homeList() const { return homeList_; }

  protected:
    void changeEvent(QEvent* event) override;
    // The home map takes the window's theme once the page is under it, and again when it changes.
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void rebuildSoon();
    void rebuild();
    QWidget* languageGroup(const L10n& l10n);
    QWidget* appearanceGroup(const L10n& l10n);
    QWidget* displayGroup(const L10n& l10n);
    QWidget* notificationsGroup(const L10n& l10n);
    QWidget* privacyGroup(const L10n& l10n);
    // Only on the journey's first day, never while the saves are locked: the home city may still move.
    bool showsHome() const;
    QWidget* homeGroup(const L10n& l10n);
    void showHomeCity();
    void followHome();
    QWidget* dataGroup(const L10n& l10n);
    QWidget* aboutGroup(const L10n& l10n);
    bool encountersAvailable() const;
    bool strayLettersParticipating() const;
    bool strayLettersLeaving() const;
    // The encounter rows show while encounters are offered, or while the user is still in (or on the
    // way out of) the stray letters, so the switch that ends it stays reachable.
    bool showsEncounters() const;

    AppModel& model_;
    SettingsRuntime& runtime_;
    QPointer<QWidget> content_;
    QPointer<LocalMetricsPanel> metrics_;
    EncounterSheets* sheets_ = nullptr;
    bool rebuildPending_ = false;
    std::array<bool, 3> shownHubFlags_{};  // the hub's flags the page was last built for
    QPointer<PixelMapView> homeMap_;
    QPointer<CitySearchList> homeList_;
    std::string homeSearch_;  // the home list's search text, kept while the page lives
    bool homeShown_ = false;
};

}  // namespace roam::app
