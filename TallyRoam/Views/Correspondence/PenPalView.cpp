/*
 * Holds the pen-pal logic in two layers. Free functions turn the journey, letters and hub answers
 * into plain display values; the widgets draw those values. A `PenPalControl` listens to the
 * model, and each signal runs `refresh`, which asks the subclass's `current` for a display and
 * rebuilds only when it differs. A category picked in the menu goes through `send` to
 * `queuePenPalCard`, and the journey's pending card is read back as `pending`, which replaces the
 * menu with a line. Subclass constructors call `follow` and `refresh` themselves, once their
 * members are set.
 */
#include "TallyRoam/Views/Correspondence/PenPalView.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "RoamCore/Display/Encounters/EncounterPostcardArt.hpp"
#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Display/Share/ShareCardComposer.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Hub/PenPalActions.hpp"
#include "TallyRoam/Flows/Hub/PenPalFlow.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Views/Correspondence/StrayTravelerPostmark.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"

#include <QMenu>

namespace roam::app {

namespace {

using Case = PenPalPendingCard::Target::Case;

constexpr int rowGap = 10;  // the letter page's gap between its parts

// The order here is the order in the menu. Each key is used both for the localized label and as
// the action's object name, so renaming one changes both.
constexpr std::array<std::pair<PenPalCategory, const char*>, 3> categories{{
    {PenPalCategory::greeting, "penPal.category.greeting"},
    {PenPalCategory::road, "penPal.category.road"},
    {PenPalCategory::recommend, "penPal.category.recommend"},
}};

}  // namespace

// ---- what the controls show ----------------------------------------------------------------------------

PenPalControlDisplay penPalInvitationDisplay(const PenPalInvitationInput& input) {
    // The order of the tests is the precedence. A target that is both unavailable and pending
    // shows "penPal.unavailable" alone, and a pending one shows "penPal.queued" even when
    // `canStart` is false.
    if (input.unavailable)
        return {.line = "penPal.unavailable"};
    // `pending` is optional, and an empty one never equals a target, so nothing pending falls
    // through to the next test.
    if (input.pending == input.target)
        return {.line = "penPal.queued"};
    // An empty display, with neither line nor menu, makes the control hide itself.
    if (!input.canStart)
        return {};
    PenPalControlDisplay display;
    // After a busy answer the menu stays beside the line, so the user may try again.
    if (input.busy == input.target)
        display.line = "penPal.waiting";
    display.menuTitle = input.target.kind == Case::passage ? "sameRide.invite" : "penPal.write";
    return display;
}

PenPalControlDisplay penPalReplyDisplay(const PenPalReplyInput& input) {
    // Only a card pending for this very relationship hides the menu; one pending elsewhere does
    // not matter here.
    if (input.pending == PenPalPendingCard::Target::relationship(input.relationshipId))
        return {.line = "penPal.queued"};
    PenPalControlDisplay display;
    // The line and the menu are decided independently: after a failed reply with `canReply` true
    // both appear, with it false the line stands alone, and with neither the display is empty and
    // the control hides.
    if (input.replyFailedFor == input.relationshipId)
        display.line = "penPal.waiting";
    if (input.canReply)
        display.menuTitle = "penPal.write";
    return display;
}

std::optional<PenPalInvitationInput> penPalStartInvitation(
    const StrayLetter& letter, const JourneyState* journey,
    const std::function<bool(const StrayLetter& stored)>& canStart) {
    // The id must be checked before the search. Ids are optional, and two empty ones compare
    // equal, so a letter without an id could otherwise match a stored letter that also lacks one.
    if (!letter.letterId || journey == nullptr || !journey->strayLetters)
        return std::nullopt;
    const auto& letters = *journey->strayLetters;
    // `canStart` is asked about the journey's own copy of the letter, not the one passed in, which
    // may be older. A letter the journey does not hold gives no invitation.
    const auto stored = std::find_if(letters.begin(), letters.end(),
                                     [&](const StrayLetter& s) { return s.letterId == letter.letterId; });
    if (stored == letters.end())
        return std::nullopt;
    const Uuid id = *letter.letterId;
    const auto& pals = journey->penPals;
    const bool unavailable =
        pals && std::find(pals->unavailableLetterIds.begin(), pals->unavailableLetterIds.end(), id) !=
                    pals->unavailableLetterIds.end();
    // `pending` and `busy` stay empty here; `PenPalInvitation::current` fills them at each
    // refresh.
    return PenPalInvitationInput{.target = PenPalPendingCard::Target::letter(id),
                                 .unavailable = unavailable,
                                 .canStart = canStart(*stored),
                                 .pending = {},
                                 .busy = {}};
}

// The journey has one place for a pending card, so at most one target can be pending at a time,
// whatever number of controls ask.
std::optional<PenPalPendingCard::Target> pendingPenPalTarget(const AppModel& model) {
    const auto& journey = model.state();
    if (!journey || !journey->penPals || !journey->penPals->pendingCard)
        return std::nullopt;
    return journey->penPals->pendingCard->target;
}

std::vector<std::string> penPalPostmarks(const std::vector<PenPalCard>& cards, const L10n& l10n) {
    std::vector<std::string> names;
    std::vector<std::string> seen;
    for (const PenPalCard& card : cards) {
        // Only delivered cards count, and each city once, in the order of the cards. Delivered A,
        // undelivered B, delivered A gives just A's name.
        if (!card.delivery || std::find(seen.begin(), seen.end(), card.cityId) != seen.end())
            continue;
        seen.push_back(card.cityId);
        if (std::optional<std::string> name = ShareCardComposer::hubPlaceName(&card.cityNames, l10n))
            names.push_back(std::move(*name));
    }
    return names;
}

std::vector<PenPalRelationshipDisplay> penPalRelationships(const PenPalState& pals,
                                                           const std::vector<Letter>& letters,
                                                           const L10n& l10n) {
    // The ids of the cards that letters bring, needed by the filter below.
    std::vector<Uuid> carried;
    for (const Letter& letter : letters)
        if (letter.penPalCards)
            for (const PenPalCard& card : *letter.penPalCards)
                carried.push_back(card.id);
    const Calendar calendar = Calendar::current();
    std::vector<PenPalRelationshipDisplay> shown;
    // Walks the stored relations backwards, so the last one stored is shown first.
    for (auto relationship = pals.relations.rbegin(); relationship != pals.relations.rend(); ++relationship) {
        std::vector<PenPalCard> cards = pals.cardsFor(relationship->id);
        // Removes a received card that is still unread and that no letter carries. Cards without a
        // delivery, and those already read, stay whatever the letters hold.
        std::erase_if(cards, [&](const PenPalCard& card) {
            return card.delivery && !card.delivery->read &&
                   std::find(carried.begin(), carried.end(), card.id) == carried.end();
        });
        // Newest first; the stable sort leaves cards sent at the same second in the order
        // `cardsFor` gave them.
        std::stable_sort(cards.begin(), cards.end(), [](const PenPalCard& a, const PenPalCard& b) {
            return a.sentAt.seconds > b.sentAt.seconds;
        });
        PenPalRelationshipDisplay display{.id = relationship->id,
                                          .appearance = relationship->appearance,
                                          .ended = relationship->endedAt.has_value()};
        // Taken after the filter and the sort, so removed cards add no city and the newest city
        // comes first. It also has to precede the loop below, which moves the cards away.
        const std::vector<std::string> postmarks = penPalPostmarks(cards, l10n);
        if (!postmarks.empty()) {
            // The separator goes before every name but the first: two names A and B become "A, B",
            // or "A、B" in simplified Chinese.
            const std::string separator = l10n.language() == Language::zhHans ? "、" : ", ";
            std::string joined;
            for (const std::string& name : postmarks)
                joined += (joined.empty() ? "" : separator) + name;
            display.postmarks = l10n("penPal.postmarks", joined);
        }
        for (PenPalCard& card : cards) {
            const std::string day = l10n.day(DayKey::string(card.sentAt, calendar), true);
            std::string label = l10n(card.delivery ? "penPal.receivedOn" : "penPal.sentOn", day);
            // The label and this flag are worked out before the card is moved into its row,
            // because the moved-from card must not be read.
            const bool unread = card.delivery && !card.delivery->read;
            display.rows.push_back({.card = std::move(card), .label = std::move(label), .unread = unread});
        }
        shown.push_back(std::move(display));
    }
    return shown;
}

// ---- the category menu --------------------------------------------------------------------------------

PenPalCategoryMenu::PenPalCategoryMenu(const L10n& l10n, Options options,
                                       std::function<void(PenPalCategory)> send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)) {
    // The widget is only a frame around its button: its policy, height, hint and geometry all
    // follow the button's.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    button_ = new PaperButton({{options.title.value_or(l10n("penPal.write")),
                                {.font = PixelFont::font(12), .colour = options.colour}}},
                              {.padding = 8, .border = options.colour}, this);
    button_->setObjectName(QStringLiteral("pen-pal-write"));
    menu_ = new QMenu(this);
    menu_->setFont(PixelFont::font(12));
    for (const auto& [category, key] : categories) {
        QAction* action = menu_->addAction(QString::fromStdString(l10n(key)));
        action->setObjectName(QString::fromUtf8(key));
        connect(action, &QAction::triggered, this, [this, category = category] { choose(category); });
    }
    // `popup` returns at once, unlike `exec`, so no nested event loop runs while a model signal
    // may rebuild the control that owns this menu. The point is the button's lower left corner:
    // for a button 30 pixels high, 30 below its top.
    connect(button_, &QAbstractButton::clicked, this,
            [this] { menu_->popup(button_->mapToGlobal(QPoint(0, button_->height()))); });
}

