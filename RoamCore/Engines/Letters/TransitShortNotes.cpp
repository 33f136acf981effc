#include "RoamCore/Engines/Letters/TransitShortNotes.hpp"

#include <algorithm>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Rules/Rides/VehicleMail.hpp"
#include "RoamCore/Rules/Road/RoadPerformance.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::TransitShortNotes {

namespace {

bool isPlainTransitStory(const Story& story) {
    const Story::Requirements& needs = story.requirements;
    // A terrain requirement only says where the story happens, so it keeps a story plain.
    const bool asksNothing =
        !needs.habit && !needs.item && !needs.season && !needs.tool && !needs.rainySeason && !needs.festival;
    return story.kind == "transit" && !story.cityId && asksNothing && story.rewards.itemIds.empty() &&
           story.rewards.menuIds.empty() && !story.sponsor;
}

bool carriesNothingElse(const Letter& letter) {
    return !letter.encounter && letter.leadTexts.empty() && !letter.bagCombo && !letter.barter &&
           !letter.companion && !letter.friendNote && !letter.posteRestante && !letter.routeStamp &&
           !letter.fulfilledReplyId && !letter.mishap && !letter.interaction && !letter.festivalVisits &&
           !letter.replyArc && !letter.wishExplanationAt && !letter.wishFulfillment && !letter.lastYearNote;
}

LocalizedText observation(std::optional<TransitTerrain> terrain) {
    if (terrain == TransitTerrain::sea)
        return {
            {"zh-Hans", "甲板上的绳子盘成一圈，我瞧见绳缝里夹着几粒白盐。"},
            {"en",
             "On deck, a rope lay in a coil, and I noticed a few grains of white salt between its strands."}};
    if (terrain == TransitTerrain::air)
        return {
            {"zh-Hans", "我贴着舷窗往外看，机翼下的一团云慢慢散开了。"},
            {"en", "I pressed close to the window and watched a cloud slowly come apart beneath the wing."}};
    return {{"zh-Hans", "脚下换成了碎石路，我每走一步，都有细细的沙沙声。"},
            {"en", "The path turned to gravel, and I heard a small crunch with each step."}};
}

LocalizedText firstSentences(const LocalizedText& texts) {
    LocalizedText cut;
    for (const auto& [language, value] : texts)
        cut[language] = firstSentence(value);
    return cut;
}

LocalizedText snackNote(const City& city, const std::optional<LocalizedText>& named) {
    const auto nameIn = [&](const char* language) -> std::optional<std::string> {
        const auto found = city.names.find(language);
        return found == city.names.end() ? std::nullopt : std::optional(found->second);
    };
    const std::string en = nameIn("en").value_or(city.id);
    const std::string zh = nameIn("zh-Hans").value_or(en);
    if (!named)
        return {{"zh-Hans", "在" + zh + "吃了一口当地小吃。"},
                {"en", "I had a bite of something local in " + en + "."}};
    const auto snack = [&](const char* language) {
        const auto found = named->find(language);
        return found == named->end() ? std::string() : found->second;
    };
    return {{"zh-Hans", "在" + zh + "吃了一口" + snack("zh-Hans") + "。"},
            {"en", "In " + en + ", I had a bite of " + snack("en") + "."}};
}

// Picks the second sentence of a note; a different day or journey draws afresh.
constexpr std::uint64_t kNoteLineSalt = 0x6A1D3F5C92E7B048ULL;
// How long a reader remembers a short letter: its second sentence is not told again within these days
// while another line fits, and a short letter is all but its second sentence often the same.
constexpr std::int64_t kNoteLineEchoDays = 60;

// The note's own sentence is a fixed formula (a cat, a snack) or a single observation, however long: a
// plain line from the content follows it, so one sentence is never the whole letter. The line is drawn
// from the journey's seed and the day among the lines no note of the kind told in the echo days, so "I
// met a cat." is never followed soon by the same one; when every line was told then, the one told
// longest ago comes back.
void addSecondSentence(Letter& letter, const JourneyState& journey, const CityCatalog& catalog,
                       const Calendar& calendar) {
    const std::optional<ShortNoteLineContent>& content = catalog.shortNoteLines();
    if (!content || !letter.shortNote || !letter.texts)
        return;
    LocalizedText& texts = *letter.texts;
    const std::vector<ShortNoteLineContent::Line>* lines = nullptr;
    switch (*letter.shortNote) {
        case TransitShortNote::cat:
            lines = &content->cat;
            break;
        case TransitShortNote::snack:
            lines = &content->snack;
            break;
        case TransitShortNote::observation:
            lines = &content->observation;
            break;
    }
    // A letter without terrain was written on land.
    const TransitTerrain terrain = letter.terrain.value_or(TransitTerrain::land);
    std::vector<const ShortNoteLineContent::Line*> fitting;
    for (const ShortNoteLineContent::Line& line : *lines)
        if (!line.terrain || *line.terrain == terrain)
            fitting.push_back(&line);
    const auto toldIn = [](const Letter& other, const std::string& text) {
        const auto told = other.texts->find("en");
        return told != other.texts->end() && told->second.find(text) != std::string::npos;
    };
    const auto english = [](const LocalizedText& value) {
        const auto found = value.find("en");
        return found == value.end() ? std::string() : found->second;
    };
    // The note as the reader would read it again: this first sentence with the line after it.
    const std::string opening = english(texts);
    const auto asTold = [&](const ShortNoteLineContent::Line* line) {
        return opening + " " + english(line->texts);
    };
    // The day each fitting line was last told in the echo days, alone and after this same first
    // sentence, read from the newest letter back until the first one older than them, so the years of
    // letters before are not read.
    std::map<const ShortNoteLineContent::Line*, std::int64_t> lastTold;
    std::map<const ShortNoteLineContent::Line*, std::int64_t> lastToldAfterOpening;
    if (const std::optional<std::int64_t> today = DayKey::ordinal(letter.date, calendar))
        for (auto other = journey.letters.rbegin(); other != journey.letters.rend(); ++other) {
            if (other->id >= letter.id || other->shortNote != letter.shortNote || !other->texts)
                continue;
            const std::optional<std::int64_t> day = DayKey::ordinal(other->date, calendar);
            if (!day || *today - *day > kNoteLineEchoDays)
                break;
            for (const ShortNoteLineContent::Line* line : fitting) {
                if (english(line->texts).empty())
                    continue;
                if (!lastTold.contains(line) && toldIn(*other, english(line->texts)))
                    lastTold[line] = *day;
                if (!lastToldAfterOpening.contains(line) && toldIn(*other, asTold(line)))
                    lastToldAfterOpening[line] = *day;
            }
        }
    std::vector<const ShortNoteLineContent::Line*> fresh;
    for (const ShortNoteLineContent::Line* line : fitting)
        if (!lastTold.contains(line))
            fresh.push_back(line);
    // Every line told lately: the one told longest ago comes back, but never to make the very note of a
    // few weeks ago again while another line makes a new one with this first sentence.
    if (fresh.empty() && !fitting.empty()) {
        const auto oldestOf = [&](bool newNote) {
            const ShortNoteLineContent::Line* oldest = nullptr;
            for (const ShortNoteLineContent::Line* line : fitting)
                if (lastToldAfterOpening.contains(line) != newNote &&
                    (!oldest || lastTold[line] < lastTold[oldest]))
                    oldest = line;
            return oldest;
        };
        const ShortNoteLineContent::Line* chosen = oldestOf(true);
        fresh = {chosen ? chosen : oldestOf(false)};
    }
    fitting = std::move(fresh);
    const std::string key = letter.date + ":" + std::string(enumText(*letter.shortNote));
    const std::uint64_t draw = SplitMix64::firstOutput(
        kNoteLineSalt ^ ((static_cast<std::uint64_t>(journey.seed) << 32) + fnv1a32(key)));
    const std::optional<std::size_t> index = guardedPick(draw, fitting.size());
    if (!index)
        return;
    for (auto [language, value] : texts) {
        const auto line = fitting[*index]->texts.find(language);
        if (line == fitting[*index]->texts.end() || value.empty())
            continue;
        // Chinese runs its sentences together; English puts a space between them.
        value += (language == "zh-Hans" ? "" : " ") + line->second;
    }
}

}  // namespace

