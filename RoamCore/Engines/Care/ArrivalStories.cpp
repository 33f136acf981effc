#include "RoamCore/Engines/Care/ArrivalStories.hpp"

#include <algorithm>
#include <array>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/LetterSnapshot.hpp"
#include "RoamCore/Engines/Care/StoryChoice.hpp"
#include "RoamCore/Records/Letters/TravelWritingContent.hpp"

namespace roam::CareEngine {

namespace {

constexpr std::array<const char*, 2> languageCodes{"zh-Hans", "en"};

// A story that could be told anywhere and of anyone: it then leaves room for a small city's detail.
bool isGeneric(const Story& story, const WishTarget& wish) {
    const Story::Requirements& requires_ = story.requirements;
    if (story.cityId || requires_.habit || requires_.item || requires_.season || requires_.tool ||
        requires_.rainySeason || requires_.festival || requires_.terrain || story.sponsor)
        return false;
    return std::none_of(story.tags.begin(), story.tags.end(),
                        [&](const std::string& tag) { return wish.tags.contains(tag); });
}

void addFestivalVisit(Letter& letter, const FestivalVisit& visit) {
    std::vector<FestivalVisit> visits = letter.festivalVisits.value_or(std::vector<FestivalVisit>{});
    visits.push_back(visit);
    letter.festivalVisits = std::move(visits);
}

}  // namespace

void writeArrivalStories(const ArrivalStoriesInput& input) {
    Letter& letter = input.letter;
    DailyLetterContext& context = input.context;
    const std::optional<StoryReply> noReply;
    const SnapshotInput snapshotInput{input.care.petName, noReply, input.catalog};
    const std::optional<TravelWritingContent>& travelWriting = input.catalog.travelWriting();
    const std::vector<std::string> arrivals = letter.arrivals;

    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        const std::string& arrival = arrivals[i];
        const bool last = i + 1 == arrivals.size();
        Letter arrivalLetter = letter;
        arrivalLetter.cityId = arrival;
        arrivalLetter.arrivals = {arrival};

        // Read only where a revisit story is allowed, so not asked while a promise is due.
        const bool priorStay = !context.promiseDue &&
                               (std::find(arrivals.begin(), arrivals.begin() + static_cast<std::ptrdiff_t>(i),
                                          arrival) != arrivals.begin() + static_cast<std::ptrdiff_t>(i) ||
                                hasPriorStay(arrival, letter, input.journey, context));
        const City city = input.catalog.city(arrival);
        const bool afterWish = std::find(context.arrivalOffsets.begin(), context.arrivalOffsets.end(),
                                         static_cast<std::int64_t>(i)) != context.arrivalOffsets.end();
        const bool wishMatch = afterWish && context.wishTarget.matches(city);

        const ChoiceInput choice{
            .letter = arrivalLetter,
            .care = context.localCare ? *context.localCare : input.care,
            .stories = context.tripStories,
            .catalog = input.catalog,
            .wishTags = context.wishTarget.tags,
            .fulfillsWish = wishMatch,
            .dueReply = std::nullopt,
            .replyCityId = std::nullopt,
            .itemTrigger = context.itemTrigger,
            .recent = context.recent,
            .seed = input.journey.seed,
            .hasPriorStay = priorStay,
            .allowRevisit = !context.promiseDue,
            .sponsorContentEnabled = context.sponsorWeekFree && !context.sponsorSeen,
            .toldInLetter = context.toldInLetter,
            .toldOnTrip = {},
            .festivalsTold = context.festivalsTold,
        };
        const std::optional<Story> story = choose(choice);

        if (story) {
            if (const std::optional<FestivalVisit> visit =
                    festivalVisit(*story, arrival, letter.date, input.catalog))
                addFestivalVisit(letter, *visit);
            context.toldInLetter.insert(story->id);
            if (story->requirements.item)
                context.usedItems.insert(*story->requirements.item);
            snapshot(*story, arrivalLetter, snapshotInput);
            if (arrivalLetter.sponsor)
                context.sponsorSeen = true;
            if (!context.promiseDue && last) {
                context.mainStory = story;
                snapshot(*story, letter, snapshotInput);
            }
            const LocalizedText texts = arrivalLetter.texts.value_or(LocalizedText{});
            context.bodyPieces.push_back(texts);
            letter.arrivalStories.push_back(Letter::ArrivalStory{
                arrival, story->id, story->version, story->kind == "revisit", texts, arrivalLetter.sponsor});
            if (story->kind == "revisit") {
                CareState& local =
                    context.localCare ? *context.localCare : context.localCare.emplace(input.care);
                std::vector<std::string> told =
                    local.toldRevisitStoryIds.value_or(std::vector<std::string>{});
                told.push_back(story->id);
                local.toldRevisitStoryIds = std::move(told);
            }
        }

        // A city detail speaks from where the letter is written ("This letter comes from …"), so only
        // the letter's own city gets one; an earlier stop of the day is told by its story alone.
        if (last && travelWriting && city.level == "basic" && !city.isPlaceholder() &&
            (!story || isGeneric(*story, context.wishTarget))) {
            context.bodyPieces.push_back(travelWriting->basicDetail(
                city, letter.date, input.catalog.countryNames(city.countryCode), context.detailRandom));
            letter.basicArrivalCityNames = city.names;
        }
    }

    if (letter.arrivals.empty()) {
        if (context.mainStory)
            if (const std::optional<FestivalVisit> visit =
                    festivalVisit(*context.mainStory, letter.cityId, letter.date, input.catalog))
                letter.festivalVisits = std::vector<FestivalVisit>{*visit};
        return;
    }

    if (letter.arrivalStories.empty() && !context.promiseDue) {
        const PetDefinition* pet = input.catalog.pets().find(letter.pet);
        if (pet == nullptr || pet->quirks.empty())
            letter.arrivalTemplateQuirk = LocalizedText{};
        else {
            // Letter ids are positive; the remainder is taken on the magnitude all the same.
            const auto count = static_cast<std::int64_t>(pet->quirks.size());
            const std::int64_t position = ((letter.id % count) + count) % count;
            letter.arrivalTemplateQuirk = pet->quirks[static_cast<std::size_t>(position)];
        }
    }

    if (!letter.texts)
        return;
    for (const char* code : languageCodes) {
        std::string joined;
        bool first = true;
        for (const LocalizedText& piece : context.bodyPieces) {
            const auto found = piece.find(code);
            if (found == piece.end())
                continue;
            if (!first)
                joined += "\n\n";
            joined += found->second;
            first = false;
        }
        LocalizedText& texts = *letter.texts;
        if (!context.promiseDue) {
            texts[code] = joined;
        } else {
            const auto current = texts.find(code);
            std::string text = current == texts.end() ? std::string() : current->second;
            texts[code] = text + "\n\n" + joined;
        }
    }
}

}  // namespace roam::CareEngine