QAbstractButton* PenPalCategoryMenu::button() const {
    return button_;
}

void PenPalCategoryMenu::choose(PenPalCategory category) {
    // Calling an empty `std::function` would throw, so a menu made without a callback ignores the
    // choice.
    if (send_)
        send_(category);
}

int PenPalCategoryMenu::heightForWidth(int width) const {
    return button_->heightForWidth(width);
}

QSize PenPalCategoryMenu::sizeHint() const {
    return button_->sizeHint();
}

void PenPalCategoryMenu::resizeEvent(QResizeEvent*) {
    button_->setGeometry(rect());
}

// ---- a card -------------------------------------------------------------------------------------------

PenPalCardBody::PenPalCardBody(PenPalCard card, PetCatalog pets, QWidget* parent)
    : PaperSection(parent), card_(std::move(card)), pets_(std::move(pets)) {
    // Called in the body, when `card_` and `pets_` are already set, because `fill` reads both.
    rebuild();
}

void PenPalCardBody::fill(PaperColumn* column, const ViewEnvironment& environment) {
    const L10n l10n = environment.l10n();
    column->add(new StrayTravelerPostmarkView(StrayTravelerPostmark::card(card_, l10n), pets_), rowGap);
    // A card without localized text still gets its text widget, holding an empty string.
    auto* text = new PaperText(LetterComposer::localized(card_.texts, l10n).value_or(std::string()),
                               {.font = PaperText::bodyFont(), .lineSpacing = 4});
    text->setObjectName(QStringLiteral("pen-pal-card-text"));
    column->add(text, rowGap);
}

