/*
 * Turns the journey, the pet's record and the panel's inputs into the finished texts and flags of
 * the notch's open panel, without touching a widget or storing anything. `make` derives one
 * `NotchDisplay` first and hands it to the header and summary builders, so both describe the same
 * moment. When that display holds a pending departure, the summary stops short of the travel
 * figures and a loadout is built beside it; the road clue is added whatever the phase.
 */
#include "TallyRoam/Views/Notch/NotchExpandedDisplay.hpp"

#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"

namespace roam::app {

namespace {

using Display = NotchExpandedDisplay;

Display::Header makeHeader(const NotchExpandedInputs& in, const NotchDisplay& notch) {
    const L10n& l10n = in.l10n;
    Display::Header made{.pet = in.journey.pet,
                         .nightcap = nightcapNote(in.journey, in.now, in.calendar).has_value(),
                         .facingLeft = notch.returning,
                         .name = in.petName,
                         .bond = std::nullopt,
                         .officeText = in.unread >= 1 ? l10n("compact.mail", Format::grouped(in.unread))
                                                      : l10n("nav.postOffice"),
                         .officeDescription = std::nullopt};
    if (in.care) {
        const int hearts = bondHearts(*in.care);
        made.bond = Display::Header::Bond{.hearts = Format::grouped(hearts),
                                          .name = l10n("profile.bond"),
                                          .description = l10n("profile.bondHearts", hearts)};
    }
    // With 3 unread letters the button's text carries the count and is repeated as the spoken
    // description; with none the text is the plain post office label and the description stays
    // empty.
    if (in.unread >= 1)
        made.officeDescription = made.officeText;
    return made;
}

// Home and returning name the home city, staying names the current one, and pending and outbound
// take the destination the notch display has already worked out.
Display::Summary makeSummary(const NotchExpandedInputs& in, const NotchDisplay& notch) {
    const JourneyState& journey = in.journey;
    const L10n& l10n = in.l10n;
    const auto city = [&](const std::string& id) { return l10n.cityName(in.catalog.city(id)); };
    Display::Summary made;
    switch (journey.phase) {
        case JourneyPhase::home:
            made.title = l10n("home.status.home"), made.place = city(journey.homeCityId);
            break;
        case JourneyPhase::pending:
            made.title = l10n("notch.nextStop"), made.place = notch.destination;
            break;
        case JourneyPhase::outbound:
            made.title = l10n("notch.headingTo"), made.place = notch.destination;
            break;
        case JourneyPhase::staying:
            made.title = l10n("notch.stayingTitle"), made.place = city(journey.currentCityId);
            break;
        case JourneyPhase::returning:
            made.title = l10n("notch.returningTitle"), made.place = city(journey.homeCityId);
            break;
    }
    made.ridingLine = notch.ridingLine;
    // The icon depends on the line: an ID that comes without a riding line is dropped, so the
    // vehicle cannot appear without its text.
    if (notch.ridingLine)
        made.vehicleID = notch.vehicleID;
    made.pending = notch.pending;
    // Progress, detail and today's distance stay empty while a departure waits, and the view hides
    // a widget whose value is empty.
    if (notch.pending)
        return made;
    if (journey.phase == JourneyPhase::outbound || journey.phase == JourneyPhase::returning)
        made.progress = compactProgress(journey);
    made.detail = notch.detail;
    // A day without an entry, or an entry without tokens, counts as zero. A million tokens make
    // one kilometre, so 2,500,000 become 2.5.
    const auto today = journey.days.find(journey.openDate);
    const double km =
        today != journey.days.end() ? static_cast<double>(today->second.tokens.value_or(0)) / 1e6 : 0.0;
    made.todayDistance = l10n("notch.todayDistance", Format::km(km));
    return made;
}

Display::Loadout makeLoadout(const NotchExpandedInputs& in, const NotchDisplay::Pending& pending) {
    const L10n& l10n = in.l10n;
    // Missing departure inputs become empty ones: no hint, nothing to carry and `canDepart` false.
    const NotchExpandedInputs::Departure departure = in.departure.value_or(NotchExpandedInputs::Departure{});
    const NotchDepartureHint& hint = departure.hint;
    Display::Loadout made{.hint = hint.hint,
                          .giftLine = hint.gift ? std::optional(hint.gift->second) : std::nullopt,
                          .carrying = l10n("notch.carrying"),
                          .options = {},
                          .emptyBag = std::nullopt,
                          .changeItem = l10n("notch.changeItem"),
                          .optionsEnabled = !in.locked,
                          .depart = l10n("notch.departNow"),
                          .canDepart = departure.canDepart};
    for (const Item& item :
         pending.carryOptions(departure.carryable, hint.gift ? std::optional(hint.gift->first) : std::nullopt)) {
        // The tick goes into the drawn text alone; the plain name is kept beside it for the
        // tooltip and the spoken name.
        const bool selected = pending.carriedItemID == item.id;
        std::string name = l10n.itemName(item);
        made.options.push_back({.itemID = item.id,
                                .name = name,
                                .text = selected ? "\u2713 " + name : name,
                                .selected = selected});
    }
    // Tested on the options that came out, not on the carryable items that went in.
    if (made.options.empty())
        made.emptyBag = l10n("home.status.emptyBag");
    return made;
}

}  // namespace

NotchExpandedDisplay NotchExpandedDisplay::make(const NotchExpandedInputs& in) {
    const NotchDisplay notch = NotchDisplay::make(in.journey, in.care, in.now, in.catalog, in.l10n);
    NotchExpandedDisplay made{.openPostOffice = in.l10n("menu.openPostOffice"),
                              .header = makeHeader(in, notch),
                              .summary = makeSummary(in, notch),
                              .loadout = std::nullopt,
                              .clue = std::nullopt};
    if (notch.pending)
        made.loadout = makeLoadout(in, *notch.pending);
    if (in.roadClue)
        made.clue = Clue{.title = "\u201C " + in.l10n("journey.roadClue"), .text = *in.roadClue};
    return made;
}

}  // namespace roam::app
