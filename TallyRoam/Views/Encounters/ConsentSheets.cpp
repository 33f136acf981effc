#include "TallyRoam/Views/Encounters/ConsentSheets.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// The application's pixel font; the default font stands in until it is registered.
constexpr const char* pixelFontFamily = "Fusion Pixel 12px Proportional zh_hans";
constexpr int sheetWidth = 480;  // points; the height follows the text

QString colorOf(const AppTheme& theme, ThemeToken token, std::uint32_t fallback) {
    const std::uint32_t rgb = theme.definition ? theme.definition->color(token) : fallback;
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QFont pixelFont(int points) {
    QFont font(QString::fromLatin1(pixelFontFamily));
    font.setPointSize(points);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QLabel* wrapping(const std::string& text, int points, const QString& color) {
    auto* label = new QLabel(QString::fromStdString(text));
    label->setTextFormat(Qt::PlainText);  // text from the tables is never markup
    label->setWordWrap(true);
    label->setFont(pixelFont(points));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color));
    return label;
}

struct Colors {
    QString text, muted, surface, raised, border, actionFill, actionText;
    explicit Colors(const AppTheme& theme)
        : text(colorOf(theme, ThemeToken::text, 0x2A201A)),
          muted(colorOf(theme, ThemeToken::textMuted, 0x5B4633)),
          surface(colorOf(theme, ThemeToken::surface, 0xF3E4C9)),
          raised(colorOf(theme, ThemeToken::surfaceRaised, 0xFFF9EE)),
          border(colorOf(theme, ThemeToken::border, 0x2A201A)),
          actionFill(colorOf(theme, ThemeToken::actionFill, 0x34536F)),
          actionText(colorOf(theme, ThemeToken::actionText, 0xFFF9EE)) {}
};

// The frame both sheets share: a column 18 points apart, 24 points in from every edge, 480 wide.
QVBoxLayout* frame(QWidget* sheet, const Colors& colors) {
    sheet->setObjectName(QStringLiteral("consentSheet"));
    sheet->setAttribute(Qt::WA_StyledBackground, true);
    sheet->setStyleSheet(QStringLiteral("#consentSheet { background: %1; }").arg(colors.raised));
    sheet->setFixedWidth(sheetWidth);
    auto* column = new QVBoxLayout(sheet);
    column->setSpacing(18);
    column->setContentsMargins(24, 24, 24, 24);
    return column;
}

QPushButton* button(const std::string& text, const QString& style) {
    auto* button = new QPushButton(QString::fromStdString(text));
    button->setFlat(true);
    button->setFont(pixelFont(12));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(style);
    return button;
}

QPushButton* plainButton(const std::string& text, const Colors& colors) {
    return button(
        text,
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }").arg(colors.text));
}

QPushButton* actionButton(const std::string& text, const Colors& colors) {
    return button(text, QStringLiteral("QPushButton { color: %1; background: %2; border: 2px solid %3; "
                                       "padding: 10px 14px; }")
                            .arg(colors.actionText, colors.actionFill, colors.border));
}

// The height the wrapped texts need at the sheet's width.
void fitHeight(QWidget* sheet) {
    sheet->setFixedHeight(sheet->layout()->totalHeightForWidth(sheetWidth));
}

QHBoxLayout* buttonRow(QPushButton* quiet, QPushButton* action) {
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    row->addStretch(1);
    row->addWidget(quiet, 0, Qt::AlignVCenter);
    row->addWidget(action, 0, Qt::AlignVCenter);
    return row;
}

}  // namespace

EncounterConsentView::EncounterConsentView(const L10n& l10n, const AppTheme& theme,
                                           std::function<void()> onConfirm, std::function<void()> onCancel,
                                           QWidget* parent)
    : QWidget(parent), onConfirm_(std::move(onConfirm)), onCancel_(std::move(onCancel)) {
    const Colors colors(theme);
    QVBoxLayout* column = frame(this, colors);
    column->addWidget(wrapping(l10n("encounter.consentTitle"), 24, colors.text));
    column->addWidget(wrapping(l10n("encounter.consentBody"), 12, colors.muted));

    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("disclosures"));
    box->setStyleSheet(QStringLiteral("#disclosures { background: %1; border: 2px solid %2; }")
                           .arg(colors.surface, colors.border));
    auto* disclosures = new QVBoxLayout(box);
    disclosures->setSpacing(12);
    disclosures->setContentsMargins(14, 14, 14, 14);
    const std::string registered = l10n("encounter.registeredValue") + "\n" +
                                   l10n("encounter.registeredCouriers") + "\n" +
                                   l10n("transitEncounter.disclosure");
    const std::pair<std::string, std::string> entries[] = {
        {l10n("encounter.registeredLabel"), registered},
        {l10n("encounter.notSentLabel"), l10n("encounter.notSentValue")},
        {l10n("encounter.syncedLabel"), l10n("encounter.syncedValue")},
    };
    for (const auto& [label, value] : entries) {
        auto* disclosure = new QVBoxLayout;
        disclosure->setSpacing(4);
        disclosure->addWidget(wrapping(label, 12, colors.text));
        disclosure->addWidget(wrapping(value, 12, colors.muted));
        disclosures->addLayout(disclosure);
    }
    column->addWidget(box);
    column->addWidget(wrapping(l10n("encounter.canDelete"), 12, colors.muted));

    QPushButton* cancel = plainButton(l10n("encounter.cancel"), colors);
    cancel->setObjectName(QStringLiteral("encounter.cancel"));
    QPushButton* confirm = actionButton(l10n("encounter.confirm"), colors);
    confirm->setObjectName(QStringLiteral("encounter.confirmConsent"));
    confirm->setAccessibleName(QStringLiteral("encounter.confirmConsent"));
    connect(cancel, &QPushButton::clicked, this, [this] { onCancel_(); });
    connect(confirm, &QPushButton::clicked, this, [this] { onConfirm_(); });
    column->addLayout(buttonRow(cancel, confirm));
    fitHeight(this);
}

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

StrayLetterConsentView::StrayLetterConsentView(const L10n& l10n, const AppTheme& theme,
                                               std::function<void(bool)> onChoice, QWidget* parent)
    : QWidget(parent) {
    const Colors colors(theme);
    QVBoxLayout* column = frame(this, colors);
    QLabel* title = wrapping(l10n("stray.consentTitle"), 24, colors.text);
    title->setAccessibleName(QString::fromStdString(l10n("stray.consentTitle")));
    column->addWidget(title);
    column->addWidget(wrapping(l10n("stray.consentBody"), 12, colors.muted));
    column->addWidget(wrapping(l10n("stray.consentSettings"), 12, colors.muted));
    QPushButton* decline = plainButton(l10n("stray.consentDecline"), colors);
    decline->setObjectName(QStringLiteral("stray.consentDecline"));
    QPushButton* join = actionButton(l10n("stray.consentJoin"), colors);
    join->setObjectName(QStringLiteral("stray.consentJoin"));
    connect(decline, &QPushButton::clicked, this, [onChoice] { onChoice(false); });
    connect(join, &QPushButton::clicked, this, [onChoice] { onChoice(true); });
    column->addLayout(buttonRow(decline, join));
    fitHeight(this);
}

}  // namespace roam::app