// ---- the controls -------------------------------------------------------------------------------------

PenPalControl::PenPalControl(AppModel* model, ThemeToken lineColour, ThemeToken menuColour, QWidget* parent)
    : PaperSection(parent), model_(model), lineColour_(lineColour), menuColour_(menuColour) {}

// Meant to be called once per control, since a second call would connect everything twice. `this`
// is the context of each connection, so Qt drops them when the control is destroyed.
void PenPalControl::follow() {
    if (model_.isNull())
        return;
    const auto again = [this] { refresh(); };
    // The braces deduce a single type, so a signal added here must have the same signature as the
    // others. `nowChanged` belongs in the list because the checks for starting and replying take
    // the current time.
    for (auto signal : {&AppModel::stateChanged, &AppModel::nowChanged, &AppModel::isLockedChanged,
                        &AppModel::hubBookChanged, &AppModel::catalogChanged})
        connect(model_, signal, this, again);
    // The flow's inbox reads change what may be started without changing the journey.
    if (PenPalFlow* flow = PenPalFlow::of(*model_))
        connect(flow, &PenPalFlow::changed, this, again);
}

void PenPalControl::refresh() {
    // `current` is virtual and dereferences the model in both subclasses, so the null check is
    // made here, and the base constructor leaves the first `refresh` to the subclasses.
    PenPalControlDisplay display = model_.isNull() ? PenPalControlDisplay{} : current();
    // `display_` starts out empty, so without `built_` a control whose first display is empty
    // would return here and never reach `hide`.
    if (built_ && display == display_)
        return;
    built_ = true;
    display_ = std::move(display);
    rebuild();
    // A control with nothing to show takes no place, nor the gap above it, in its column. Shown again
    // only inside a parent: a widget without one would open as a window of its own.
    if (display_.empty())
        hide();
    else if (isHidden() && parentWidget() != nullptr)
        show();
}

