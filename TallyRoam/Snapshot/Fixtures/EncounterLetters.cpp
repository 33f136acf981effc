/*
 * Builds letters by taking the first letter of a fresh journey and overwriting the fields that
 * make it a meeting. `encounterExample` does this once; `courierExamples` calls it again for each
 * of its four plans and then replaces the id, the city, the encounter and the texts. What a letter
 * needs from the content is checked on the way, and the first thing lacking ends the call with no
 * letter and its description in `missing`.
 */
#include "TallyRoam/Snapshot/Fixtures/EncounterLetters.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Records/Encounters/EncounterFallbackStage.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "RoamCore/Records/Journey/JourneyError.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureDays.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"

namespace roam::app::Snapshots {

namespace {

// Courier postcards count down from this id, which keeps them far from the small ids (1, 2, 3) the
// other fixtures look letters up by. The encounter postcard and the first courier postcard both
// get it, so in one journey a search by id could not tell them apart.
constexpr std::int64_t encounterLetterID = std::numeric_limits<std::int64_t>::max() - 1;
constexpr std::int64_t courierSetSize = 12;

// A friend's 16 × 16 picture on a courier's 20 × 20 canvas, standing on its bottom edge.
PixelSprite onCourierCanvas(const PixelSprite& sprite) {
    const auto side = static_cast<std::size_t>(CourierSnapshot::spriteSide);
    PixelSprite canvas{.size = {CourierSnapshot::spriteSide, CourierSnapshot::spriteSide}, .rows = {}};
    // For 16 rows on a side of 20 this is 4, so four blank rows push the picture down to the
    // bottom edge. The sizes are unsigned: without the comparison a taller sprite would wrap the
    // subtraction to a huge count.
    const std::size_t top = side > sprite.rows.size() ? side - sprite.rows.size() : 0;
    for (std::size_t row = 0; row < top; ++row)
        canvas.rows.emplace_back(side, '.');
    for (const std::string& row : sprite.rows) {
        // A row of 16 gets 2 dots on the left, and the resize below adds the 2 on the right. A row
        // wider than the canvas gets none and is cut at its right end.
        const std::size_t pad = side > row.size() ? (side - row.size()) / 2 : 0;
        std::string wide = std::string(pad, '.') + row;
        wide.resize(side, '.');
        canvas.rows.push_back(std::move(wide));
    }
    // Changes nothing when the rows already fill the canvas; a taller sprite loses its bottom rows
    // here, so the result is square whatever came in.
    canvas.rows.resize(side, std::string(side, '.'));
    return canvas;
}

// A set's own line, in both languages, from the tables.
LocalizedText tableText(std::string_view key) {
    return {{"en", L10n(Language::en)(key)}, {"zh-Hans", L10n(Language::zhHans)(key)}};
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A courier is one of the content's pets, or a friend of the road who carries mail too.
struct CourierPlan {
    // Null for a friend of the road; `friendly` is then set, and the pet is not looked up.
    const char* pet;
    const char* city;
    CourierSnapshot::Tier tier;
    std::optional<CourierSnapshot::SetSlot> set;
    // Points into the catalog's content, so a plan must not outlive it.
    const FriendContent::Entry* friendly = nullptr;
};

// The id comes from the tier alone, so the two epic couriers share "fixture-epic" and stand as
// numbers 2 and 7 of one set of 12.
CourierSnapshot::SetSlot setSlot(CourierSnapshot::Tier tier, const LocalizedText& names,
                                 const LocalizedText& theme, std::int64_t number) {
    return {.id = "fixture-" + std::string(enumText(tier)),
            .names = names,
            .theme = theme,
            .number = number,
            .size = courierSetSize};
}

}  // namespace

BuiltLetter encounterExample(const CityCatalog& catalog, Instant now, bool unknownPartner,
                             const std::string& cityID) {
    // Declared outside the `try` because the rest of the function goes on using it.
    std::optional<JourneyState> journey;
    try {
        journey = freshJourney(catalog, now);
    } catch (const JourneyEngine::JourneyError&
                 error) {  // content without a pet, or a day the calendar cannot name
        return {.letter = std::nullopt, .missing = error.what()};
    }
    if (journey->letters.empty())
        return {.letter = std::nullopt, .missing = "the first letter of a new journey"};
    // A named copy, since `landmark` points into its facts until the scene has taken the names.
    const City city = catalog.city(cityID);
    // The scene is the city's landmark spot, named after its first landmark fact.
    const auto landmark = std::ranges::find(city.facts, "landmark", &City::Fact::type);
    if (landmark == city.facts.end())
        return {.letter = std::nullopt, .missing = "a \"landmark\" fact of the city " + inQuotes(cityID)};
    const std::vector<EncounterPostcardContent::Line>& lines = catalog.encounterPostcards().lines;
    // The scene takes the lines at 0 and 2, so three are required although the one at 1 is not
    // used.
    if (lines.size() < 3)
        return {.letter = std::nullopt, .missing = "three encounter postcard lines"};

    Letter letter = std::move(journey->letters.front());
    letter.id = encounterLetterID;
    letter.kind = Letter::Kind::postcard;
    letter.cityId = cityID;
    EncounterSceneSnapshot scene{.id = cityID + "-landmark",
                                 .kind = EncounterSceneSnapshot::Kind::landmark,
                                 .names = landmark->names,
                                 .lines = {lines[0].texts, lines[2].texts},
                                 .rows = EncounterFallbackStage::rows(city, false),
                                 .image = std::nullopt};
    const EncounterAppearance partner{.species = unknownPartner ? "future-messenger" : "snail",
                                      .stage = "juvenile"};
    letter.encounter = EncounterPhoto::meeting(cityID, partner, FixtureDays::keyOf(now), ownLook(catalog), 0,
                                               std::move(scene));
    // The base is the first letter of a journey; both its texts and its leads have to go, or the
    // postcard would still carry them.
    letter.texts = lines[0].texts;
    letter.leadTexts = {};
    letter.deliverAt = now;
    letter.enrichmentDone = true;
    return {.letter = std::move(letter), .missing = {}};
}

// The pointers lead into `friends`, which must outlive the result.
std::vector<const FriendContent::Entry*> friendsByID(const FriendContent& friends) {
    std::vector<const FriendContent::Entry*> order;
    order.reserve(friends.friends.size());
    for (const FriendContent::Entry& entry : friends.friends)
        order.push_back(&entry);
    std::ranges::stable_sort(order, {}, &FriendContent::Entry::id);
    return order;
}

BuiltLetters courierExamples(const CityCatalog& catalog, Instant now) {
    // Returns a new result with no letters, so postcards already built are dropped when a later
    // courier fails: the caller gets all four or none.
    const auto lacking = [](std::string what) {
        return BuiltLetters{.letters = {}, .missing = std::move(what)};
    };
    const std::vector<MailRouteContent::Route>& routes = catalog.mailRoutes().routes;
    if (routes.empty())
        return lacking("a mail route");
    if (routes.front().chapters.empty())
        return lacking("a chapter of the first mail route");
    const std::vector<const FriendContent::Entry*> friends = friendsByID(catalog.friends());
    if (friends.size() < 2)
        return lacking("two friends");
    const LocalizedText& routeTitle = routes.front().title;
    const LocalizedText& chapterTitle = routes.front().chapters.front().title;

    // Four couriers, none of them the user's own kind of pet and none met twice: the pigeon without a
    // set, the letter and the snail in the epic set, and a friend of the road, the first by id that is
    // no pet of the content, in the rare set. Each set has its own line.
    using Tier = CourierSnapshot::Tier;
    const LocalizedText epicTheme = tableText("couriers.fixtureEpicTheme");
    const LocalizedText rareTheme = tableText("couriers.fixtureRareTheme");
    const std::array<CourierPlan, 4> plans{{
        {"pigeon", "quanzhou", Tier::common, std::nullopt},
        {"letter", "tokyo", Tier::epic, setSlot(Tier::epic, routeTitle, epicTheme, 2)},
        {"snail", "london", Tier::epic, setSlot(Tier::epic, routeTitle, epicTheme, 7)},
        {nullptr, "quanzhou", Tier::rare, setSlot(Tier::rare, chapterTitle, rareTheme, 1), friends[1]},
    }};
    // A list that is absent is accepted and leaves the letters without texts. One that is present
    // but shorter than the plans is refused, because courier `i` reads the line at `i`.
    const std::optional<std::vector<EncounterPostcardContent::Line>>& courierLines =
        catalog.encounterPostcards().courierLines;
    if (courierLines && courierLines->size() < plans.size())
        return lacking(std::to_string(plans.size()) + " courier postcard lines");

    const std::string today = FixtureDays::keyOf(now);
    BuiltLetters built;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const CourierPlan& plan = plans[i];
        CourierSnapshot courier;
        // Completed below with the id of the pet or the friend, as in "fixture-epic-snail".
        courier.id = "fixture-" + std::string(enumText(plan.tier)) + "-";
        courier.tier = plan.tier;
        courier.set = plan.set;
        if (plan.friendly != nullptr) {
            courier.id += plan.friendly->id;
            courier.names = plan.friendly->name;
            courier.intro = plan.friendly->notes.front();  // content holds five at least
            courier.sprite = onCourierCanvas(plan.friendly->sprite);
        } else {
            const PetDefinition* pet = catalog.pets().find(PetID{plan.pet});
            if (pet == nullptr)
                return lacking("the pet " + inQuotes(plan.pet));
            if (pet->quirks.empty())
                return lacking("a quirk of the pet " + inQuotes(plan.pet));
            courier.id += plan.pet;
            courier.names = pet->names;
            courier.intro = pet->quirks.front();
            courier.sprite = pet->juvenile;
        }
        // Built again for each courier because the letter is moved out of it. The base is at
        // "quanzhou" every time, so that city's landmark fact is needed even for the postcards of
        // "tokyo" and "london".
        BuiltLetter base = encounterExample(catalog, now, false, "quanzhou");
        if (!base.letter)
            return lacking(std::move(base.missing));
        Letter letter = std::move(*base.letter);
        letter.id = encounterLetterID - static_cast<std::int64_t>(i);
        // The city has to change on the letter and in the encounter alike, since the base names
        // "quanzhou" in both.
        letter.cityId = plan.city;
        letter.encounter =
            EncounterPhoto::courierMeeting(plan.city, std::move(courier), today, ownLook(catalog));
        if (courierLines)
            letter.texts = (*courierLines)[i].texts;
        else
            letter.texts.reset();
        built.letters.push_back(std::move(letter));
    }
    return built;
}

}  // namespace roam::app::Snapshots
