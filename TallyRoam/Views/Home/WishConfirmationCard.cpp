// The core's headers (through the editor) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Home/WishConfirmationCard.hpp"

#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {
constexpr int panelWidth = 340;
constexpr int panelPadding = 20;
constexpr int buttonHeight = 38;
}  // namespace

WishConfirmationCard::WishConfirmationCard(bool clearing, QWidget* parent) : QWidget(parent) {
    // Lets the card itself hold the keyboard focus, so that keyPressEvent works before a button
    // has been chosen.
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    // With the fixed panel of 340 and 12 on each side, the card asks for a width of 364.
    outer->setContentsMargins(12, 12, 12, 12);
    panel_ = new HomeCard;
    panel_->setFixedWidth(panelWidth);
    panel_->column()->setContentsMargins(panelPadding, panelPadding, panelPadding, panelPadding);
    panel_->column()->setSpacing(18);
    // The alignment keeps the panel at its own size in the corner when the card is given more
    // room.
    outer->addWidget(panel_, 0, Qt::AlignLeft | Qt::AlignTop);

    auto* title = new PixelLabel(PixelLabel::key("wish.confirmSave"), {.points = 22, .wraps = true});
    title->setAccessibleDescription(QStringLiteral("heading"));
    panel_->add(title);
    if (clearing) {
        // Made only when saving would clear the wish; otherwise message_ stays null, and callers
        // of message() must check for that.
        message_ = new PixelLabel(PixelLabel::key("wish.confirmSaveMessage"),
                                  {.token = ThemeToken::textMuted, .wraps = true});
        panel_->add(message_);
    }
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    save_ = action("wish.save", true);
    discard_ = action("wish.discard", false);
    keepEditing_ = action("wish.keepEditing", false);
    for (HomeButton* button : {save_, discard_, keepEditing_})
        buttons->addWidget(button);
    panel_->column()->addLayout(buttons);

    // The buttons are tied straight to the card's signals, and the card does not close itself: its
    // owner has to react to the choice.
    connect(save_, &QAbstractButton::clicked, this, &WishConfirmationCard::saveChosen);
    connect(discard_, &QAbstractButton::clicked, this, &WishConfirmationCard::discardChosen);
    connect(keepEditing_, &QAbstractButton::clicked, this, &WishConfirmationCard::keepEditingChosen);
}

// `clearing` is read once, so the card keeps the wording that fitted when it was made. The editor
// is the context of each connection, so the lambdas are cut off when it is destroyed and their
// reference is not used afterwards. Without a parent the new card belongs to the caller until a
// layout or widget takes it.
WishConfirmationCard* WishConfirmationCard::forEditor(WishEditor& editor, QWidget* parent) {
    using Action = WishEditor::ConfirmationAction;
    auto* card = new WishConfirmationCard(editor.clearing(), parent);
    connect(card, &WishConfirmationCard::saveChosen, &editor,
            [&editor] { editor.dismissConfirmation(Action::save); });
    connect(card, &WishConfirmationCard::discardChosen, &editor,
            [&editor] { editor.dismissConfirmation(Action::discard); });
    connect(card, &WishConfirmationCard::keepEditingChosen, &editor,
            [&editor] { editor.dismissConfirmation(Action::keepEditing); });
    return card;
}

QWidget* WishConfirmationCard::panel() const {
    return panel_;
}

HomeButton* WishConfirmationCard::action(const char* key, bool primary) {
    auto* button = new HomeButton(primary ? HomeButton::Style{.text = ThemeToken::actionText,
                                                              .fill = ThemeToken::actionFill,
                                                              .border = ThemeToken::border,
                                                              .padding = 12,
                                                              .stretches = true}
                                          : HomeButton::Style{.text = ThemeToken::text,
                                                              .fill = ThemeToken::surface,
                                                              .border = ThemeToken::border,
                                                              .padding = 12,
                                                              .stretches = true});
    // The key is stored on the button so that refresh can look the text up again in another
    // language. The button has no label until then.
    button->setProperty("labelKey", QString::fromLatin1(key));
    button->setMinimumHeight(buttonHeight);
    return button;
}

void WishConfirmationCard::refresh() {
    const L10n l10n = environmentOf(this).l10n();
    // Just the buttons need this; the title and the message were given their keys when they were
    // made.
    for (HomeButton* button : {save_, discard_, keepEditing_})
        button->setLabel(l10n(button->property("labelKey").toString().toStdString()));
}

void WishConfirmationCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();  // the window's language is known once shown
}

void WishConfirmationCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

// Return and Escape send the same signals as the buttons, so both ways of answering take one path.
// Qt also passes on keys that a focused child leaves unhandled, so they arrive here too.
void WishConfirmationCard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit saveChosen();
            break;
        case Qt::Key_Escape:
            emit keepEditingChosen();
            break;
        default:
            // The base class ignores the event, which lets other keys travel on to the parent.
            QWidget::keyPressEvent(event);
    }
}

// Fills the whole card, so the margin around the panel is a solid band and what lies behind the
// card does not show through.
void WishConfirmationCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::color(environmentOf(this).theme, ThemeToken::background));
}

}  // namespace roam::app
