// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Mail/MailTab.hpp"

#include <span>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "TallyRoam/Views/Mail/MailDisplay.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PlainText.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <span>

namespace roam::app {

namespace {

constexpr int pad = 6;
constexpr int mark = 6;
constexpr int gap = 6;

}  // namespace

MailRow::MailRow(std::int64_t letterID, QString title, QString day, bool unread, bool shown, QWidget* parent)
    : QAbstractButton(parent),
      letterID_(letterID),
      title_(std::move(title)),
      day_(std::move(day)),
      unread_(unread),
      shown_(shown) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title_ + QStringLiteral(", ") + day_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MailRow::show(QString title, QString day, bool unread, bool shown) {
    if (title != title_ || day != day_) {
        title_ = std::move(title);
        day_ = std::move(day);
        setAccessibleName(title_ + QStringLiteral(", ") + day_);
        updateGeometry();
    } else if (unread == unread_ && shown == shown_) {
        return;
    }
    unread_ = unread;
    shown_ = shown;
    update();
}

QRect MailRow::titleBox(int width) const {
    const QFontMetrics metrics(PixelFont::font());
    const int left = pad + mark + gap;
    const int textWidth = std::max(1, width - left - pad);
    const QRect bound = metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, title_);
    return {left, pad, textWidth, bound.height()};
}

int MailRow::heightForWidth(int width) const {
    const QFontMetrics metrics(PixelFont::font());
    return titleBox(width).bottom() + 1 + 2 + metrics.height() + pad;
}

QSize MailRow::sizeHint() const {
    return {190, heightForWidth(190)};
}

void MailRow::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    if (shown_)
        painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::surfaceRaised));
    const QRect title = titleBox(width());
    const int block = title.height() + 2 + QFontMetrics(PixelFont::font()).height();
    if (unread_)
        painter.fillRect(QRect(pad, pad + (block - mark) / 2, mark, mark),
                         ThemeColors::color(theme, ThemeToken::newMailFill));
    painter.setFont(PixelFont::font());
    painter.setPen(ThemeColors::color(theme, ThemeToken::text));
    painter.drawText(title, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, title_);
    painter.setPen(ThemeColors::color(theme, ThemeToken::textMuted));
    painter.drawText(QRect(title.left(), title.bottom() + 1 + 2, title.width(), height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, day_);
    if (hasFocus())
        painter.fillRect(QRect(0, 0, 2, height()), ThemeColors::color(theme, ThemeToken::border));
}

MailTab::MailTab(AppModel* model, QWidget* parent) : MailTab(model, Options{}, parent) {}

MailTab::MailTab(AppModel* model, Options options, QWidget* parent)
    : QWidget(parent), model_(model), options_(std::move(options)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    list_ = new PixelScrollArea;
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMinimumWidth(160);
    list_->setMaximumWidth(240);
    list_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    listContent_ = new QWidget;
    listContent_->setAutoFillBackground(false);
    listLayout_ = new QVBoxLayout(listContent_);
    listLayout_->setContentsMargins(8, 0, 8, 0);
    listLayout_->setSpacing(4);
    list_->setWidget(listContent_);
    row->addWidget(list_, 0);

    auto* pane = new QWidget;
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(12, 0, 12, 12);
    paneLayout->setSpacing(6);
    paneTitle_ = plainLabel(16, true);
    paneDay_ = plainLabel(12, true);
    paneLayout->addWidget(paneTitle_);
    paneLayout->addWidget(paneDay_);
    paneLayout->addStretch(1);
    row->addWidget(pane, 1);

    if (model_) {
        for (auto signal : {&AppModel::stateChanged, &AppModel::catalogChanged,
                            &AppModel::selectedLetterIDChanged, &AppModel::nowChanged})
            connect(model_, signal, this, &MailTab::follow);
        connect(model_, &AppModel::mailFilterChanged, this, &MailTab::filterChanged);
    }
    refresh();
}

std::vector<MailRow*> MailTab::rows() const {
    std::vector<MailRow*> found;
    for (int i = 0; i < listLayout_->count(); ++i)
        if (auto* mailRow = qobject_cast<MailRow*>(listLayout_->itemAt(i)->widget()))
            found.push_back(mailRow);
    return found;
}

std::optional<std::int64_t> MailTab::shownLetterID() const {
    return opened_;
}

void MailTab::openLetter(std::int64_t id) {
    if (model_)
        model_->setSelectedLetterID(id);
}

void MailTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void MailTab::follow() {
    if (isVisible())
        refresh();
    else
        stale_ = true;
}

void MailTab::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    askedFor_.reset();
}

void MailTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void MailTab::filterChanged() {
    readingCard_.reset();
    if (model_ && model_->state() && model_->selectedLetterID())
        for (const Letter& letter : listedLetters(*model_->state(), model_->mailFilter(), model_->now()))
            if (letter.kind == Letter::Kind::stray && letter.id == *model_->selectedLetterID()) {
                readingCard_ = letter;
                break;
            }
    refresh();
}

