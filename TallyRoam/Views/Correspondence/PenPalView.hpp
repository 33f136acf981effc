#pragma once

// The pen-pal correspondence on screen: another user's pet, known only by its look and the cities its
// cards come from, with whom the pet takes turns sending one short card at a time through the hub.
//
// - `PenPalCardBody`: a card's traveller postmark and text (the letter page places it too);
// - `PenPalCategoryMenu`: the three kinds of card, as one menu button;
// - `PenPalInvitation`: the first card to someone with no correspondence yet, or why it cannot go;
// - `PenPalStartAction`: the invitation to the writer of a stray letter;
// - `PenPalReplyAction`: the next card of a running correspondence.
//
// None of them keeps state or changes the journey itself: every change goes through the pen-pal
// operations, and the model's new state draws them again. What each shows is worked out by a pure
// function over plain inputs, which is what tests read.
//
//     auto* invite = new PenPalInvitation(&model, PenPalPendingCard::Target::passage(card.id),
//                                         unavailable, canStart);
//     auto* reply = new PenPalReplyAction(card.relationshipId, &model);

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Correspondence/PenPalCard.hpp"
#include "RoamCore/Records/Correspondence/PenPalCategory.hpp"
#include "RoamCore/Records/Correspondence/PenPalPendingCard.hpp"
#include "RoamCore/Records/Correspondence/PenPalState.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/Uuid.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Paper/PaperSection.hpp"

#include <QAbstractButton>
#include <QPointer>

class QMenu;

namespace roam::app {

class PaperButton;

// What an invitation or a reply control shows, top to bottom: a line (a localisation key), then the
// category menu under its title key. Either may be missing; with neither the control shows nothing.
struct PenPalControlDisplay {
    std::optional<std::string> line = {};       // "penPal.unavailable", "penPal.queued" or "penPal.waiting"
    std::optional<std::string> menuTitle = {};  // "penPal.write" or "sameRide.invite"
    bool empty() const { return !line && !menuTitle; }
    bool operator==(const PenPalControlDisplay&) const = default;
};

struct PenPalInvitationInput {
    PenPalPendingCard::Target target;
    bool unavailable = false;  // the hub had no pen pal for the target
    bool canStart = false;
    std::optional<PenPalPendingCard::Target> pending = {};  // the target of the card waiting to go
    std::optional<PenPalPendingCard::Target> busy = {};     // the invitation the hub last refused as busy
};
PenPalControlDisplay penPalInvitationDisplay(const PenPalInvitationInput& input);

struct PenPalReplyInput {
    Uuid relationshipId;
    std::optional<PenPalPendingCard::Target> pending = {};
    std::optional<Uuid> replyFailedFor = {};  // the relationship whose last reply the hub refused
    bool canReply = false;
};
PenPalControlDisplay penPalReplyDisplay(const PenPalReplyInput& input);

// The invitation a stray letter offers: none without a hub id or without the journey's own copy of
// the letter. `canStart` is asked about that stored copy, never about the letter given.
std::optional<PenPalInvitationInput> penPalStartInvitation(
    const StrayLetter& letter, const JourneyState* journey,
    const std::function<bool(const StrayLetter& stored)>& canStart);

// The target of the card waiting to be sent; none without a journey, pen-pal state or waiting card.
std::optional<PenPalPendingCard::Target> pendingPenPalTarget(const AppModel& model);

// One correspondence as the friends collection lists it.
struct PenPalRelationshipDisplay {
    struct Row {
        PenPalCard card;
        std::string label;    // "penPal.sentOn" or "penPal.receivedOn" with the full day
        bool unread = false;  // a received card not read yet: drawn in paperCompanionText
        bool operator==(const Row&) const = default;
    };
    Uuid id;
    EncounterAppearance appearance;
    std::optional<std::string> postmarks = {};  // "penPal.postmarks" with one city per origin, newest first
    bool ended = false;
    std::vector<Row> rows = {};  // newest first
    bool operator==(const PenPalRelationshipDisplay&) const = default;
};

// Every relationship, the last stored first. A card is listed once it is the pet's own, read, or
// carried by one of the delivered `letters`: a received card that no letter has brought yet stays out.
std::vector<PenPalRelationshipDisplay> penPalRelationships(const PenPalState& pals,
                                                           const std::vector<Letter>& letters,
                                                           const L10n& l10n);
// The origin cities of the received cards among `cards` (in their order), each once, named in the
// current language; a city without a name is left out.
std::vector<std::string> penPalPostmarks(const std::vector<PenPalCard>& cards, const L10n& l10n);

// A button that opens the menu of the three card categories (greeting, road, recommend); choosing one
// calls `send`. The label is the title, "penPal.write" by default, in the pixel font at 12 points.
class PenPalCategoryMenu final : public QWidget {
    Q_OBJECT

