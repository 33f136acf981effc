/*
 * Builds the courier album in one pass from a list of letters to finished groups. The journey
 * overload asks the mailbox for its letters, drops the ones still on their way and hands the rest
 * to the letter overload. That one collects entries from stays and then from transit cards, with
 * one set of seen courier ids across both, and sorts each list by meeting. The grouping helpers
 * rely on that sort and on the filtering done before them, so they must run last.
 */
#include "RoamCore/Rules/Encounters/CourierCollection.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "RoamCore/Rules/Correspondence/Mailbox.hpp"

namespace roam {

namespace {

using Entry = CourierCollection::Entry;
using Slot = CourierCollection::Slot;

// Day keys are compared as text, which follows the calendar as long as the keys are zero-padded
// with the year first. The courier id settles meetings of the same day, so the result does not
// depend on letter order.
void sortByMeeting(std::vector<Entry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.localDate != b.localDate)
            return a.localDate < b.localDate;
        return a.courier.id < b.courier.id;
    });
}

// Numbers 1 to `size`, each holding its members in order, or one empty slot when none has it. Members
// whose number lies outside 1…size have no slot (decoded couriers never do).
template <class NumberOf>
std::vector<Slot> numberedSlots(std::int64_t size, const std::vector<Entry>& members, NumberOf numberOf) {
    // There can be more slots than `size`: with size 3 and two members both numbered 2, the result
    // is 1 empty, 2, 2, 3 empty. A size of 0 gives no slots.
    std::vector<Slot> slots;
    for (std::int64_t n = 1; n <= size; ++n) {
        bool any = false;
        for (const Entry& member : members)
            if (numberOf(member) == n) {
                slots.push_back(Slot{n, member});
                any = true;
            }
        if (!any)
            slots.push_back(Slot{n, std::nullopt});
    }
    return slots;
}

// Each entry must have a `set`, since it is dereferenced unchecked; `make` passes only such
// entries. They must also come sorted by meeting, because the last one of a group speaks for the
// whole set.
std::vector<CourierCollection::SetGroup> setGroups(const std::vector<Entry>& members) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<Entry>> byID;
    for (const Entry& entry : members) {
        auto& group = byID[entry.courier.set->id];
        if (group.empty())
            order.push_back(entry.courier.set->id);
        group.push_back(entry);
    }
    std::vector<CourierCollection::SetGroup> groups;
    for (const std::string& id : order) {
        const std::vector<Entry>& entries = byID[id];
        const Entry& representative = entries.back();
        CourierCollection::SetGroup group;
        group.id = id;
        group.tier = representative.courier.tier;
        group.names = representative.courier.set->names;
        group.theme = representative.courier.set->theme;
        // Snapshots of one set may disagree on its size. If one says 5 and another 6, six slots
        // are laid out, so a courier numbered 6 still finds a place.
        for (const Entry& entry : entries)
            group.size = std::max(group.size, entry.courier.set->size);
        // Counts couriers, not filled numbers: two couriers sharing a number count as 2.
        group.met = static_cast<std::int64_t>(entries.size());
        group.slots =
            numberedSlots(group.size, entries, [](const Entry& entry) { return entry.courier.set->number; });
        groups.push_back(std::move(group));
    }
    // Only epic is ranked above the rest; the other tiers mix and are ordered by set id.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const CourierCollection::SetGroup& a, const CourierCollection::SetGroup& b) {
                         const bool aEpic = a.tier == CourierSnapshot::Tier::epic;
                         const bool bEpic = b.tier == CourierSnapshot::Tier::epic;
                         if (aEpic != bEpic)
                             return aEpic;
                         return a.id < b.id;
                     });
    return groups;
}

std::vector<CourierCollection::RouteGroup> routeGroups(const std::vector<Entry>& entries) {
    std::vector<CourierCollection::RouteGroup> groups;
    if (entries.empty())
        return groups;
    for (TransitTerrain terrain : {TransitTerrain::sea, TransitTerrain::land}) {
        CourierCollection::RouteGroup group;
        group.terrain = terrain;
        std::vector<Entry> members;
        for (const Entry& entry : entries) {
            // Each courier's totals count for both terrains, whichever it travels itself. One sea
            // courier naming totals of sea 4 and land 3 gives a land album with nobody met and
            // three empty slots.
            group.size = std::max(group.size, entry.courier.route->totals[terrain]);
            if (entry.courier.route->terrain == terrain)
                members.push_back(entry);
        }
        group.met = static_cast<std::int64_t>(members.size());
        group.slots = numberedSlots(group.size, members,
                                    [](const Entry& entry) { return entry.courier.route->number; });
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace

// Unmet ids are unique only within one group: two sets that both lack number 3 each hold an
// "unmet-3".
std::string CourierCollection::Slot::id() const {
    return entry ? entry->courier.id : "unmet-" + std::to_string(number);
}

CourierCollection CourierCollection::make(const std::vector<Letter>& letters) {
    // Shared by both passes, so a courier already taken from a stay is skipped when it turns up
    // again on a transit card.
    std::set<std::string> seen;

    std::vector<Entry> stays;
    for (const Letter& letter : letters) {
        if (!letter.encounter || !letter.encounter->courier)
            continue;
        const EncounterPhoto& photo = *letter.encounter;
        if (!seen.insert(photo.courier->id).second)
            continue;
        Entry entry;
        entry.courier = *photo.courier;
        entry.location.kind = Entry::Location::Kind::city;
        entry.location.city = photo.cityId;
        entry.localDate = photo.localDate;
        entry.letterID = letter.id;
        stays.push_back(std::move(entry));
    }
    sortByMeeting(stays);

    CourierCollection collection;
    std::vector<Entry> inSets;
    // Moves the entries out, so `stays` must not be read afterwards. Both targets keep the meeting
    // order.
    for (Entry& entry : stays)
        (entry.courier.set ? inSets : collection.common).push_back(std::move(entry));
    collection.sets = setGroups(inSets);

    std::vector<Entry> routes;
    for (const Letter& letter : letters) {
        if (!letter.transitEncounterCards)
            continue;
        for (const TransitEncounterCard& card : *letter.transitEncounterCards) {
            if (!card.routePhoto || !card.routePhoto->courier.route)
                continue;
            const CourierSnapshot& courier = card.routePhoto->courier;
            if (!seen.insert(courier.id).second)
                continue;
            Entry entry;
            entry.courier = courier;
            entry.location.kind = Entry::Location::Kind::region;
            entry.location.region = card.region;
            entry.localDate = card.passageDay;
            entry.letterID = letter.id;
            routes.push_back(std::move(entry));
        }
    }
    sortByMeeting(routes);
    collection.routes = routeGroups(routes);
    return collection;
}

CourierCollection CourierCollection::make(const JourneyState& journey, Instant now) {
    std::vector<Letter> delivered = Mailbox::letters(journey);
    // A letter due exactly at `now` counts as delivered.
    std::erase_if(delivered, [now](const Letter& letter) { return now < letter.deliverAt; });
    return make(delivered);
}

}  // namespace roam
