/*
 * Groups the known and the ridden vehicles into the ride book's sections, one per tier and set,
 * and sorts each by number. The roster supplies vehicles without a ticket and the tickets supply
 * their own copies, so a ridden vehicle stays in the book even if the roster no longer has it.
 * Tiers follow a fixed list, sets follow the byte order of their ids, and empty groups yield no
 * section.
 */
#include "RoamCore/Records/Rides/RideBookSection.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "RoamCore/Records/Letters/LetterLocalization.hpp"

namespace roam {

namespace {

// A plain range test accepts any char, whereas std::isdigit is undefined for the negative values
// that UTF-8 bytes can have.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Advances `at` past the digits it returns, which is what moves numberLess forward.
std::string_view digitRun(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return text.substr(start, at - start);
}

// Compares two digit runs by value without converting them: any length fits.
int compareRuns(std::string_view a, std::string_view b) {
    const auto significant = [](std::string_view run) {
        const std::size_t first = run.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : run.substr(first);
    };
    const std::string_view x = significant(a);
    const std::string_view y = significant(b);
    // Without leading zeros the longer run is the larger number, and equal lengths compare
    // correctly as text: 12 < 105, 007 = 7.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    const int order = x.compare(y);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string_view tierKey(RideVehicle::Tier tier) {
    switch (tier) {
        case RideVehicle::Tier::common:
            return "couriers.tier.common";
        case RideVehicle::Tier::rare:
            return "couriers.tier.rare";
        case RideVehicle::Tier::epic:
            return "couriers.tier.epic";
        case RideVehicle::Tier::named:
            return "rides.tier.named";
        case RideVehicle::Tier::scheduled:
            return "rides.tier.scheduled";
    }
    return "couriers.tier.common";
}

}  // namespace

// Orders embedded numbers by value: "A9" comes before "A10", where a plain comparison would put
// "A10" first. "A07" and "A7" tie, so the caller needs a further criterion.
bool numberLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const int order = compareRuns(digitRun(a, i), digitRun(b, j));
            if (order != 0)
                return order < 0;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // One side is used up by now; the shorter remainder goes first, as "12" before "12A".
    return a.size() - i < b.size() - j;
}

std::string RideBookSection::id() const {
    return std::string(enumText(tier)) + "/" + setID.value_or("");
}

std::vector<RideBookSection> RideBookSection::sections(const VehicleRoster& roster,
                                                       const std::map<std::string, RideTicket>& tickets) {
    std::vector<RideVehicle> candidates;
    for (const RideVehicle& vehicle : roster.all())
        if (!tickets.contains(vehicle.id))
            candidates.push_back(vehicle);
    // Relies on each ticket being keyed by its vehicle's id; otherwise a vehicle could be listed
    // twice.
    for (const auto& [id, ticket] : tickets)
        candidates.push_back(ticket.vehicle);

    // Sets the order of the sections; a tier left out of this list would vanish from the book.
    constexpr std::array tiers{RideVehicle::Tier::common, RideVehicle::Tier::rare, RideVehicle::Tier::epic,
                               RideVehicle::Tier::named, RideVehicle::Tier::scheduled};
    std::vector<RideBookSection> result;
    for (const RideVehicle::Tier tier : tiers) {
        // The set-less group keys as the empty text, so it comes first.
        std::map<std::string, std::vector<RideVehicle>> groups;
        for (const RideVehicle& vehicle : candidates)
            if (vehicle.tier == tier)
                groups[vehicle.set.value_or("")].push_back(vehicle);
        for (auto& [setKey, vehicles] : groups) {
            std::stable_sort(vehicles.begin(), vehicles.end(),
                             [](const RideVehicle& a, const RideVehicle& b) {
                                 if (numberLess(a.number, b.number))
                                     return true;
                                 if (numberLess(b.number, a.number))
                                     return false;
                                 // Ids settle ties between numbers such as 07 and 7.
                                 return a.id < b.id;
                             });
            RideBookSection section;
            section.tier = tier;
            if (vehicles.front().set)
                section.setID = vehicles.front().set;
            if (section.setID) {
                // The first ticket in number order that carries names wins over the roster.
                for (const RideVehicle& vehicle : vehicles) {
                    const auto ticket = tickets.find(vehicle.id);
                    if (ticket != tickets.end() && ticket->second.vehicle.setNames) {
                        section.setNames = ticket->second.vehicle.setNames;
                        break;
                    }
                }
                if (!section.setNames)
                    if (const LocalizedText* names = roster.setNames(*section.setID))
                        section.setNames = *names;
            }
            // Counted before the move below, which hands the vehicles over to the section.
            section.collected = static_cast<std::int64_t>(std::count_if(
                vehicles.begin(), vehicles.end(),
                [&tickets](const RideVehicle& vehicle) { return tickets.contains(vehicle.id); }));
            section.vehicles = std::move(vehicles);
            result.push_back(std::move(section));
        }
    }
    return result;
}

std::string RideBookSection::title(const LetterLocalization& l10n) const {
    const std::string base = l10n(tierKey(tier));
    if (!setID)
        return base;
    // A set without a usable name shows its raw id.
    const std::string name = LetterComposer::localized(setNames, l10n).value_or(*setID);
    return l10n("rides.set", base, name);
}

}  // namespace roam
