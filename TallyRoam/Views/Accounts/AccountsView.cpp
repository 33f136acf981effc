#include "TallyRoam/Views/Accounts/AccountsView.hpp"

#include "TallyRoam/Views/Pixel/CardFrame.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// The colours the page uses, from the theme in force; a model without themes gets its scheme's plain
// colours.
struct PageColors {
    QColor background;

    static PageColors of(const AppTheme& theme) {
        const bool dark = theme.scheme == ThemeScheme::dark;
        return {QColor(theme.definition ? QRgb(theme.definition->color(ThemeToken::background))
                                        : (dark ? 0x1e1e24 : 0xf6f1e7))};
    }
};

// Texts here come from the localisation tables and the providers' replies: shown as they are, never
// as markup. Wrapped ones get the pixel font's leading, so Chinese lines do not touch.
PixelLabel* label(const std::string& text, ThemeToken token, bool wraps) {
    auto* shown = new PixelLabel(PixelLabel::text(text), {.token = token, .wraps = wraps});
    if (!wraps)
        shown->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return shown;
}

// On the page a chip is filled; on a card, whose fill is the chip's own, it is outlined so that it
// still reads as something to press.
PixelChip* chip(const std::string& title, PixelChip::Look look = PixelChip::Look::filled) {
    return new PixelChip(PixelLabel::text(title), look);
}

}  // namespace

AccountsView::AccountsView(AppModel& model, QuotaLink& quota, QWidget* parent)
    : QWidget(parent), model_(model), quota_(quota) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new PixelScrollArea;
    scroll->setObjectName("accountsScroll");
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
    content->setFont(PixelFont::font());
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, colors.background);
    content->setPalette(palette);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(16);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(label(page_.title, ThemeToken::text, false));
    titleRow->addStretch();
    close_ = chip(page_.closeTitle);
    connect(close_, &QAbstractButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
    titleRow->addWidget(close_);
    stack->addLayout(titleRow);
    stack->addWidget(label(page_.privacy, ThemeToken::textMuted, true));

    actions_.clear();
    for (const AccountCard& card : page_.cards) {
        auto* frame = new CardFrame;
        frame->setObjectName("accountCard");
        auto* inner = new QVBoxLayout(frame);
        inner->setContentsMargins(14, 14, 14, 14);  // 12 inside the 2-pixel border
        inner->setSpacing(10);
        // The name with its link state below it, so that a narrow page still fits the pixel face's
        // wide letters beside the chip.
        auto* header = new QHBoxLayout;
        auto* naming = new QVBoxLayout;
        naming->setSpacing(4);
        naming->addWidget(label(card.name, ThemeToken::text, false));
        naming->addWidget(label(card.linkState, ThemeToken::textMuted, false));
        header->addLayout(naming);
        header->addStretch();
        QAbstractButton* action = chip(card.actionTitle, PixelChip::Look::outlined);
        connect(action, &QAbstractButton::clicked, this,
                [this, source = card.source, kind = card.action] { act(source, kind); });
        actions_[card.source] = action;
        header->addWidget(action, 0, Qt::AlignTop);
        inner->addLayout(header);
        inner->addWidget(label(card.status, ThemeToken::textMuted, true));
        if (card.loading)
            inner->addWidget(label(*card.loading, ThemeToken::textMuted, false));
        for (const std::string& consent : card.consent)
            inner->addWidget(label(consent, ThemeToken::textMuted, true));
        stack->addWidget(frame);
    }
    stack->addStretch();

    auto* scroll = findChild<QScrollArea*>("accountsScroll");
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
