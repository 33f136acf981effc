/*
 * Decides whether a newly settled identity is due to be shown, by comparing the journey's read
 * identity letters with the stages listed in the care record. establishBaseline has to run first,
 * since pending and acknowledge do nothing while that list is absent. From then on acknowledge
 * adds a shown stage to the list, which stops pending from returning a settlement at that stage
 * again.
 */
#include "RoamCore/Rules/Pets/IdentityMoments.hpp"

#include <algorithm>

namespace roam::IdentityMoments {

namespace {

bool isIdentityStage(Stage stage) {
    return std::find(identityStages.begin(), identityStages.end(), stage) != identityStages.end();
}

bool holds(const std::vector<Stage>& list, Stage stage) {
    return std::find(list.begin(), list.end(), stage) != list.end();
}

}  // namespace

std::optional<IdentitySettlement> latestRead(const JourneyState& journey) {
    const Letter* newest = nullptr;
    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::identity && letter.read && (!newest || letter.id > newest->id))
            newest = &letter;
    if (!newest)
        return std::nullopt;
    // A newest letter that carries no settlement gives none; older letters are not searched for
    // one.
    return newest->identitySettlement;
}

bool establishBaseline(const JourneyState& journey, CareState& care) {
    if (care.seenIdentityMoments)
        return false;
    std::vector<Stage> seen;
    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::identity && letter.read && letter.identitySettlement)
            seen.push_back(letter.identitySettlement->stage);
    // The list is set even when it is empty, so a later call finds a baseline and leaves it alone.
    care.seenIdentityMoments = std::move(seen);
    return true;
}

std::optional<IdentitySettlement> pending(const JourneyState& journey, const CareState& care) {
    if (!care.seenIdentityMoments)
        return std::nullopt;
    std::optional<IdentitySettlement> settlement = latestRead(journey);
    if (!settlement || !isIdentityStage(settlement->stage) ||
        holds(*care.seenIdentityMoments, settlement->stage))
        return std::nullopt;
    const std::string identity(enumText(settlement->identity));
    // An absent previous identity equals no text, so a first identity passes this check.
    if (settlement->previousIdentity == identity)
        return std::nullopt;
    if (care.identity != identity)
        return std::nullopt;
    return settlement;
}

void acknowledge(Stage stage, CareState& care) {
    if (!isIdentityStage(stage) || !care.seenIdentityMoments || holds(*care.seenIdentityMoments, stage))
        return;
    care.seenIdentityMoments->push_back(stage);
}

}  // namespace roam::IdentityMoments
