#include "TallyRoam/Views/Accounts/AccountsView.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// The colours the page uses, from the theme in force; a model without themes gets its scheme's plain
// colours.
struct PageColors {
    QColor background, surfaceRaised, border, text, textMuted;

    static PageColors of(const AppTheme& theme) {
        const bool dark = theme.scheme == ThemeScheme::dark;
        const auto color = [&](ThemeToken token, QRgb fallback) {
            return QColor(theme.definition ? QRgb(theme.definition->color(token)) : fallback);
        };
        return {color(ThemeToken::background, dark ? 0x1e1e24 : 0xf6f1e7),
                color(ThemeToken::surfaceRaised, dark ? 0x2a2a33 : 0xfffaf0),
                color(ThemeToken::border, dark ? 0x6b6b7a : 0x3b3024),
                color(ThemeToken::text, dark ? 0xf0ede6 : 0x2b2118),
                color(ThemeToken::textMuted, dark ? 0xa8a4b0 : 0x76685a)};
    }
};

// The shipped pixel face at its own size, drawn without smoothing.
QFont pageFont() {
    QFont font("Unifont");
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QLabel* label(const std::string& text, const QColor& color, bool wraps) {
    auto* shown = new QLabel(QString::fromStdString(text));
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(wraps);
    shown->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    shown->setFont(pageFont());  // a widget with its own style sheet does not take its parent's font
    return shown;
}

QPushButton* chip(const std::string& title, const PageColors& colors) {
    auto* button = new QPushButton(QString::fromStdString(title));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 2px solid %3; "
                                         "padding: 2px 10px; }"
                                         "QPushButton:pressed { background: %3; color: %2; }")
                              .arg(colors.text.name(), colors.surfaceRaised.name(), colors.border.name()));
    button->setFont(pageFont());
    return button;
}

}  // namespace

AccountsView::AccountsView(AppModel& model, QuotaLink& quota, QWidget* parent)
    : QWidget(parent), model_(model), quota_(quota) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("accountsScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll);
    connect(&quota.quotaRuntime(), &QuotaRuntime::accountsChanged, this, &AccountsView::rebuild);
    connect(&model, &AppModel::languagePreferenceChanged, this, &AccountsView::rebuild);
    connect(&model, &AppModel::appearancePreferenceChanged, this, &AccountsView::rebuild);
    connect(&model, &AppModel::systemSchemeChanged, this, &AccountsView::rebuild);
    rebuild();
}

void AccountsView::rebuild() {
    const L10n l10n(model_.language());
    page_ = accountsPage(quota_.quotaRuntime().accounts(), l10n);
    const PageColors colors = PageColors::of(model_.theme());

    auto* content = new QWidget;
    content->setObjectName("accountsPage");
    content->setFont(pageFont());
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, colors.background);
    content->setPalette(palette);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(16);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(label(page_.title, colors.text, false));
    titleRow->addStretch();
    close_ = chip(page_.closeTitle, colors);
    connect(close_, &QPushButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
    titleRow->addWidget(close_);
    stack->addLayout(titleRow);
    stack->addWidget(label(page_.privacy, colors.textMuted, true));

    actions_.clear();
    for (const AccountCard& card : page_.cards) {
        auto* frame = new QFrame;
        frame->setObjectName("accountCard");
        frame->setStyleSheet(QStringLiteral("#accountCard { background: %1; border: 2px solid %2; }")
                                 .arg(colors.surfaceRaised.name(), colors.border.name()));
        auto* inner = new QVBoxLayout(frame);
        inner->setContentsMargins(14, 14, 14, 14);  // 12 inside the 2-pixel border
        inner->setSpacing(10);
        // The name with its link state below it, so that a narrow page still fits the pixel face's
        // wide letters beside the chip.
        auto* header = new QHBoxLayout;
        auto* naming = new QVBoxLayout;
        naming->setSpacing(4);
        naming->addWidget(label(card.name, colors.text, false));
        naming->addWidget(label(card.linkState, colors.textMuted, false));
        header->addLayout(naming);
        header->addStretch();
        QPushButton* action = chip(card.actionTitle, colors);
        connect(action, &QPushButton::clicked, this,
                [this, source = card.source, kind = card.action] { act(source, kind); });
        actions_[card.source] = action;
        header->addWidget(action, 0, Qt::AlignTop);
        inner->addLayout(header);
        inner->addWidget(label(card.status, colors.textMuted, true));
        if (card.loading)
            inner->addWidget(label(*card.loading, colors.textMuted, false));
        for (const std::string& consent : card.consent)
            inner->addWidget(label(consent, colors.textMuted, true));
        stack->addWidget(frame);
    }
    stack->addStretch();

    auto* scroll = findChild<QScrollArea*>("accountsScroll");
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: %1; }").arg(colors.background.name()));
    // The old page may hold the button whose press led here: it goes once that press is over.
    if (QWidget* old = scroll->takeWidget())
        old->deleteLater();
    scroll->setWidget(content);
    content_ = content;
}

void AccountsView::act(QuotaSource source, AccountCard::Action action) {
    if (action == AccountCard::Action::disconnect)
        quota_.quotaRuntime().disconnect(source);
    else
        quota_.linkQuota(source);  // the card follows the runtime; the press does not wait
}

}  // namespace roam::app
