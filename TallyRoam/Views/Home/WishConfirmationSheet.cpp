/*
 * Covers its host with a shade and shows the question about an unsaved wish on it while the wish
 * editor is confirming. Leaving the page with the wish field or closing the window asks the editor
 * to confirm; its signal opens the card here, the card's choice goes back to the editor, and the
 * next signal closes the sheet. The confirming state is the editor's own, and the sheet follows
 * it.
 */
#include "TallyRoam/Views/Home/WishConfirmationSheet.hpp"

#include "TallyRoam/Flows/Wishes/WishEditor.hpp"
#include "TallyRoam/Views/Home/WishConfirmationCard.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QTimer>

namespace roam::app {

WishConfirmationSheet::WishConfirmationSheet(AppModel& model, QWidget* host)
    : QWidget(host), model_(model), editor_(WishEditor::of(model)) {
    setObjectName(QStringLiteral("wishConfirmationSheet"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    hide();
    // The host must not be null: its events drive the sheet's size and tell it which window to
    // watch.
    host->installEventFilter(this);
    connect(&editor_, &WishEditor::confirmingChanged, this, &WishConfirmationSheet::followEditor);
    for (const auto signal : {&AppModel::tabChanged, &AppModel::homePageChanged,
                              &AppModel::showingSettingsChanged, &AppModel::showingAccountsChanged,
                              &AppModel::ritualLetterIDChanged, &AppModel::displayedPetMomentChanged})
        connect(&model_, signal, this, &WishConfirmationSheet::followPage);
    showedWishEditor_ = showsWishEditor();
    // Called directly because an editor that is already confirming sends no signal for it.
    followEditor();
}

bool WishConfirmationSheet::showsWishEditor() const {
    return model_.tab() == MainTab::home && model_.homePage() == HomePage::room &&
           !model_.showingSettings() && !model_.showingAccounts() && !model_.ritualLetterID() &&
           !model_.displayedPetMoment();
}

void WishConfirmationSheet::followPage() {
    const bool shows = showsWishEditor();
    // Several signals can report one move; only the step from shown to not shown asks.
    if (showedWishEditor_ == shows)
        return;
    showedWishEditor_ = shows;
    if (!shows)
        editor_.confirmIfChanged();  // leaving the room keeps the draft only if the user says so
}

void WishConfirmationSheet::followEditor() {
    if (editor_.confirming()) {
        if (card_)
            return;
        card_ = WishConfirmationCard::forEditor(editor_);
        static_cast<QGridLayout*>(layout())->addWidget(card_, 0, 0, Qt::AlignCenter);
        setGeometry(parentWidget()->rect());
        show();
        raise();
        // Makes Return and Escape work at once.
        card_->setFocus();
        return;
    }
    if (!card_)
        return;
    // The choice came from one of the card's own buttons: the card goes once that click is over, and
    // the choice is carried out after the sheet has closed.
    hide();
    card_->deleteLater();
    // Cleared now, not when the deletion runs, so a question asked in between gets a new card
    // instead of stopping at the check above.
    card_.clear();
    QTimer::singleShot(0, &editor_, [editor = QPointer<WishEditor>(&editor_)] {
        if (editor)
            editor->finishConfirmation();
    });
}

// Moves the close filter along when the host ends up in another window. A host that is still its
// own window is left alone.
void WishConfirmationSheet::watchWindow() {
    QWidget* window = parentWidget()->window();
    if (window == window_ || window == parentWidget())
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    window_->installEventFilter(this);
}

bool WishConfirmationSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
            watchWindow();
    } else if (watched == window_ && event->type() == QEvent::Close) {
        // An unsaved wish asks first; the window closes after a save or a discard.
        if (editor_.confirmIfChanged([window = window_] {
                if (window)
                    window->close();
            })) {
            // True means the question is open: the event is refused and kept from the window, and
            // the callback closes it later with a new close event.
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WishConfirmationSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor shade = ThemeColors::background(environmentOf(this).theme);
    // Three quarters opaque, so the page stays faintly visible.
    shade.setAlphaF(0.75F);
    painter.fillRect(rect(), shade);
}

}  // namespace roam::app
