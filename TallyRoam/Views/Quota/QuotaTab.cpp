// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Quota/QuotaTab.hpp"

#include "TallyRoam/Views/Pixel/CardFrame.hpp"
#include "TallyRoam/Views/Pixel/ClearLayout.hpp"
#include "TallyRoam/Views/Pixel/NavButton.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PlainText.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// Fixes the size at 12 points for the whole tab. Wrapping is on by default; the pieces that share
// a horizontal row turn it off.
QLabel* text(const std::string& value, const AppTheme& theme, ThemeToken token, bool wraps = true) {
    return plainText(value, theme, token, 12, wraps);
}

}  // namespace

QuotaBar::QuotaBar(double percent, bool low, QWidget* parent)
    : QWidget(parent), percent_(percent), low_(low) {
    // The height is fixed and the width expands, so a row's spare space goes to the bar and not to
    // the texts beside it.
    setFixedHeight(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void QuotaBar::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::controlOff));
    // Drawn over the full-width background, so order matters. filledWidth() reads the current
    // width, which lets the fill follow a resize without being stored.
    painter.fillRect(QRect(0, 0, filledWidth(), height()),
                     ThemeColors::color(theme, low_ ? ThemeToken::quotaLowFill : ThemeToken::textMuted));
}

QuotaTab::QuotaTab(AppModel* model, QuotaLink* quota, QWidget* parent)
    : QWidget(parent), model_(model), quota_(quota) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* title = plainLabel(12);
    title->setObjectName(QStringLiteral("quotaTitle"));
    header->addWidget(title);
    header->addStretch(1);
    accounts_ = new NavButton("accounts.title");
    refresh_ = new NavButton("action.refresh");
    header->addWidget(accounts_);
    header->addWidget(refresh_);
    column->addLayout(header);
    // The cards live in a layout of their own, so rebuild() can empty it without touching the
    // header and its buttons.
    body_ = new QVBoxLayout;
    body_->setSpacing(12);
    column->addLayout(body_);
    column->addStretch(1);

    connect(accounts_, &QAbstractButton::clicked, this, [this] {
        if (model_)
            model_->setShowingAccounts(true);
    });
    connect(refresh_, &QAbstractButton::clicked, this, [this] {
        if (quota_)
            quota_->loadQuotas(true);
    });
    // Both sources of change lead to follow(). The model and the quota link are held as QPointers
    // and may be null here or go away later, hence the tests at each use.
    if (quota_)
        connect(&quota_->quotaRuntime(), &QuotaRuntime::accountsChanged, this, &QuotaTab::follow);
    // The resets count down with the clock; a page whose texts come out the same stays as it is.
    if (model_)
        connect(model_, &AppModel::nowChanged, this, &QuotaTab::follow);
    // Builds a first page before the tab is shown, with whatever environment it can see by then;
    // showEvent() corrects it.
    rebuild();
}

// A hidden tab just notes that something changed, so clock ticks cost it no page building;
// showEvent() catches up.
void QuotaTab::follow() {
    if (isVisible())
        rebuild();
    else
        stale_ = true;
}

void QuotaTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Forced, so the cards are made anew even where the comparison in rebuild() would find nothing
    // different.
    if (event->type() == QEvent::LanguageChange)
        rebuild(/*force=*/true);
}

void QuotaTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The root's language and theme are known once shown.
    rebuild(/*force=*/!built_ || stale_);
}

// Makes the page's values first and replaces the widgets only if they, the language or the theme
// differ from what is drawn, or if forced.
void QuotaTab::rebuild(bool force) {
    stale_ = false;
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    const AppTheme& theme = environment.theme;
    // The title sits outside the body and is refreshed before the early return below, so it
    // follows the environment even when the cards stay.
    if (auto* title = findChild<QLabel*>(QStringLiteral("quotaTitle"))) {
        paintLabel(title, theme, ThemeToken::text);
        title->setText(QString::fromStdString(l10n("nav.quota")));
    }
    // Without a quota link the page is built from no accounts, and without a model from the system
    // clock, so the tab still draws.
    QuotaPage page = quotaPage(quota_ ? quota_->quotaRuntime().accounts() : QuotaAccounts{},
                               model_ ? model_->now() : Instant::now(), l10n);
    // Language and theme are compared apart from the page, since the page holds colour tokens, not
    // colours, and a new theme would leave it equal.
    if (!force && built_ && page == page_ && environment.language == language_ && environment.theme == theme_)
        return;
    // From here on page_, language_ and theme_ describe what is drawn, which the next comparison
    // and shown() rely on.
    page_ = std::move(page);
    built_ = true;
    language_ = environment.language;
    theme_ = environment.theme;

    clearLayout(body_);
    if (page_.empty)
        body_->addWidget(text(l10n("quota.empty"), theme, ThemeToken::textMuted));
    for (const QuotaCard& card : page_.cards) {
        auto* frame = new CardFrame;
        frame->setObjectName(QStringLiteral("quota.") + QString::fromUtf8(enumText(card.source).data()));
        frame->setAccessibleName(QString::fromStdString(card.title));
        auto* lines = new QVBoxLayout(frame);
        lines->setContentsMargins(12, 12, 12, 12);
        lines->setSpacing(10);
        auto* titleRow = new QHBoxLayout;
        titleRow->addWidget(text(card.title, theme, ThemeToken::text, false));
        titleRow->addStretch(1);
        if (card.refreshing)
            titleRow->addWidget(text(l10n("quota.loading"), theme, ThemeToken::textMuted, false));
        lines->addLayout(titleRow);
        lines->addWidget(text(card.status, theme, ThemeToken::textMuted));
        for (const QuotaCardLine& line : card.lines) {
            // A line is either a text or a window row: with a window set, its text and token are
            // ignored.
            if (!line.window) {
                lines->addWidget(text(line.text, theme, line.token));
                continue;
            }
            const QuotaWindowRow& row = *line.window;
            auto* windowRow = new QHBoxLayout;
            windowRow->setSpacing(8);
            windowRow->addWidget(text(row.label, theme, ThemeToken::text, false));
            // The bar is the one stretching item, so it takes the width the unwrapped texts leave
            // over.
            windowRow->addWidget(new QuotaBar(row.percent, row.low), 1);
            windowRow->addWidget(
                text(row.remaining, theme, row.low ? ThemeToken::quotaLowText : ThemeToken::text, false));
            windowRow->addWidget(text(row.reset, theme, ThemeToken::textMuted, false));
            lines->addLayout(windowRow);
        }
        body_->addWidget(frame);
    }
}

}  // namespace roam::app
