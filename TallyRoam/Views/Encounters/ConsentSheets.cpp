/*
 * Builds the two consent sheets, one for encounters and one for stray letters, from the same small
 * helpers for column, text, buttons and background. The constructors lay out the localized texts
 * and wire the buttons to the caller's callbacks; the sheets neither store the answer nor close
 * themselves, so both are up to the callback. The height is fixed from the wrapped text once at
 * the end of construction and again when the sheet is shown, so anything added to a column has to
 * be in place before fitHeight() runs.
 */
#include "TallyRoam/Views/Encounters/ConsentSheets.hpp"

#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {

constexpr int sheetWidth = 480;  // points; the height follows the text
constexpr int borderWidth = 2;

// The returned label has no parent yet; it gets one when the layout it is added to belongs to a
// widget.
PixelLabel* wrapping(const std::string& text, int points, ThemeToken token) {
    return new PixelLabel(PixelLabel::text(text), {.token = token, .points = points, .wraps = true});
}

// Opens a painter on the panel itself, which Qt allows only during that panel's own paint event.
// The theme is looked up at each paint, so a repaint picks up the current one.
void paintPanel(QWidget& panel, ThemeToken fill, bool bordered) {
    QPainter painter(&panel);
    const AppTheme& theme = environmentOf(&panel).theme;
    painter.fillRect(panel.rect(), ThemeColors::color(theme, fill));
    if (bordered)
        PixelBorder::paint(painter, panel.rect(), theme, ThemeColors::color(theme, ThemeToken::border),
                           borderWidth);
}

// What is registered, what is never sent and what is kept in step: on surface inside the border.
class DisclosureBox final : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override { paintPanel(*this, ThemeToken::surface, true); }
};

// The column both sheets share: 18 points apart, 24 points in from every edge, 480 wide.
QVBoxLayout* frame(QWidget* sheet) {
    // The same constant feeds the height calculation in fitHeight(). With margins of 24 on both
    // sides the texts wrap at 480 - 48 = 432.
    sheet->setFixedWidth(sheetWidth);
    auto* column = new QVBoxLayout(sheet);
    column->setSpacing(18);
    column->setContentsMargins(24, 24, 24, 24);
    return column;
}

// The way back is plain text; the way forward is the filled action, so the sheet shows which answer
// goes on.
HomeButton* answer(const std::string& label, const char* name, bool forward) {
    // The plain style sets only a text colour; the forward one replaces the whole style with fill,
    // border and padding.
    HomeButton::Style style{.text = ThemeToken::text};
    if (forward)
        style = {.text = ThemeToken::actionText,
                 .fill = ThemeToken::actionFill,
                 .border = ThemeToken::border,
                 .padding = 10,
                 .paddingAcross = 14};
    auto* button = new HomeButton(style);
    // The object name is a fixed identifier independent of the language, unlike the label.
    button->setObjectName(QString::fromLatin1(name));
    button->setLabel(label);
    return button;
}

// The height the wrapped texts need at the sheet's width.
void fitHeight(QWidget* sheet) {
    // Wrapped labels have a height that depends on their width, so the layout is asked for the
    // height at exactly the sheet's width instead of its general size hint.
    sheet->setFixedHeight(sheet->layout()->totalHeightForWidth(sheetWidth));
}

// The sheet's fonts are those of its window only once it is there: the height is worked out again over
// them as it is shown.
void refit(QWidget* sheet) {
    // The layout caches its size calculations; without dropping them the second measurement could
    // return the height found with the earlier fonts.
    sheet->layout()->invalidate();
    fitHeight(sheet);
}

// The way back first, the way forward last, both at the end of the row.
QHBoxLayout* buttonRow(QAbstractButton* back, QAbstractButton* forward) {
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    // The stretch in front takes up the free width and so pushes both buttons to the right.
    row->addStretch(1);
    row->addWidget(back, 0, Qt::AlignVCenter);
    row->addWidget(forward, 0, Qt::AlignVCenter);
    return row;
}

}  // namespace