void MailTab::refresh() {
    stale_ = false;
    const ViewEnvironment& environment = environmentOf(this);
    paintLabel(paneTitle_, environment.theme, ThemeToken::text);
    paintLabel(paneDay_, environment.theme, ThemeToken::textMuted);
    const bool ready = model_ && model_->catalog();
    list_->setVisible(ready);
    paneTitle_->setVisible(ready);
    paneDay_->setVisible(ready);
    if (!ready) {
        placeRows({});
        return;
    }

    const L10n l10n = environment.l10n();
    const std::vector<Letter> listed =
        model_->state() ? listedLetters(*model_->state(), model_->mailFilter(), model_->now())
                        : std::vector<Letter>{};
    const std::optional<Letter> shown = selectedLetter(listed, model_->selectedLetterID(), readingCard_);
    const std::string identity = std::string(rawValue(environment.language)) + "\n" + model_->petName();
    if (identity != titlesFor_) {
        titles_.clear();
        titlesFor_ = identity;
    }
    std::vector<Row> rows;
    rows.reserve(listed.size());
    for (const Letter& letter : listed)
        rows.push_back({.id = letter.id,
                        .title = titleOf(letter, l10n),
                        .day = QString::fromStdString(l10n.day(letter.date, true)),
                        .unread = Mailbox::isUnreadInMailbox(letter),
                        .shown = shown && shown->id == letter.id});
    placeRows(rows);

    if (!shown) {
        paneTitle_->setFont(PixelFont::font(12));
        paintLabel(paneTitle_, environment.theme, ThemeToken::textMuted);
        paneTitle_->setText(QString::fromStdString(l10n(emptyKey(model_->mailFilter()))));
        paneDay_->clear();
        opened_.reset();
        askedFor_.reset();
        return;
    }
    paneTitle_->setFont(PixelFont::font(16));
    paneTitle_->setText(titleOf(*shown, l10n));
    paneDay_->setText(QString::fromStdString(l10n.day(shown->date, true)));
    if (opened_ != shown->id)
        open(*shown);
    askForPlace(shown->id);
}

QString MailTab::titleOf(const Letter& letter, const L10n& l10n) {
    auto kept = titles_.find(letter.id);
    if (kept != titles_.end() && kept->second.letter == letter)
        return kept->second.text;
    const QString text = QString::fromStdString(
        LetterComposer::text(letter,
                             {.l10n = l10n,
                              .petName = model_->petName(),
                              .catalog = *model_->catalog(),
                              .letters = model_->state() ? std::span<const Letter>(model_->state()->letters)
                                                         : std::span<const Letter>{}})
            .title);
    titles_.insert_or_assign(letter.id, Title{.letter = letter, .text = text});
    return text;
}

void MailTab::placeRows(const std::vector<Row>& wanted) {
    if (wanted == listed_)
        return;
    std::map<std::int64_t, MailRow*> kept;
    for (const Row& row : wanted) {
        MailRow* mailRow = nullptr;
        if (auto found = rowsByID_.find(row.id); found != rowsByID_.end()) {
            mailRow = found->second;
            rowsByID_.erase(found);
            mailRow->show(row.title, row.day, row.unread, row.shown);
        } else {
            mailRow = new MailRow(row.id, row.title, row.day, row.unread, row.shown);
            connect(mailRow, &QAbstractButton::clicked, this, [this, id = row.id] { openLetter(id); });
        }
        kept.emplace(row.id, mailRow);
    }
    // Rows whose click asked for this are still in their handler: they go at the next turn.
    for (const auto& [id, gone] : rowsByID_) {
        listLayout_->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    rowsByID_ = std::move(kept);
    // The order changes only when letters arrive or leave the list: the layout is laid again then.
    const bool sameOrder =
        wanted.size() == listed_.size() && std::ranges::equal(wanted, listed_, {}, &Row::id, &Row::id);
    if (!sameOrder) {
        while (listLayout_->count() > 0)
            delete listLayout_->takeAt(0);
        for (const Row& row : wanted)
            listLayout_->addWidget(rowsByID_.at(row.id));
        listLayout_->addStretch(1);
    }
    listed_ = wanted;
}

void MailTab::askForPlace(std::int64_t letterID) {
    if (!options_.enrichPlace || !isVisible())
        return;
    // Once per letter and language: the same pair asks again only after the pane has moved on.
    const std::string identity =
        std::to_string(letterID) + "-" + std::string(rawValue(environmentOf(this).language));
    if (askedFor_ == identity)
        return;
    askedFor_ = identity;
    options_.enrichPlace(letterID);
}

void MailTab::open(const Letter& letter) {
    opened_ = letter.id;
    readingCard_ = letter.kind == Letter::Kind::stray ? std::optional<Letter>(letter) : std::nullopt;
    if (letter.kind == Letter::Kind::stray)
        model_->setSelectedLetterID(letter.id);
    model_->setDeferredReplyLetterID(std::nullopt);
    emit letterOpened(letter.id);
}

}  // namespace roam::app
