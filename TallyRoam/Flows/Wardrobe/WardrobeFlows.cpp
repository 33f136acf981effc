/*
 * The tick's grant and dressing the pet follow one round: copy the care record out of the model,
 * let `WardrobeRules` alter the copy, and hand it back through `change` only when the wardrobe
 * differs. Gift days are kept apart from that record, in the model's defaults; they are noted
 * while a grant is made and read back when a friend's note is composed. The remaining methods only
 * read, and give an empty result when something they need is absent.
 */
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"

#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Model/FriendGiftDays.hpp"

namespace roam::app {

std::string WardrobeFlows::friendGiftDaysKey(const JourneyState& journey, const CareState& care) {
    return FriendGiftDays::key(journey, care);
}

std::map<std::string, std::string> WardrobeFlows::friendGiftDays(const JourneyState& journey,
                                                                 const CareState& care) const {
    return FriendGiftDays::read(model_.defaults(), journey, care);
}

// A false answer also promises that care, state and catalog are present, and the callers
// dereference them without testing again.
bool WardrobeFlows::blocked() const {
    return model_.savesInMemory() || model_.isLocked() || model_.onboarding() || !model_.care() ||
           !model_.state() || !model_.catalog();
}

void WardrobeFlows::reconcileWardrobe(CareState& care, const std::vector<Letter>& letters, Instant at,
                                      const CityCatalog& catalog) const {
    if (model_.savesInMemory() || model_.isLocked())
        return;
    const Calendar calendar = Calendar::current();
    // Takes the current calendar's time zone, so both calendars handed to the rules turn the day
    // at the same moment.
    const Calendar gregorian = Calendar::gregorian(calendar.timeZoneID());
    const std::set<std::string> friends = WardrobeRules::reconcile(
        care, {.letters = letters, .at = at, .catalog = catalog, .calendar = calendar, .gregorian = gregorian});
    // A gift day is filed under the journey as well as the pet, so without a journey the grants
    // still reach `care` but no day is noted.
    if (model_.state())
        FriendGiftDays::record(model_.defaults(), *model_.state(), care, friends, at);
}

void WardrobeFlows::receiveWardrobeDeliveries(Instant at) const {
    if (blocked())
        return;
    CareState care = *model_.care();
    reconcileWardrobe(care, model_.state()->letters, at, *model_.catalog());
    // Without this comparison every tick would push an unchanged record through `change`.
    if (care.wardrobe == model_.care()->wardrobe)
        return;
    model_.change({.care = std::move(care)});
}

std::map<WardrobeSlot, std::string> WardrobeFlows::wardrobeWearing() const {
    if (!model_.care() || !model_.care()->wardrobe || !model_.catalog())
        return {};
    return WardrobeRules::shownWearing(*model_.care()->wardrobe, model_.catalog()->pets());
}

void WardrobeFlows::toggleWardrobeItem(const std::string& itemID) const {
    if (blocked() || !model_.care()->wardrobe)
        return;
    CareState care = *model_.care();
    WardrobeRules::toggle(itemID, *care.wardrobe, model_.catalog()->pets());
    // A toggle that altered nothing ends here, so it earns no bond point either.
    if (care.wardrobe == model_.care()->wardrobe)
        return;
    model_.change({.care = std::move(care)});
    // Dressing the pet is care, and earns its bond point.
    BondFlows(model_, model_.clock()).recordBond(BondSource::care);
}

std::string WardrobeFlows::friendNote(const FriendContent::Entry& entry, const JourneyState& journey,
                                      const std::string& date, const L10n& l10n) const {
    bool mentionsGift = false;
    const std::optional<CareState>& care = model_.care();
    // The gift must be among the owned items; a remembered day alone does not bring it up.
    if (!model_.savesInMemory() && care && care->wardrobe &&
        care->wardrobe->owned.contains(WardrobeRules::friendGiftItemID(entry.id))) {
        const std::map<std::string, std::string> days = friendGiftDays(journey, *care);
        if (const auto gift = days.find(entry.id); gift != days.end()) {
            const Calendar calendar = Calendar::current();
            const std::optional<std::int64_t> from = DayKey::ordinal(gift->second, calendar);
            const std::optional<std::int64_t> to = DayKey::ordinal(date, calendar);
            // With the gift on day ordinal 100, notes for 100, 101 and 102 mention it, while 99
            // and 103 do not. A day that gives no ordinal counts as no mention.
            mentionsGift = from && to && *to - *from >= 0 && *to - *from <= 2;
        }
    }
    return LetterComposer::localized(entry.note(journey.seed, date, mentionsGift), l10n).value_or(std::string());
}

std::optional<std::string> WardrobeFlows::wardrobeEnclosure(const Letter& letter, const L10n& l10n) const {
    if (letter.kind != Letter::Kind::daily || letter.encounter)
        return std::nullopt;
    if (!model_.state() || !model_.care() || !model_.care()->wardrobe || !model_.catalog())
        return std::nullopt;
    const std::map<std::int64_t, WardrobeItem> enclosed =
        WardrobeRules::attachments(model_.state()->letters, *model_.care()->wardrobe, *model_.catalog());
    const auto found = enclosed.find(letter.id);
    if (found == enclosed.end())
        return std::nullopt;
    const std::optional<std::string> name = LetterComposer::localized(found->second.names, l10n);
    // An item without a usable name gives no line, rather than an enclosure line with a gap in it.
    if (!name || name->empty())
        return std::nullopt;
    return l10n("wardrobe.letterEnclosure", *name);
}

}  // namespace roam::app
