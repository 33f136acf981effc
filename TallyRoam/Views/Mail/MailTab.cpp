// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Mail/MailTab.hpp"

#include <algorithm>
#include <span>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Flows/Letters/PreparedJourney.hpp"
#include "TallyRoam/Views/Letters/LetterView.hpp"
#include "TallyRoam/Views/Mail/MailDisplay.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PlainText.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace roam::app {

MailTab::MailTab(AppModel* model, QWidget* parent) : MailTab(model, Options{}, parent) {}

MailTab::MailTab(AppModel* model, Options options, QWidget* parent)
    : QWidget(parent), model_(model), options_(std::move(options)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    rows_ = new MailListModel({}, this);
    list_ = new MailList(rows_);
    list_->setMinimumWidth(160);
    list_->setMaximumWidth(240);
    list_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    connect(list_, &MailList::letterClicked, this, &MailTab::openLetter);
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
        if (options_.readingCopy)
            flows_->shareReadingCopy(options_.readingCopy);
        for (auto signal :
             {&AppModel::stateChanged, &AppModel::catalogChanged, &AppModel::selectedLetterIDChanged})
            connect(model_, signal, this, &MailTab::follow);
        connect(model_, &AppModel::nowChanged, this, &MailTab::followTime);
        connect(model_, &AppModel::mailFilterChanged, this, &MailTab::filterChanged);
    }
    // Nothing is listed, and no letter opened, before the tab shows.
}

MailTab::~MailTab() = default;

std::vector<std::int64_t> MailTab::listedIDs() const {
    std::vector<std::int64_t> ids;
    ids.reserve(static_cast<std::size_t>(rows_->rowCount()));
    for (int row = 0; row < rows_->rowCount(); ++row)
        ids.push_back(rows_->idAt(row));
    return ids;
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
    if (flows_ && !options_.readingCopy)
        flows_->prepareReading(false);
}

void MailTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void MailTab::filterChanged() {
    readingCard_.reset();
    refresh();
    // The stray letter selected stays readable after it leaves the list, when the new list holds it.
    if (model_ && model_->selectedLetterID())
        for (const MailListEntry& entry : listing_)
            if (entry.letter->kind == Letter::Kind::stray && entry.id == *model_->selectedLetterID()) {
                readingCard_ = *entry.letter;
                break;
            }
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
    const Instant now = model_->now();
    listedRevision_ = model_->revision();
    listedFilter_ = model_->mailFilter();
    listedAt_ = now;
    nextDelivery_.reset();
    listing_.clear();
    // The mailbox is the journey's own letters, kept alive here and pointed into instead of copied, with
    // what the hub brought: only the letters that carry it are copied, with it, beside the entries that
    // stand alone.
    listedJourney_ = model_->sharedState();
    mailboxAdditions_ =
        listedJourney_ && (listedJourney_->strayLetters || listedJourney_->strayLetterReceipts ||
                           listedJourney_->penPals || listedJourney_->transitEncounterCards)
            ? std::make_shared<const Mailbox::Additions>(Mailbox::additions(*listedJourney_))
            : nullptr;
    // Sorted by what `listedLetters` orders by (newest delivery first, the higher id first at equal
    // moments), held beside each letter, so the sort reads no letter.
    struct Keyed {
        double at;
        std::int64_t id;
        const Letter* letter;
    };
    std::vector<Keyed> keyed;
    const auto take = [&](const Letter& letter) {
        if (now < letter.deliverAt) {
            if (!nextDelivery_ || letter.deliverAt < *nextDelivery_)
                nextDelivery_ = letter.deliverAt;
        } else if (includes(listedFilter_, letter)) {
            keyed.push_back({.at = letter.deliverAt.seconds, .id = letter.id, .letter = &letter});
        }
    };
    if (listedJourney_) {
        const std::vector<Letter>& stored = listedJourney_->letters;
        keyed.reserve(stored.size() + (mailboxAdditions_ ? mailboxAdditions_->entries.size() : 0));
        for (std::size_t at = 0; at < stored.size(); ++at) {
            const auto carried = mailboxAdditions_ ? mailboxAdditions_->carriers.find(at)
                                                   : std::map<std::size_t, Letter>::const_iterator();
            take(mailboxAdditions_ && carried != mailboxAdditions_->carriers.end() ? carried->second
                                                                                   : stored[at]);
        }
        if (mailboxAdditions_)
            for (const Letter& entry : mailboxAdditions_->entries)
                take(entry);
    }
    std::ranges::stable_sort(keyed, [](const Keyed& a, const Keyed& b) {
        if (a.at != b.at)
            return b.at < a.at;
        return a.id > b.id;
    });
    listing_.reserve(keyed.size());
    for (const Keyed& each : keyed)
        listing_.push_back(
            {.id = each.id, .letter = each.letter, .unread = Mailbox::isUnreadInMailbox(*each.letter)});
    return true;
}

