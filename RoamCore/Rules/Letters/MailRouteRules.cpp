#include "RoamCore/Rules/Letters/MailRouteRules.hpp"

#include <algorithm>
#include <set>
#include <string>

namespace roam {

namespace MailRouteRules {

bool isDue(std::int64_t companionDays, std::span<const CareState::MailRouteChapter> delivered) {
    std::int64_t last = 0;
    for (const CareState::MailRouteChapter& chapter : delivered)
        last = std::max(last, chapter.companionDays);
    return companionDays >= last + companionDaysPerChapter;
}

std::optional<NextChapter> next(std::span<const MailRouteContent::Route> routes,
                                std::span<const CareState::MailRouteChapter> delivered) {
    for (const MailRouteContent::Route& route : routes) {
        std::set<std::int64_t> done;
        for (const CareState::MailRouteChapter& chapter : delivered)
            if (chapter.routeId == route.id)
                done.insert(chapter.chapter);
        const auto count = static_cast<std::int64_t>(route.chapters.size());
        for (std::int64_t number = 1; number <= count; ++number)
            if (!done.contains(number))
                return NextChapter{&route, number};
    }
    return std::nullopt;
}

}  // namespace MailRouteRules

std::vector<Letter> repairedMailRouteLetters(const JourneyState& journey, Instant deliveredBy) {
    std::vector<const Letter*> finals;
    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::serial && letter.deliverAt <= deliveredBy &&
            letter.mailRouteSettlement && letter.mailRouteSettlement->completesRoute())
            finals.push_back(&letter);
    std::stable_sort(finals.begin(), finals.end(),
                     [](const Letter* a, const Letter* b) { return a->id < b->id; });
    std::vector<Letter> repaired;
    std::set<std::string> routes;
    for (const Letter* letter : finals)
        if (routes.insert(letter->mailRouteSettlement->routeId).second)
            repaired.push_back(*letter);
    return repaired;
}

std::vector<MailRouteSettlement> repairedMailRoutes(const JourneyState& journey, Instant now) {
    std::vector<MailRouteSettlement> settlements;
    for (const Letter& letter : repairedMailRouteLetters(journey, now))
        settlements.push_back(*letter.mailRouteSettlement);
    return settlements;
}

}  // namespace roam
