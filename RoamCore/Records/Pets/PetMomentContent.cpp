/*
 * Loads the pet's turning-point cards, refuses a file with an incomplete set, and finds a card by
 * stage or identity. load decodes the text first through the fromJson readers, then checks the
 * growth cards, then the identity cards if there are any. Decoding alone checks none of these
 * rules, so content built through fromJson directly may have gaps or duplicates. The card lookups
 * return pointers into the content they are called on.
 */
#include "RoamCore/Records/Pets/PetMomentContent.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Records/Pets/MilestoneStages.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

constexpr std::string_view rule = "petMoments";
constexpr std::string_view growthMessage =
    "Juvenile and teen each require one complete, literal bilingual title and body";
constexpr std::string_view identityMessage =
    "Identity cards, when present, require one complete, literal bilingual title and body for every identity";
constexpr const auto& allIdentities = allTravellerIdentities;

// Both languages must be present, hold more than whitespace and be free of "{", "}" and "<", since
// the text is shown as it stands. "Hi {name}" fails; a lone ">" passes, and other languages are
// not looked at.
bool literal(const LocalizedText& text) {
    for (const char* language : {"zh-Hans", "en"}) {
        const auto found = text.find(language);
        if (found == text.end() || text::trimmed(found->second).empty() ||
            found->second.find_first_of("{}<") != std::string::npos)
            return false;
    }
    return true;
}

template <typename C>
bool literalCards(const std::vector<C>& cards) {
    // True for an empty list, so the callers compare the card count separately.
    return std::all_of(cards.begin(), cards.end(),
                       [](const C& c) { return literal(c.title) && literal(c.body); });
}

// Always throws, and load relies on that: it has no return of its own after a failed check.
void fail(std::string_view message) {
    throw ContentValidationError(std::string(PetMomentContent::file), std::string(rule),
                                 std::string(message));
}

}  // namespace

PetMomentContent::Card PetMomentContent::Card::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Card card;
    card.stage = r.required<Stage>("stage");
    card.title = r.required<LocalizedText>("title");
    card.body = r.required<LocalizedText>("body");
    return card;
}

PetMomentContent::IdentityCard PetMomentContent::IdentityCard::fromJson(const Json& json,
                                                                        const JsonPath& path) {
    JsonObjectReader r(json, path);
    IdentityCard card;
    card.identity = r.required<TravellerIdentity>("identity");
    card.title = r.required<LocalizedText>("title");
    card.body = r.required<LocalizedText>("body");
    return card;
}

PetMomentContent PetMomentContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    PetMomentContent content;
    content.version = r.required<std::int64_t>("version");
    content.cards = r.required<std::vector<Card>>("cards");
    content.identities = r.optional<std::vector<IdentityCard>>("identities");
    return content;
}

PetMomentContent PetMomentContent::load(const std::filesystem::path& directory) {
    PetMomentContent content = decodeJsonText<PetMomentContent>(readContentFile(directory / file));

    std::set<Stage> stages;
    for (const Card& card : content.cards)
        stages.insert(card.stage);
    const std::set<Stage> milestones(PetMilestones::stages.begin(), PetMilestones::stages.end());
    // Count and set are both needed to prove one card per stage. A duplicate in place of a missing
    // stage keeps the count right but leaves the set short; an additional duplicate keeps the set
    // right but raises the count. A version below 1 is reported with the same growth message.
    if (content.version < 1 || content.cards.size() != PetMilestones::stages.size() || stages != milestones ||
        !literalCards(content.cards))
        fail(growthMessage);

    // A file without identities skips this group, but an empty list does not: its size of 0
    // differs from the 6 identities.
    if (content.identities) {
        std::set<TravellerIdentity> identities;
        for (const IdentityCard& card : *content.identities)
            identities.insert(card.identity);
        const std::set<TravellerIdentity> every(allIdentities.begin(), allIdentities.end());
        if (content.identities->size() != allIdentities.size() || identities != every ||
            !literalCards(*content.identities))
            fail(identityMessage);
    }
    return content;
}

const PetMomentContent::Card* PetMomentContent::card(Stage stage) const {
    const auto found =
        std::find_if(cards.begin(), cards.end(), [&](const Card& c) { return c.stage == stage; });
    // The pointer is valid only while this content lives and its cards vector is not changed.
    return found == cards.end() ? nullptr : &*found;
}

const PetMomentContent::IdentityCard* PetMomentContent::card(TravellerIdentity identity) const {
    // Null means either that the file has no identity cards or that none matches.
    if (!identities)
        return nullptr;
    const auto found = std::find_if(identities->begin(), identities->end(),
                                    [&](const IdentityCard& c) { return c.identity == identity; });
    return found == identities->end() ? nullptr : &*found;
}

}  // namespace roam