bool isEligible(const Letter& letter, const Story& story, bool hasExtraParagraph) {
    const bool onTheRoad = letter.transitTargetId && letter.arrivals.empty();
    return letter.kind == Letter::Kind::daily && onTheRoad && isPlainTransitStory(story) &&
           carriesNothingElse(letter) && !hasExtraParagraph;
}

std::string firstSentence(std::string_view value) {
    const std::u32string points = text::codePoints(value);
    // A sentence that ends inside a quotation ends after its closing marks: cut at the full stop
    // and the quotation is left open.
    const auto closing = [](char32_t c) {
        return c == U'\u201D' || c == U'\u2019' || c == U'\u300D' || c == U'\u300F' || c == U')' ||
               c == U'\uFF09';
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        const bool fullWidthEnd = c == U'\u3002' || c == U'\uFF01' || c == U'\uFF1F';
        const bool asciiMark = c == U'.' || c == U'!' || c == U'?';
        if (!fullWidthEnd && !asciiMark)
            continue;
        std::size_t end = i + 1;
        while (end < points.size() && closing(points[end]))
            ++end;
        if (fullWidthEnd || end == points.size() || text::isWhiteSpace(points[end]))
            return text::trimmed(text::utf8(std::u32string_view(points).substr(0, end)));
    }
    return text::trimmed(value);
}

