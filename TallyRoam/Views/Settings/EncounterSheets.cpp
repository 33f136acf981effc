// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Settings/EncounterSheets.hpp"

#include "TallyRoam/Views/Encounters/ConsentSheets.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/SettingsBlocks.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace roam::app {

namespace {

constexpr int optOutWidth = 420;  // points; the height follows the text

// `key` names the text and the button alike, so an answer can be found by its key in any language.
// The connection owns `act` and lives as long as the button; no `fill` leaves the button without
// one, as for cancel.
FramedAction* answer(const L10n& l10n, const char* key, std::optional<ThemeToken> fill,
                     std::function<void()> act) {
    auto* button = new FramedAction(l10n(key), {.horizontal = 12, .vertical = 8, .fill = fill});
    button->setObjectName(key);
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(act));
    return button;
}

}  // namespace

// The view closes nothing itself. It reports the answer, `disable(false)` to keep the records,
// `disable(true)` to delete them, or `cancel()`, and whoever made it takes the window down. The
// handlers hold their own copies of both functions.
EncounterOptOutView::EncounterOptOutView(const L10n& l10n, std::function<void(bool)> disable,
                                         std::function<void()> cancel, QWidget* parent)
    : QWidget(parent) {
    setFixedWidth(optOutWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* title =
        new PixelLabel(PixelLabel::text(l10n("encounter.optOutTitle")), {.points = 24, .wraps = true});
    title->setObjectName("encounter.optOutTitle");
    column->addWidget(title);
    column->addWidget(new PixelLabel(PixelLabel::text(l10n("encounter.optOutBody")),
                                     {.token = ThemeToken::textMuted, .wraps = true}));
    // The answers stack: the two ways to turn off first, the way back last.
    column->addWidget(
        answer(l10n, "encounter.disableKeep", ThemeToken::surfaceRaised, [disable] { disable(false); }));
    column->addWidget(
        answer(l10n, "encounter.disableDelete", ThemeToken::surfaceRaised, [disable] { disable(true); }));
    column->addWidget(answer(l10n, "encounter.cancel", std::nullopt, cancel));
    // Takes up any extra height, so the answers stay together under the text in a taller window.
    column->addStretch(1);
}

// Being a child of `owner`, this object goes away with it, and its connections to the model go
// too.
EncounterSheets::EncounterSheets(AppModel& model, EncounterControls& controls, QWidget* owner)
    : QObject(owner), model_(model), controls_(controls), owner_(owner) {
    // Both signals lead to the same function, which compares each flag with its window, so it does
    // not matter which flag changed or in what order.
    connect(&model_, &AppModel::showingEncounterConsentChanged, this, &EncounterSheets::follow);
    connect(&model_, &AppModel::showingEncounterOptOutChanged, this, &EncounterSheets::follow);
    // A flag may already be raised when this object is made; no signal would come for it, so the
    // state is read once here.
    follow();
}

// Wraps `content` in a dialog over the owner's window, shows it and returns at once, without
// waiting for an answer. `closed` runs however the dialog ends.
QDialog* EncounterSheets::open(QWidget* content, const char* name, std::function<void()> closed) {
    auto* dialog = new QDialog(owner_->window());
    dialog->setObjectName(name);
    // The dialog deletes itself after closing. The `QPointer` members then turn null, which is
    // what lets `follow()` open a fresh one the next time.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LocalizedRoot(&model_, content));
    // `finished` also comes when the window manager closes the dialog, so the flag cannot stay
    // raised behind a closed window. With `this` as context, the handler is dropped once this
    // object is gone.
    connect(dialog, &QDialog::finished, this, [closed = std::move(closed)] { closed(); });
    dialog->show();
    return dialog;
}

// Brings the windows in line with the flags. It can be entered again from within: `close()` emits
// `finished`, whose handler lowers a flag that is already down here, so nothing is opened by it.
void EncounterSheets::follow() {
    // A window whose flag was lowered elsewhere closes; a raised flag opens its window once.
    if (!model_.showingEncounterConsent() && consent_)
        consent_->close();
    if (!model_.showingEncounterOptOut() && optOut_)
        optOut_->close();
    // The pointer test keeps a repeated signal from opening a second window over the first.
    if (model_.showingEncounterConsent() && !consent_) {
        const L10n l10n = model_.viewEnvironment().l10n();
        auto* view = new EncounterConsentView(
            l10n,
            [this] {
                // The action runs first, and lowering the flag after it closes the sheet. Without
                // an action the sheet still closes.
                if (controls_.confirmConsent)
                    controls_.confirmConsent();
                model_.setShowingEncounterConsent(false);
            },
            [this] { model_.setShowingEncounterConsent(false); });
        consent_ = open(view, "encounterConsent", [this] { model_.setShowingEncounterConsent(false); });
    }
    if (model_.showingEncounterOptOut() && !optOut_) {
        auto* view = new EncounterOptOutView(
            model_.viewEnvironment().l10n(),
            [this](bool deleteRecords) {
                // False comes from the keep answer, true from the delete answer.
                if (controls_.disable)
                    controls_.disable(deleteRecords);
                model_.setShowingEncounterOptOut(false);
            },
            [this] { model_.setShowingEncounterOptOut(false); });
        // Closing the window by other means only lowers the flag, so it counts as cancel:
        // `disable` is not called.
        optOut_ = open(view, "encounterOptOut", [this] { model_.setShowingEncounterOptOut(false); });
    }
}

}  // namespace roam::app
