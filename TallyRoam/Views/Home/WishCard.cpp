// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Home/WishCard.hpp"

#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Support/Text.hpp"
#include "TallyRoam/Flows/Wishes/WishEditor.hpp"
#include "TallyRoam/Views/Home/WishUnderstanding.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace roam::app {

// The draft lives in the model's wish editor, not in the field: typing writes to the editor and
// refresh copies the result back. Without a model there is no editor either; the card is still
// built, and the methods below check for both.
WishCard::WishCard(AppModel* model, QWidget* parent)
    : HomeCard(parent), model_(model), editor_(model ? &WishEditor::of(*model) : nullptr) {
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new PixelLabel(PixelLabel::key("wish.title")));
    header->addStretch(1);
    header->addWidget(new PixelLabel(PixelLabel::key("wish.optional"), {.token = ThemeToken::textMuted}));
    column()->addLayout(header);

    field_ = new QLineEdit;
    field_->setFont(PixelFont::font(12));
    field_->setFrame(false);
    field_->setTextMargins(10, 10, 10, 10);
    // QLineEdit has no signals for Escape or for gaining focus, so the card watches the field's
    // events for them.
    field_->installEventFilter(this);
    add(field_);
    // textEdited, unlike textChanged, is not sent for setText, so the text that refresh writes
    // does not come back as typing and start a draft.
    connect(field_, &QLineEdit::textEdited, this, &WishCard::typed);
    connect(field_, &QLineEdit::returnPressed, this, &WishCard::submit);

    actions_ = new QWidget;
    auto* row = new QHBoxLayout(actions_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    count_ = new PixelLabel(PixelLabel::text(""), {.token = ThemeToken::textMuted});
    saving_ = new PixelLabel(PixelLabel::key("wish.saving"), {.token = ThemeToken::textMuted});
    discard_ = new HomeButton(
        {.text = ThemeToken::text, .fill = ThemeToken::surface, .border = ThemeToken::border, .padding = 6});
    save_ = new HomeButton({.text = ThemeToken::actionText,
                            .fill = ThemeToken::actionFill,
                            .border = ThemeToken::border,
                            .padding = 6});
    row->addWidget(count_);
    row->addStretch(1);
    row->addWidget(saving_);
    row->addWidget(discard_);
    row->addWidget(save_);
    add(actions_);
    connect(discard_, &QAbstractButton::clicked, this, &WishCard::discard);
    connect(save_, &QAbstractButton::clicked, this, &WishCard::submit);

    answer_ = new PixelLabel(PixelLabel::text(""), {.wraps = true});
    add(answer_);
    understood_ = new PixelLabel(PixelLabel::text(""), {.token = ThemeToken::textMuted, .wraps = true});
    add(understood_);
    add(new PixelLabel(PixelLabel::key("wish.hint"), {.token = ThemeToken::textMuted, .wraps = true}));
    add(new PixelLabel(PixelLabel::key("wish.privacy"), {.token = ThemeToken::textMuted, .wraps = true}));

    if (model_) {
        for (auto signal : {&AppModel::careChanged, &AppModel::isSavingWishChanged, &AppModel::wishReplyChanged,
                            &AppModel::catalogChanged, &AppModel::stateChanged, &AppModel::nowChanged})
            connect(model_, signal, this, &WishCard::refresh);
        connect(editor_, &WishEditor::draftChanged, this, &WishCard::refresh);
        connect(editor_, &WishEditor::focusRequestChanged, this, &WishCard::takeFocus);
    }
    refresh();
}

WishCard::~WishCard() = default;

std::string WishCard::shownText() const {
    // The test is whether a draft exists, not whether it has text: an empty draft still wins, so a
    // field the user has cleared does not fill up again with the saved wish.
    if (editor_ && editor_->draft())
        return *editor_->draft();
    if (model_ && model_->care() && model_->care()->wish)
        return *model_->care()->wish;
    return {};
}

bool WishCard::hasUnsavedChanges() const {
    return editor_ && editor_->hasUnsavedChanges();
}

void WishCard::typed(const QString& text) {
    if (!editor_)
        return;
    // The first keystroke starts a draft from what the field showed.
    editor_->setDraft(WishEditor::fieldText(text.toStdString()));
    refresh();
}

// Reached from the save button and from Return in the field. Focus is given up first because it
// alone would keep the action row visible after the wish is saved.
void WishCard::submit() {
    if (!editor_)
        return;
    field_->clearFocus();
    // The result may arrive after the card is gone, so the callback holds a QPointer and then does
    // nothing. It refreshes before emitting, so whoever listens to saved finds the card up to
    // date.
    editor_->submit([self = QPointer<WishCard>(this)](bool ok) {
        if (self) {
            self->refresh();
            emit self->saved(ok);
        }
    });
    refresh();
}

// Reached from the button and from Escape. Once the editor has no draft, shownText falls back to
// the saved wish and refresh puts that in the field.
void WishCard::discard() {
    if (editor_)
        editor_->discard();
    field_->clearFocus();
    refresh();
}