// Both callbacks must hold a function: buttons and keys call them without a check, and calling an
// empty std::function throws.
EncounterConsentView::EncounterConsentView(const L10n& l10n, std::function<void()> onConfirm,
                                           std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), onConfirm_(std::move(onConfirm)), onCancel_(std::move(onCancel)) {
    QVBoxLayout* column = frame(this);
    column->addWidget(wrapping(l10n("encounter.consentTitle"), 24, ThemeToken::text));
    column->addWidget(wrapping(l10n("encounter.consentBody"), 12, ThemeToken::textMuted));

    auto* box = new DisclosureBox;
    box->setObjectName(QStringLiteral("disclosures"));
    auto* disclosures = new QVBoxLayout(box);
    disclosures->setSpacing(12);
    disclosures->setContentsMargins(14, 14, 14, 14);
    // Three texts share one entry and one label, each starting on its own line.
    const std::string registered = l10n("encounter.registeredValue") + "\n" +
                                   l10n("encounter.registeredCouriers") + "\n" +
                                   l10n("transitEncounter.disclosure");
    const std::pair<std::string, std::string> entries[] = {
        {l10n("encounter.registeredLabel"), registered},
        {l10n("encounter.notSentLabel"), l10n("encounter.notSentValue")},
        {l10n("encounter.syncedLabel"), l10n("encounter.syncedValue")},
    };
    // Each label sits 4 above its value while the entries are 12 apart, so a pair reads as one
    // unit. Inside the box the texts have 432 - 2 * 14 = 404 to wrap in.
    for (const auto& [label, value] : entries) {
        auto* disclosure = new QVBoxLayout;
        disclosure->setSpacing(4);
        disclosure->addWidget(wrapping(label, 12, ThemeToken::text));
        disclosure->addWidget(wrapping(value, 12, ThemeToken::textMuted));
        disclosures->addLayout(disclosure);
    }
    column->addWidget(box);
    column->addWidget(wrapping(l10n("encounter.canDelete"), 12, ThemeToken::textMuted));

    HomeButton* cancel = answer(l10n("encounter.cancel"), "encounter.cancel", false);
    HomeButton* confirm = answer(l10n("encounter.confirm"), "encounter.confirmConsent", true);
    // Passing this as the context ties the connection to the sheet, so it ends when the sheet is
    // destroyed.
    connect(cancel, &QAbstractButton::clicked, this, [this] { onCancel_(); });
    connect(confirm, &QAbstractButton::clicked, this, [this] { onConfirm_(); });
    column->addLayout(buttonRow(cancel, confirm));
    fitHeight(this);
}

// Return (main keys) and Enter (keypad) confirm like the forward button, and Escape cancels like
// the way back. Other keys go on to QWidget, which leaves them unhandled so that a parent can
// still receive them.
void EncounterConsentView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        onConfirm_();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        onCancel_();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EncounterConsentView::showEvent(QShowEvent* event) {
    // The new height is set before the base class handles the event.
    refit(this);
    QWidget::showEvent(event);
}

void EncounterConsentView::paintEvent(QPaintEvent*) {
    paintPanel(*this, ThemeToken::surfaceRaised, false);
}

// One callback serves both answers, true for joining and false for declining. Each connection
// holds its own copy, so the sheet needs no member for it and the caller's function object may go
// away.
StrayLetterConsentView::StrayLetterConsentView(const L10n& l10n, std::function<void(bool)> onChoice,
                                               QWidget* parent)
    : QWidget(parent) {
    QVBoxLayout* column = frame(this);
    PixelLabel* title = wrapping(l10n("stray.consentTitle"), 24, ThemeToken::text);
    title->setAccessibleName(QString::fromStdString(l10n("stray.consentTitle")));
    column->addWidget(title);
    column->addWidget(wrapping(l10n("stray.consentBody"), 12, ThemeToken::textMuted));
    column->addWidget(wrapping(l10n("stray.consentSettings"), 12, ThemeToken::textMuted));
    HomeButton* decline = answer(l10n("stray.consentDecline"), "stray.consentDecline", false);
    HomeButton* join = answer(l10n("stray.consentJoin"), "stray.consentJoin", true);
    connect(decline, &QAbstractButton::clicked, this, [onChoice] { onChoice(false); });
    connect(join, &QAbstractButton::clicked, this, [onChoice] { onChoice(true); });
    column->addLayout(buttonRow(decline, join));
    // Comes last because the height depends on all the texts and the button row above.
    fitHeight(this);
}

void StrayLetterConsentView::showEvent(QShowEvent* event) {
    refit(this);
    QWidget::showEvent(event);
}

void StrayLetterConsentView::paintEvent(QPaintEvent*) {
    paintPanel(*this, ThemeToken::surfaceRaised, false);
}

}  // namespace roam::app