void PenPalControl::fill(PaperColumn* column, const ViewEnvironment& environment) {
    // Cleared first, because a display without a menu title makes no new menu and the pointer
    // would otherwise keep naming the previous one.
    menu_ = nullptr;
    const L10n l10n = environment.l10n();
    if (display_.line) {
        auto* line =
            new PaperText(l10n(*display_.line), {.font = PixelFont::font(12), .colour = lineColour_});
        line->setObjectName(QString::fromStdString(*display_.line));
        column->add(line, rowGap);
    }
    if (display_.menuTitle) {
        menu_ = new PenPalCategoryMenu(
            l10n, {.title = l10n(*display_.menuTitle), .colour = menuColour_},
            [this](PenPalCategory category) { send(category); }, this);
        column->add(menu_, rowGap);
    }
}

// The target and both flags are frozen at construction. The control still reacts to the model, but
// only through `pending` and `busy`, which `current` reads afresh.
PenPalInvitation::PenPalInvitation(AppModel* model, PenPalPendingCard::Target target, bool unavailable,
                                   bool canStart, ThemeToken menuColour, QWidget* parent)
    : PenPalInvitation(
          model,
          [target, unavailable, canStart] {
              return std::optional(PenPalInvitationInput{.target = target,
                                                         .unavailable = unavailable,
                                                         .canStart = canStart,
                                                         .pending = {},
                                                         .busy = {}});
          },
          menuColour, parent) {}

// `inputs_` has to be set before `refresh`, which calls it through `current`. Subclasses vary the
// function they pass in, not `current`, since an override of theirs would not be reached from this
// constructor.
PenPalInvitation::PenPalInvitation(AppModel* model, Inputs inputs, ThemeToken menuColour, QWidget* parent)
    : PenPalControl(model, ThemeToken::textMuted, menuColour, parent), inputs_(std::move(inputs)) {
    follow();
    refresh();
}