void WishCard::takeFocus() {
    if (isVisible()) {
        field_->setFocus(Qt::OtherFocusReason);
        refresh();
    } else {
        // Only remembered while the card is hidden; showEvent carries it out.
        focusPending_ = true;
    }
}

bool WishCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            discard();
            // Returning true ends the key here, so neither the field nor a widget around the card
            // acts on the same Escape.
            return true;
        }
        // The action row is also shown for focus alone, so both changes have to redraw it.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            refresh();
    }
    return HomeCard::eventFilter(watched, event);
}

void WishCard::showEvent(QShowEvent* event) {
    HomeCard::showEvent(event);
    // A request made while the card was away, or one left from before it was made again.
    const bool earlier = !shownOnce_ && editor_ && editor_->focusRequest() >= 1 && editor_->draft();
    shownOnce_ = true;
    // The exchange reads and clears the flag in one step, so one request gives focus once. It
    // stands left of the || so that the flag is cleared even when `earlier` is true.
    if (std::exchange(focusPending_, false) || earlier)
        field_->setFocus(Qt::OtherFocusReason);
    refresh();  // the window's language and theme are known once shown
}

void WishCard::changeEvent(QEvent* event) {
    HomeCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

bool WishCard::event(QEvent* event) {
    // The field takes its colours into its palette: a new theme alone (the desktop turning light, say)
    // must hand it the new ones.
    if (event->type() == themeChangeEvent())
        refresh();
    return HomeCard::event(event);
}

// Works out every visible part again from the editor and the model, so callers need not say what
// changed.
void WishCard::refresh() {
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    field_->setPlaceholderText(QString::fromStdString(l10n("wish.placeholder")));
    field_->setAccessibleName(QString::fromStdString(l10n("wish.title")));
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base, ThemeColors::color(environment.theme, ThemeToken::background));
    palette.setColor(QPalette::Text, ThemeColors::color(environment.theme, ThemeToken::text));
    palette.setColor(QPalette::PlaceholderText, ThemeColors::color(environment.theme, ThemeToken::textMuted));
    field_->setPalette(palette);
    field_->setAutoFillBackground(true);

    const std::string shown = shownText();
    const QString shownQ = QString::fromStdString(shown);
    // setText moves the cursor to the end and drops the selection and undo history, so it must not
    // run on every clock tick. The old cursor is kept within the new text: position 9 in a text
    // cut to 6 becomes 6.
    if (field_->text() != shownQ) {
        const int cursor = field_->cursorPosition();
        field_->setText(shownQ);
        field_->setCursorPosition(std::min(cursor, static_cast<int>(shownQ.size())));
    }

    const bool saving = model_ && model_->isSavingWish();
    const bool unsaved = hasUnsavedChanges();
    field_->setEnabled(!saving);
    // With focus alone the row holds just the count, as both buttons also need an unsaved change;
    // while saving, the saving label takes their place.
    actions_->setVisible(saving || unsaved || field_->hasFocus());
    // Counts graphemes, not the string's size, which is in bytes: in UTF-8 a single "é" can take
    // 2.
    count_->setContent(PixelLabel::text(l10n("wish.count", static_cast<std::int64_t>(text::graphemeCount(shown)),
                                             static_cast<std::int64_t>(WishEngine::characterLimit))));
    saving_->setVisible(saving);
    discard_->setVisible(!saving && unsaved);
    save_->setVisible(!saving && unsaved);
    discard_->setLabel(l10n("wish.discard"));
    save_->setLabel(l10n("wish.save"));

    std::string answer;
    std::string understood;
    // The model's own record, read in place: a long life's record is costly to copy on every tick.
    static const std::optional<CareState> none;
    // Both sides of the choice are lvalues of one type, so the reference binds to the record
    // itself; a temporary in place of `none` would force a copy.
    const std::optional<CareState>& care = model_ ? model_->care() : none;
    const CityCatalog* catalog = model_ && model_->catalog() ? &*model_->catalog() : nullptr;
    // A wish that came true replaces both texts: the answer names the city and `understood` stays
    // empty, which hides its label. Naming the city takes the catalog, so without one the branch
    // below is used.
    if (care && care->wish && care->wishResolution && care->wishResolution->fulfilledCityId && catalog) {
        answer = l10n("wish.fulfilled", l10n.cityName(catalog->city(*care->wishResolution->fulfilledCityId)));
    } else if (care) {
        // `care` has a value only if it came from the model, so model_ needs no check in this
        // branch.
        if (care->wish && model_->wishReply() && model_->state() && care->wishResolution)
            answer = wishReplyLine(*model_->wishReply(), model_->state()->seed, care->wishResolution->parsedAt, l10n);
        understood = WishUnderstanding::summary(*care, model_->state(), model_->now(), catalog, l10n).value_or("");
    }
    answer_->setContent(PixelLabel::text(answer));
    answer_->setVisible(!answer.empty());
    understood_->setContent(PixelLabel::text(understood));
    understood_->setVisible(!understood.empty());
}

}  // namespace roam::app
