// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Mail/MailTab.hpp"

#include <algorithm>
#include <span>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Views/Letters/LetterView.hpp"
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
    // Not a fixed height: that would bound the row at its hint's height, the title's lines at the
    // hint's width, and a title that wraps once more in the list's narrower column lost its day line.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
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
    const QRect bound =
        metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, PixelFont::drawnText(title_));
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
    painter.drawText(title, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, PixelFont::drawnText(title_));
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

    pane_ = new PixelScrollArea;
    pane_->setWidgetResizable(true);
    pane_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* paneContent = new QWidget;
    auto* paneLayout = new QVBoxLayout(paneContent);
    paneLayout->setContentsMargins(12, 0, 12, 12);
    paneLayout->setSpacing(0);
    empty_ = plainLabel(12, true);
    empty_->setContentsMargins(8, 8, 8, 8);
    paneLayout->addWidget(empty_);
    // One page for every letter shown: the pane refills it rather than making another.
    letter_ = new LetterView(model_, model_ ? LetterView::Follows::host : LetterView::Follows::selection);
    paneLayout->addWidget(letter_);
    paneLayout->addStretch(1);
    pane_->setWidget(paneContent);
    row->addWidget(pane_, 1);

    if (model_) {
        flows_ = std::make_unique<LetterFlows>(*model_, model_->clock());
        for (auto signal :
             {&AppModel::stateChanged, &AppModel::catalogChanged, &AppModel::selectedLetterIDChanged})
            connect(model_, signal, this, &MailTab::follow);
        connect(model_, &AppModel::nowChanged, this, &MailTab::followTime);
        connect(model_, &AppModel::mailFilterChanged, this, &MailTab::filterChanged);
    }
    refresh();
}

MailTab::~MailTab() = default;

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

void MailTab::followTime() {
    // The clock matters to the list only when it reaches the next delivery.
    if (isVisible() && listingHolds())
        return;
    follow();
}

void MailTab::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    askedFor_.reset();
    if (flows_)
        flows_->prepareReading(false);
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

bool MailTab::listingHolds() const {
    // While the journey and the filter stay and `now` moves forward short of the next delivery: the
    // thirty-second tick then costs nothing.
    const Instant now = model_->now();
    return listedRevision_ == model_->revision() && listedFilter_ == model_->mailFilter() &&
           !(now < listedAt_) && !(nextDelivery_ && !(now < *nextDelivery_));
}

bool MailTab::relist() {
    if (listingHolds())
        return false;
    const std::optional<JourneyState>& journey = model_->state();
    const Instant now = model_->now();
    listedRevision_ = model_->revision();
    listedFilter_ = model_->mailFilter();
    listedAt_ = now;
    nextDelivery_.reset();
    listing_.clear();
    // Without stray letters, receipts or pen-pal cards the mailbox is the journey's own letters: the
    // listing points into the model's shared journey, kept alive here, instead of copying them.
    listedJourney_ = model_->sharedState();
    const bool ownLettersOnly = listedJourney_ && !listedJourney_->strayLetters &&
                                !listedJourney_->strayLetterReceipts && !listedJourney_->penPals;
    entries_ = journey && !ownLettersOnly ? Mailbox::letters(*journey) : std::vector<Letter>{};
    const std::vector<Letter>& mailbox = ownLettersOnly ? listedJourney_->letters : entries_;
    for (const Letter& letter : mailbox) {
        if (now < letter.deliverAt) {
            if (!nextDelivery_ || letter.deliverAt < *nextDelivery_)
                nextDelivery_ = letter.deliverAt;
        } else if (includes(listedFilter_, letter)) {
            listing_.push_back(&letter);
        }
    }
    // As `listedLetters` orders them: newest delivery first, the higher id first at equal moments.
    std::ranges::stable_sort(listing_, [](const Letter* a, const Letter* b) {
        if (a->deliverAt != b->deliverAt)
            return b->deliverAt < a->deliverAt;
        return a->id > b->id;
    });
    return true;
}

void MailTab::refresh() {
    stale_ = false;
    ++refreshes_;
    const ViewEnvironment& environment = environmentOf(this);
    paintLabel(empty_, environment.theme, ThemeToken::textMuted);
    const bool ready = model_ && model_->catalog();
    list_->setVisible(ready);
    pane_->setVisible(ready);
    if (!ready) {
        placeRows({});
        return;
    }

    const L10n l10n = environment.l10n();
    const bool relisted = relist();
    // While unread letters are listed, a worker keeps a copy of the journey for reading one of them.
    if (relisted)
        flows_->prepareReading(std::ranges::any_of(
            listing_, [](const Letter* letter) { return Mailbox::isUnreadInMailbox(*letter); }));
    const Letter* shown = nullptr;
    if (const std::optional<std::int64_t> requested = model_->selectedLetterID()) {
        const auto found =
            std::ranges::find_if(listing_, [&](const Letter* l) { return l->id == *requested; });
        if (found != listing_.end())
            shown = *found;
        else if (readingCard_ && readingCard_->id == *requested)
            shown = &*readingCard_;
    }
    if (shown == nullptr && !listing_.empty())
        shown = listing_.front();

    const std::string identity = std::string(rawValue(environment.language)) + "\n" + model_->petName();
    const bool sameWords = identity == titlesFor_;
    if (!sameWords) {
        titles_.clear();
        days_.clear();
        titlesFor_ = identity;
    }
    if (!relisted && sameWords && listed_.size() == listing_.size()) {
        // The same letters in the same words: only which row is the shown one may have moved.
        std::vector<Row> rows = listed_;
        for (Row& row : rows)
            row.shown = shown != nullptr && shown->id == row.id;
        placeRows(rows);
    } else {
        std::vector<Row> rows;
        rows.reserve(listing_.size());
        for (const Letter* letter : listing_)
            rows.push_back({.id = letter->id,
                            .title = titleOf(*letter, l10n),
                            .day = dayOf(letter->date, l10n),
                            .unread = Mailbox::isUnreadInMailbox(*letter),
                            .shown = shown != nullptr && shown->id == letter->id});
        placeRows(rows);
    }

    empty_->setVisible(shown == nullptr);
    letter_->setVisible(shown != nullptr);
    if (shown == nullptr) {
        empty_->setText(QString::fromStdString(l10n(emptyKey(model_->mailFilter()))));
        letter_->showLetter(std::nullopt);
        opened_.reset();
        askedFor_.reset();
        return;
    }
    // The opening first: reading changes the journey, and the refresh that follows finds this letter
    // opened already and shows its page, which is then built once, of the letter as read.
    const Letter letter = *shown;
    if (opened_ != letter.id) {
        const std::uint64_t before = refreshes_;
        open(letter);
        if (refreshes_ != before)
            return;
    }
    letter_->showLetter(letter);
    askForPlace(letter.id);
}

QString MailTab::titleOf(const Letter& letter, const L10n& l10n) {
    auto kept = titles_.find(letter.id);
    if (kept != titles_.end() && LetterComposer::sameTitle(kept->second.letter, letter))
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

QString MailTab::dayOf(const std::string& date, const L10n& l10n) {
    // Letters of one day share the day's line; writing a day out is what a row costs most after its title.
    auto kept = days_.find(date);
    if (kept == days_.end())
        kept = days_.emplace(date, QString::fromStdString(l10n.day(date, true))).first;
    return kept->second;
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
    // The flows save on the save worker: the main thread does not wait for the disk.
    flows_->markRead(letter.id, /*opened=*/true);
    emit letterOpened(letter.id);
}

}  // namespace roam::app
