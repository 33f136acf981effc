// The model's core headers first: they must come before Qt's keyword macros.
#include "TallyRoam/Snapshot/Fixtures/CollectionFixtures.hpp"

#include <algorithm>

#include "RoamCore/Display/Share/ShareCardComposer.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureDays.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Views/Share/ShareCards.hpp"

namespace roam::app::Snapshots {

namespace {

// Searches from the back, so the letter nearest the end of the list wins. The pointer leads into
// the journey's own list and holds only while that journey lives and its list is unchanged; it is
// null when no letter has the kind.
const Letter* lastOfKind(const JourneyState& journey, Letter::Kind kind) {
    const auto found =
        std::ranges::find(journey.letters.rbegin(), journey.letters.rend(), kind, &Letter::kind);
    return found == journey.letters.rend() ? nullptr : &*found;
}

// Gives a letter that can be changed in place. Adding letters to the journey may move them and
// leave this pointer dangling.
Letter* letterWithID(JourneyState& journey, std::int64_t id) {
    const auto found = std::ranges::find(journey.letters, id, &Letter::id);
    return found == journey.letters.end() ? nullptr : &*found;
}

// The catalog's order decides between several matches. Without a rarity, an item of any rarity
// will do.
const Item* firstItem(const ItemLibrary& items, std::string_view kind,
                      std::optional<std::string_view> rarity) {
    for (const Item& item : items.all())
        if (item.kind == kind && (!rarity || item.rarity == *rarity))
            return &item;
    return nullptr;
}

// Each search goes on behind the text just put in, so a replacement that itself contains the
// searched text is not replaced again and cannot loop. The searched text must not be empty, since
// an empty one matches at every position.
std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// Starts from the memory example and dresses up its daily letters: the first gets the rare
// souvenir, the last the menu and the mishap. Whatever the catalog lacks is left out, and the
// journey still comes back.
JournalExample journalExamples(const CityCatalog& catalog, Instant now, const std::string& petName) {
    const Calendar calendar = FixtureDays::calendar();
    // Noon on the 12th: every day of the fixture's few days falls inside the month.
    const Instant middle = calendar.date(calendar.year(now), calendar.month(now), 12, 12).value_or(now);
    FixturePair memory = memoryExamples(catalog, middle, petName);
    const Item* souvenir = firstItem(catalog.items(), "souvenir", "rare");
    const Item* menu = firstItem(catalog.items(), "menu", std::nullopt);
    const std::vector<LetterMishap> mishaps = catalog.mishapSamples();
    // These point into the journey's list, so no letter may be added or removed until the changes
    // below are done.
    std::vector<Letter*> daily;
    for (Letter& letter : memory.journey.letters)
        if (letter.kind == Letter::Kind::daily)
            daily.push_back(&letter);
    // With a single daily letter, front and back are the same one, and it carries the souvenir,
    // the menu and the mishap together.
    if (!daily.empty()) {
        if (souvenir != nullptr) {
            daily.front()->rewards.itemIds = {souvenir->id};
            daily.front()->rewards.dropRarity = "rare";
        }
        if (menu != nullptr)
            daily.back()->rewards.menuIds = {menu->id};
        // Without a sample, a mishap that the letter already had is cleared too.
        if (mishaps.empty())
            daily.back()->mishap.reset();
        else
            daily.back()->mishap = mishaps.front();
    }
    // The first seven characters of the day key are the year and the month. shareCards relies on
    // that form when it appends "-01" to get a full day.
    return {.journey = std::move(memory.journey),
            .care = std::move(memory.care),
            .month = DayKey::string(middle, calendar).substr(0, 7)};
}

// Gives pairs of a kind and a card, in the order they are added. A card whose letter or content is
// not there is left out, so the list's length can vary and a card is best found by its kind.
std::vector<std::pair<std::string, ShareCardContent>> shareCards(const CityCatalog& catalog, Instant now,
                                                                 const std::string& petName,
                                                                 Language language,
                                                                 const std::optional<SceneArt>& art) {
    const L10n l10n(language);
    const Calendar calendar = FixtureDays::calendar();
    const ShareCardComposer::Context context = shareCardContext(l10n, catalog, calendar);
    std::vector<std::pair<std::string, ShareCardContent>> cards;
    const auto add = [&](std::string kind, std::optional<ShareCardContent> content) {
        if (content)
            cards.emplace_back(std::move(kind), std::move(*content));
    };
    const auto letterCard = [&](const Letter& letter, std::span<const Letter> letters, bool mileage,
                                std::optional<std::filesystem::path> images = std::nullopt) {
        return ShareCardComposer::letter({.letter = letter,
                                          .now = now,
                                          .petName = petName,
                                          .letters = letters,
                                          .photo = std::nullopt,
                                          .encounterImageDirectory = std::move(images),
                                          .showMileage = mileage},
                                         context);
    };

    // The pair is kept in a local because the letter found below points into it, and the card is
    // composed with its whole list of letters.
    const FixturePair collection = collectionExamples(catalog, now, petName);
    if (const Letter* travel = lastOfKind(collection.journey, Letter::Kind::daily)) {
        // Two cards of the same letter that differ only in whether the mileage shows.
        add("travel", letterCard(*travel, collection.journey.letters, false));
        add("travel-mileage", letterCard(*travel, collection.journey.letters, true));
    }
    const FixturePair weekly = weeklyMailExamples(catalog, now, petName, false);
    if (const Letter* summary = lastOfKind(weekly.journey, Letter::Kind::weekly))
        add("weekly", letterCard(*summary, weekly.journey.letters, false));
    // The built letter lives in the condition, so it outlasts the call that takes it by reference.
    // An encounter that could not be built adds no card.
    if (const BuiltLetter encounter = encounterExample(catalog, now, false, "prague"); encounter.letter)
        add("encounter", letterCard(*encounter.letter, {}, false));
    add("passport",
        ShareCardComposer::passport(
            {.journey = weekly.journey, .now = now, .petName = petName, .showMileage = false}, context));

    const JournalExample journal = journalExamples(catalog, now, petName);
    add("journal", ShareCardComposer::journal({.month = journal.month,
                                               .journey = journal.journey,
                                               .care = &journal.care,
                                               .now = now,
                                               .petName = petName,
                                               .showMileage = false},
                                              context));
    // A journey newly made for the first day of the same month, in place of the filled one. The
    // month and the care stay as they were for the journal card, so only the journey differs
    // between the two.
    const JourneyState untravelled =
        JourneyState::newJourney(7, "shanghai", std::nullopt, journal.month + "-01",
                                 journal.journey.phaseSince, std::nullopt, std::nullopt, catalog);
    add("journal-empty", ShareCardComposer::journal({.month = journal.month,
                                                     .journey = untravelled,
                                                     .care = &journal.care,
                                                     .now = now,
                                                     .petName = petName,
                                                     .showMileage = false},
                                                    context));
    // Composed only when art is given, and the one card here that is told a directory to take its
    // encounter image from.
    if (art)
        if (const BuiltLetter scene = encounterArtLetter(catalog, now, *art); scene.letter)
            add("encounter-v2", letterCard(*scene.letter, {}, false, art->directory));
    return cards;
}

// Takes the "kyoto" encounter and swaps the id, the names and the image of its scene for those of
// the art. When the encounter could not be built, the result goes back as it came, with its own
// account of what is missing.
BuiltLetter encounterArtLetter(const CityCatalog& catalog, Instant now, const SceneArt& art) {
    BuiltLetter built = encounterExample(catalog, now, false, "kyoto");
    if (!built.letter)
        return built;
    EncounterPhoto& photo = *built.letter->encounter;
    if (!photo.scene)
        return {.letter = std::nullopt, .missing = "the scene of the \"kyoto\" encounter postcard"};
    photo.scene->id = "fushimi-inari-gates";
    LocalizedText names;
    // The name is filled in for all languages, not just the one being drawn, so the letter can be
    // shown in any of them.
    for (Language language : allLanguages)
        names[rawValue(language)] = L10n(language)("snapshot.encounterV2Spot");
    photo.scene->names = std::move(names);
    photo.scene->image = art.reference;
    return built;
}

// Puts the city's name into each language's text. "Found in {city}" becomes "Found in Prague"
// where that language has the name, and "Found in prague" where it does not and the id has to
// serve.
LocalizedText comboFindTexts(const LocalizedText& combo, const City& city, const std::string& cityID) {
    LocalizedText found;
    for (const auto& [code, text] : combo) {
        const auto name = city.names.find(code);
        found[code] = replacingAll(
            text, "{city}",
            name != city.names.end() ? std::string_view(name->second) : std::string_view(cityID));
    }
    return found;
}

// Works on a copy, so the given journey stays as it is. None when the catalog has no combos or the
// journey has no letter with the id 3, which is the letter that gets the find.
std::optional<JourneyState> bagComboJourney(const JourneyState& journey, const CityCatalog& catalog) {
    const std::optional<BagChemistryContent>& chemistry = catalog.bagChemistry();
    if (!chemistry || chemistry->combos.empty())
        return std::nullopt;
    JourneyState copy = journey;
    Letter* letter = letterWithID(copy, 3);
    if (letter == nullptr)
        return std::nullopt;
    const BagChemistryContent::Combo& combo = chemistry->combos.front();
    const LocalizedText texts = comboFindTexts(combo.texts, catalog.city(letter->cityId), letter->cityId);
    letter->bagCombo = BagComboFind{.id = combo.id,
                                    .itemId = combo.item,
                                    .cityId = letter->cityId,
                                    .rewardId = combo.reward,
                                    .texts = texts};
    // The carried item is set to the combo's own item, so that the letter and its find agree.
    letter->carriedItem = combo.item;
    letter->itemEcho.reset();
    // The find's text follows the letter's own as a separate paragraph, language by language. A
    // letter without texts keeps none and only records the find.
    if (letter->texts)
        for (const auto& [code, text] : texts)
            (*letter->texts)[code] += "\n\n" + text;
    return copy;
}

// Adds one letter, modelled on the last, that settles the catalog's first gift. None when there is
// no gift or no letter to model it on.
std::optional<JourneyState> bagGiftJourney(const JourneyState& journey, const CityCatalog& catalog,
                                           Instant now) {
    const std::optional<BagChemistryContent>& chemistry = catalog.bagChemistry();
    if (!chemistry || chemistry->gifts.empty() || journey.letters.empty())
        return std::nullopt;
    const BagChemistryContent::Gift& gift = chemistry->gifts.front();
    JourneyState copy = journey;
    // Copied by value, so the last letter itself stays unchanged and the later push_back cannot
    // pull the data away.
    Letter letter = copy.letters.back();
    // The copy needs an id of its own, otherwise two letters in the journey would share one.
    letter.id = copy.nextLetterID();
    letter.kind = Letter::Kind::adventure;
    letter.friendGift = FriendGiftSettlement{.friendId = gift.friendId, .giftId = gift.item};
    // A letter still on its way is brought forward to now, while one delivered earlier keeps its
    // time.
    letter.deliverAt = std::min(letter.deliverAt, now);
    letter.read = true;
    copy.letters.push_back(std::move(letter));
    return copy;
}

}  // namespace roam::app::Snapshots