// The function given here runs again at each refresh and each send, so it reads the model anew and
// holds a watched pointer for the case that the model is gone.
PenPalInvitation* PenPalInvitation::sharedRide(AppModel* model, const Uuid& passageId, QWidget* parent) {
    const QPointer<AppModel> watched(model);
    return new PenPalInvitation(
        model,
        [watched, passageId]() -> std::optional<PenPalInvitationInput> {
            if (watched.isNull() || !watched->canMatchSameRide())
                return std::nullopt;
            const auto& journey = watched->state();
            // One branch makes a new optional, so the conditional yields a temporary, and binding
            // it to a const reference keeps it alive to the end of the function.
            const auto& listed = journey && journey->penPals ? journey->penPals->unavailablePassageIds
                                                             : std::optional<std::vector<Uuid>>();
            return PenPalInvitationInput{
                .target = PenPalPendingCard::Target::passage(passageId),
                .unavailable =
                    listed && std::find(listed->begin(), listed->end(), passageId) != listed->end(),
                .canStart = canStartPenPalFromPassage(*watched, passageId, watched->now()),
                .pending = {},
                .busy = {}};
        },
        ThemeToken::paperCompanionText, parent);
}

// Gives the menu's title even while the control shows only a line, and nothing when there is no
// invitation. The choice repeats the one in `penPalInvitationDisplay`, so the two must be changed
// together.
std::optional<std::string> PenPalInvitation::title() const {
    const std::optional<PenPalInvitationInput> input = inputs_();
    if (!input)
        return std::nullopt;
    return input->target.kind == Case::passage ? "sameRide.invite" : "penPal.write";
}

PenPalControlDisplay PenPalInvitation::current() const {
    std::optional<PenPalInvitationInput> input = inputs_();
    if (!input)
        return {};
    // Completes the input with the two facts the input functions leave empty. `model_` is used
    // unchecked here because `refresh` has already tested it.
    input->pending = pendingPenPalTarget(*model_);
    input->busy = model_->hubBook().penPalBusyInvitation;
    return penPalInvitationDisplay(*input);
}

void PenPalInvitation::send(PenPalCategory category) {
    if (model_.isNull())
        return;
    // The input is asked for again at the moment of sending, so nothing is queued if the
    // invitation has vanished since the menu was drawn.
    if (const std::optional<PenPalInvitationInput> input = inputs_())
        queuePenPalCard(*model_, category, input->target);
}

PenPalStartAction::PenPalStartAction(StrayLetter letter, AppModel* model, ThemeToken menuColour,
                                     QWidget* parent)
    : PenPalInvitation(
          model,
          [watched = QPointer<AppModel>(model), letter = std::move(letter)] {
              // Spelled out as an optional, not `nullopt`, because the lambda's return type is
              // deduced and both returns must have the same type.
              if (watched.isNull())
                  return std::optional<PenPalInvitationInput>();
              const AppModel& m = *watched;
              // The journey is passed as a pointer that is used during this call only; null stands
              // for no journey and gives no invitation.
              return penPalStartInvitation(
                  letter, m.state() ? &*m.state() : nullptr,
                  [&](const StrayLetter& stored) { return canStartPenPal(m, stored, m.now()); });
          },
          menuColour, parent) {}

// The id is set before `refresh` runs, since `current` needs it to compare against the pending and
// the failed target.
PenPalReplyAction::PenPalReplyAction(Uuid relationshipId, AppModel* model, QWidget* parent)
    : PenPalControl(model, ThemeToken::paperMuted, ThemeToken::paperCompanionText, parent),
      relationshipId_(relationshipId) {
    follow();
    refresh();
}

PenPalControlDisplay PenPalReplyAction::current() const {
    const AppModel& model = *model_;
    return penPalReplyDisplay({.relationshipId = relationshipId_,
                               .pending = pendingPenPalTarget(model),
                               .replyFailedFor = model.hubBook().penPalReplyFailedFor,
                               .canReply = canReplyToPenPal(model, relationshipId_, model.now())});
}

// Queues for the same relationship target that `penPalReplyDisplay` compares with, so once that
// card is pending this control shows the queued line.
void PenPalReplyAction::send(PenPalCategory category) {
    if (!model_.isNull())
        queuePenPalCard(*model_, category, PenPalPendingCard::Target::relationship(relationshipId_));
}

}  // namespace roam::app
