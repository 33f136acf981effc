// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/UpdateBadgeIcon.hpp"
#include "TallyRoam/Views/Settings/AboutUpdates.hpp"
#include "TallyRoam/Views/Settings/SettingsBlocks.hpp"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// The offered update: its badge and its text, plain-styled; a click asks for the check.
class UpdateOffer final : public QAbstractButton {
  public:
    // The badge and the label are ordinary children in the button's own layout; they make up all
    // that is seen, since the button itself draws nothing.
    UpdateOffer(bool critical, const std::string& text) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new UpdateBadgeIcon(critical), 0, Qt::AlignVCenter);
        row->addWidget(new PixelLabel(PixelLabel::text(text), {.token = ThemeToken::text}), 0,
                       Qt::AlignVCenter);
        setCursor(Qt::PointingHandCursor);
        // Fixed both ways, so the offer keeps the size of its badge and text, and the spare width
        // of the row goes to the version label.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

  protected:
    // `QAbstractButton` leaves this pure virtual, so the class could not be created without it.
    // The body is empty because the child widgets paint themselves.
    void paintEvent(QPaintEvent*) override {}
};

// Shared by the offer and the check button. An unset action makes the click do nothing.
void runCheck(const SettingsRuntime& runtime) {
    if (runtime.checkForUpdates)
        runtime.checkForUpdates();
}

// `key` serves both as the switch's text key and as its object name. `write` is copied into the
// connection, so the caller's function need not outlive this call; an unset one is skipped at the
// click.
PixelToggle* toggle(const char* key, bool on, const std::function<void(bool)>& write) {
    auto* shown = new PixelToggle(key);
    shown->setObjectName(key);
    // Setting the first state in code emits no `clicked`, so building the page writes nothing
    // back.
    shown->setChecked(on);
    // `clicked`, not `toggled`: the updater keeps the value and the page follows it.
    QObject::connect(shown, &QAbstractButton::clicked, shown, [write](bool value) {
        if (write)
            write(value);
    });
    return shown;
}

}  // namespace

// `state` is read only while the view is built and is not kept: a later change needs a new view.
// `runtime` is kept by reference in the click handlers.
AboutUpdates::AboutUpdates(const L10n& l10n, const UpdatesState& state, const SettingsRuntime& runtime,
                           QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    auto* version = new PixelLabel(PixelLabel::text(l10n("settings.version", AppModel::appVersion())),
                                   {.token = ThemeToken::text, .wraps = true});
    version->setObjectName("version");
    line->addWidget(version, 1);
    // Independent of the branch below: an offered update shows its badge even when the packages
    // note stands under it.
    if (state.availableUpdate) {
        line->addSpacing(12);
        // The one critical flag picks both the badge and the wording, so the two agree.
        auto* offer = new UpdateOffer(
            state.availableUpdate->critical,
            l10n(state.availableUpdate->critical ? "update.availableCritical" : "update.available",
                 state.availableUpdate->version));
        offer->setObjectName("update.available");
        // The action is looked up in `runtime` at the click, not copied here.
        QObject::connect(offer, &QAbstractButton::clicked, offer, [&runtime] { runCheck(runtime); });
        line->addWidget(offer, 0, Qt::AlignVCenter);
    }
    column->addLayout(line);

    if (state.isAvailable || state.snapshotPreviewEnabled) {
        auto* check = new FramedAction(l10n("update.check"));
        check->setObjectName("update.check");
        // Only the button follows this flag; the two switches below stay usable while a check is
        // not possible.
        check->setEnabled(state.canCheckForUpdates);
        QObject::connect(check, &QAbstractButton::clicked, check, [&runtime] { runCheck(runtime); });
        column->addWidget(check, 0, Qt::AlignLeft);
        column->addWidget(
            toggle("update.auto", state.automaticallyChecksForUpdates, runtime.setAutomaticChecks), 0,
            Qt::AlignLeft);
        column->addWidget(toggle("update.beta", state.receivesBetaUpdates, runtime.setBetaUpdates), 0,
                          Qt::AlignLeft);
    } else {
        auto* note = new PixelLabel(PixelLabel::text(l10n("menu.updatesFromPackages")),
                                    {.token = ThemeToken::textMuted, .wraps = true});
        note->setObjectName("updatesFromPackages");
        column->addWidget(note);
    }
}

}  // namespace roam::app