const std::map<std::string, LocalizedText>& replyTexts() {
    static const std::map<std::string, LocalizedText> table{
        {"talkative", {{"zh-Hans", "问问它路上还遇见了谁"}, {"en", "Ask who else it met on the way"}}},
        {"observant", {{"zh-Hans", "让它说说路边看见了什么"}, {"en", "Ask what it saw by the road"}}},
    };
    return table;
}

void write(const WriteInput& input) {
    Letter& letter = input.letter;
    for (StoryReply& reply : letter.replyOptions) {
        const auto text = replyTexts().find(reply.habit);
        if (text != replyTexts().end())
            reply.text = text->second;
    }

    // The day as the road-performance rules recall it from this letter alone.
    const std::vector<const Letter*> only{&letter};
    const std::optional<RoadPerformances::Recap> recap =
        RoadPerformances::recap(letter.date, {input.journey, only, nullptr, std::nullopt});
    if (recap && recap->cat) {
        letter.shortNote = TransitShortNote::cat;
        letter.texts = LocalizedText{{"zh-Hans", "遇到一只猫。"}, {"en", "I met a cat."}};
    } else if (recap && recap->snackCityID) {
        letter.shortNote = TransitShortNote::snack;
        const City city = input.catalog.city(*recap->snackCityID);
        const RoadPerformances::Snack snack =
            RoadPerformances::snack(input.journey.seed, letter.date, city, input.catalog.roadSnacks());
        letter.texts = snackNote(city, snack.named);
    } else {
        letter.shortNote = TransitShortNote::observation;
        // The day's road clue is a thing seen by the road, which a day in the air or at sea did not pass.
        const bool onGround = letter.terrain != TransitTerrain::air && letter.terrain != TransitTerrain::sea;
        const auto day = input.journey.days.find(letter.date);
        if (const RoadClue* clue =
                day == input.journey.days.end() || !onGround ? nullptr : day->second.roadClue())
            letter.texts = firstSentences(clue->texts);
        else if (letter.transitNotes)
            letter.texts = firstSentences(letter.transitNotes->scenery);
        else
            letter.texts = observation(letter.terrain);
    }
    addSecondSentence(letter, input.journey, input.catalog, input.calendar);

    if (letter.usageEventNotes) {
        LocalizedText& texts = *letter.texts;
        for (const UsageEventNote& note : *letter.usageEventNotes)
            for (const Language language : allLanguages) {
                const std::string code(rawValue(language));
                const auto line = note.texts.find(code);
                if (line != note.texts.end())
                    texts[code] += "\n\n" + line->second;
            }
    }
    // A ride line of the boarding opens the note, as it opens a letter's body.
    VehicleMail::append(letter, VehicleMail::rideMoment(input.journey, letter, input.catalog));
}

}  // namespace roam::TransitShortNotes