  public:
    struct Options {
        std::optional<std::string> title = {};               // the label's text; none: "penPal.write"
        ThemeToken colour = ThemeToken::paperCompanionText;  // of the label and the frame
    };
    PenPalCategoryMenu(const L10n& l10n, Options options, std::function<void(PenPalCategory)> send,
                       QWidget* parent = nullptr);

    QAbstractButton* button() const;
    QMenu* menu() const { return menu_; }
    // What choosing the category does, as if picked from the open menu.
    void choose(PenPalCategory category);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    PaperButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
    std::function<void(PenPalCategory)> send_;
};

// A card's postmark (the traveller who wrote it, the card's label, its city) over its text.
class PenPalCardBody final : public PaperSection {
    Q_OBJECT

  public:
    PenPalCardBody(PenPalCard card, PetCatalog pets, QWidget* parent = nullptr);
    const PenPalCard& card() const { return card_; }

  protected:
    void fill(PaperColumn* column, const ViewEnvironment& environment) override;

  private:
    PenPalCard card_;
    PetCatalog pets_;
};

// What the pen-pal controls share: they follow the model (its journey, the hub's refusals, the lock,
// the clock and the flow's inbox reads) and fill themselves again only when what they show changed,
// so a tick of the clock never takes the keyboard's place away.
class PenPalControl : public PaperSection {
    Q_OBJECT

  public:
    const PenPalControlDisplay& display() const { return display_; }
    // The category menu shown; null when there is none.
    PenPalCategoryMenu* categoryMenu() const { return menu_; }
    // Works the display out again from the model; fills again when it changed.
    void refresh();

  protected:
    PenPalControl(AppModel* model, ThemeToken lineColour, ThemeToken menuColour, QWidget* parent);
    virtual PenPalControlDisplay current() const = 0;
    virtual void send(PenPalCategory category) = 0;
    void fill(PaperColumn* column, const ViewEnvironment& environment) override;
    void follow();

    QPointer<AppModel> model_;

  private:
    ThemeToken lineColour_;
    ThemeToken menuColour_;
    PenPalControlDisplay display_;
    PenPalCategoryMenu* menu_ = nullptr;
    bool built_ = false;
};

// The first card to a target without a correspondence: why it cannot go, that it waits to go, that the
// hub was busy, and the category menu while a start is allowed.
class PenPalInvitation : public PenPalControl {
    Q_OBJECT

  public:
    // What the invitation is worked out from at each change; none: it shows nothing.
    using Inputs = std::function<std::optional<PenPalInvitationInput>()>;

    // `menuColour`: the menu's on the page it sits on (paperCompanionText on paper).
    PenPalInvitation(AppModel* model, PenPalPendingCard::Target target, bool unavailable, bool canStart,
                     ThemeToken menuColour = ThemeToken::paperCompanionText, QWidget* parent = nullptr);
    // The invitation to the other pet of a shared ride: offered only while shared rides may be matched,
    // unavailable once the hub said so, and allowed by the flow's check for that passage.
    static PenPalInvitation* sharedRide(AppModel* model, const Uuid& passageId, QWidget* parent = nullptr);

    // The menu's title: "sameRide.invite" for a shared ride, else "penPal.write" (a key); none while
    // the invitation shows nothing.
    std::optional<std::string> title() const;

  protected:
    PenPalInvitation(AppModel* model, Inputs inputs, ThemeToken menuColour, QWidget* parent);

  private:
    PenPalControlDisplay current() const override;
    void send(PenPalCategory category) override;

    Inputs inputs_;
};

// The invitation to a stray letter's writer, with what the journey holds of that letter and whether a
// start is allowed worked out again on every change; nothing for a letter the journey does not hold.
class PenPalStartAction final : public PenPalInvitation {
    Q_OBJECT

  public:
    PenPalStartAction(StrayLetter letter, AppModel* model,
                      ThemeToken menuColour = ThemeToken::paperCompanionText, QWidget* parent = nullptr);
};

// The next card of one correspondence: that it waits to go, that the hub refused the last one, and the
// menu while it is the pet's turn.
class PenPalReplyAction final : public PenPalControl {
    Q_OBJECT

  public:
    PenPalReplyAction(Uuid relationshipId, AppModel* model, QWidget* parent = nullptr);

  private:
    PenPalControlDisplay current() const override;
    void send(PenPalCategory category) override;

    Uuid relationshipId_;
};

}  // namespace roam::app