MailListModel::Words MailTab::words(const L10n& l10n) {
    return {.title =
                [this, l10n](const Letter& letter) {
                    const AppModel* model = model_;
                    if (model == nullptr || !model->catalog())
                        return QString();
                    // Numbered among the journey's stored letters, through its index.
                    static const JourneyState empty;
                    const JourneyState& journey = listedJourney_ ? *listedJourney_ : empty;
                    return QString::fromStdString(LetterComposer::title(letter, {.l10n = l10n,
                                                                                 .petName = model->petName(),
                                                                                 .catalog = *model->catalog(),
                                                                                 .letters = journey.letters,
                                                                                 .journey = &journey}));
                },
            .day = [l10n](const std::string& date) { return QString::fromStdString(l10n.day(date, true)); }};
}

void MailTab::refresh() {
    if (refreshing_) {
        again_ = true;
        return;
    }
    refreshing_ = true;
    do {
        again_ = false;
        refreshOnce();
    } while (again_);
    refreshing_ = false;
}

void MailTab::refreshOnce() {
    stale_ = false;
    const ViewEnvironment& environment = environmentOf(this);
    paintLabel(empty_, environment.theme, ThemeToken::textMuted);
    const bool ready = model_ && model_->catalog();
    list_->setVisible(ready);
    pane_->setVisible(ready);
    if (!ready) {
        rows_->list({}, nullptr);
        return;
    }

    const L10n l10n = environment.l10n();
    const std::string identity = std::string(rawValue(environment.language)) + "\n" + model_->petName();
    if (identity != wordsFor_) {
        wordsFor_ = identity;
        rows_->setWords(words(l10n));
    }
    if (relist()) {
        // While unread letters are listed, a worker keeps a copy of the journey for reading one of them
        // (one the window keeps is the window's to let go).
        const bool unreadListed = std::ranges::any_of(listing_, &MailListEntry::unread);
        if (unreadListed || !options_.readingCopy)
            flows_->prepareReading(unreadListed);
        rows_->list(listing_, std::make_shared<const std::pair<std::shared_ptr<const JourneyState>,
                                                               std::shared_ptr<const Mailbox::Additions>>>(
                                  listedJourney_, mailboxAdditions_));
    }
    const Letter* shown = nullptr;
    if (const std::optional<std::int64_t> requested = model_->selectedLetterID()) {
        const auto found = std::ranges::find(listing_, *requested, &MailListEntry::id);
        if (found != listing_.end())
            shown = found->letter;
        else if (readingCard_ && readingCard_->id == *requested)
            shown = &*readingCard_;
    }
    if (shown == nullptr && !listing_.empty())
        shown = listing_.front().letter;
    rows_->show(shown ? std::optional(shown->id) : std::nullopt);

    empty_->setVisible(shown == nullptr);
    letter_->setVisible(shown != nullptr);
    if (shown == nullptr) {
        empty_->setText(QString::fromStdString(l10n(emptyKey(model_->mailFilter()))));
        letter_->showLetter(std::nullopt);
        opened_.reset();
        paneShows_.reset();
        askedFor_.reset();
        return;
    }
    // The opening first: reading changes the journey, and the refresh that follows finds this letter
    // opened already and shows its page, which is then built once, of the letter as read.
    const Letter letter = *shown;
    if (opened_ != letter.id) {
        open(letter);
        if (again_)
            return;
    }
    letter_->showLetter(letter);
    if (paneShows_ != letter.id) {
        // Another letter reads from its top, and its row is in view in the column.
        paneShows_ = letter.id;
        pane_->verticalScrollBar()->setValue(0);
        list_->scrollToLetter(letter.id);
    }
    askForPlace(letter.id);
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
