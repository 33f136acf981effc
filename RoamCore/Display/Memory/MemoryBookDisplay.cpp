/*
 * Gathers the memory book's entries from the care state and the journey's letters, sorts them and
 * hands the list to MemoryBookDisplay. A Builder serves one build: it indexes the letters by
 * number, lets the add methods append entries from one source after another, then completes the
 * entries with sponsor tags and recalling letters. A letter that cannot be found is a normal case,
 * for which texts, places and causes have fallbacks. The index points into the input's journey,
 * which must stay unchanged while the build runs.
 */
#include "RoamCore/Display/Memory/MemoryBookDisplay.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Rules/Letters/RegularStamps.hpp"

namespace roam {

namespace {

using Entry = MemoryBookDisplay::Entry;
using SpecialKind = CareState::SpecialDay::Kind;

class Builder {
  public:
    explicit Builder(const MemoryBookDisplay::Input& input) : in_(input) {
        for (const Letter& letter : input.journey.letters)
            index_.emplace(letter.id, &letter);  // the first of equal numbers stays
    }

    // Works once per Builder, since the entries are moved out at the end. complete() reads the
    // letter and source numbers the add methods set, so it has to follow them.
    std::vector<Entry> build() {
        addReplies();
        addSpecialDays();
        addWishesAndFestivals();
        addInteractions();
        addArcFinales();
        addRegularCities();
        for (Entry& entry : entries_)
            complete(entry);
        // Day keys compare as text, which is date order for keys like 2024-05-02. Within a day the
        // higher letter number comes first, and an entry without a letter counts as -1; then the
        // id decides, so "arc:12" stands before "reply:12". Full ties, such as two replies about
        // one letter on one day, keep the order they were added in.
        std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            if (a.date != b.date)
                return a.date > b.date;
            if (a.letterId != b.letterId)
                return a.letterId.value_or(-1) > b.letterId.value_or(-1);
            return a.id < b.id;
        });
        // entries_ is a member, so without the move the whole list would be copied.
        return std::move(entries_);
    }

  private:
    const Letter* find(std::optional<std::int64_t> id) const {
        if (!id)
            return nullptr;
        const auto found = index_.find(*id);
        return found == index_.end() ? nullptr : found->second;
    }
    // A letter that was not found counts as visible, so a memory is still shown when its letter is
    // gone. A letter due exactly now is visible too.
    bool visible(const Letter* letter) const { return letter == nullptr || letter->deliverAt <= in_.now; }
    std::string cityName(const std::string& id) const { return in_.l10n.cityName(in_.catalog.city(id)); }
    // None for a missing letter and for one of kind memory; in addReplies() the second case also
    // leaves a learned entry without its cause.
    std::optional<std::string> place(const Letter* letter) const {
        if (letter == nullptr || letter->kind == Letter::Kind::memory)
            return std::nullopt;
        return cityName(letter->cityId);
    }
    std::optional<std::string> pick(const LocalizedText& texts) const {
        return LetterComposer::localized(texts, in_.l10n);
    }
    std::optional<std::string> pick(const std::optional<LocalizedText>& texts) const {
        return LetterComposer::localized(texts, in_.l10n);
    }
    // The wording comes from the letter's own reply options, so it is lost with the letter.
    // Callers need a fallback for that, and for a reply id that is not among the options.
    std::optional<std::string> replyText(const CareMemory& memory) const {
        const Letter* letter = find(memory.letterId);
        if (letter == nullptr || !memory.replyId)
            return std::nullopt;
        for (const StoryReply& reply : letter->replyOptions)
            if (reply.id == *memory.replyId)
                return pick(reply.text);
        return std::nullopt;
    }
    const std::string& petName() const { return in_.care.petName; }

    // The letter contributes just its number. With a null letter the number stays absent, which
    // the sort and complete() both allow for.
    Entry entry(std::string id, MemoryCategory category, std::string date, std::string text,
                std::optional<std::string> location, const Letter* letter) const {
        Entry made;
        made.id = std::move(id);
        made.category = category;
        made.date = std::move(date);
        made.text = std::move(text);
        made.location = std::move(location);
        if (letter != nullptr)
            made.letterId = letter->id;
        return made;
    }

    // Walks the care memories in stored order and pairs a fulfilled memory with the earliest
    // waiting reply of the same reply id. If one reply id was given to letters 3 and 8 and then
    // fulfilled twice, the first fulfilment cites letter 3 and the second letter 8. Other kinds of
    // memory are passed over.
    void addReplies() {
        std::vector<CareMemory> pending;
        for (const CareMemory& memory : in_.care.memories) {
            const Letter* letter = find(memory.letterId);
            const std::string number = std::to_string(memory.letterId);
            if (memory.kind == "reply") {
                // Queued before the visibility test: a reply to a hidden letter must still wait
                // for its fulfilment, which would otherwise take a later reply with the same id.
                pending.push_back(memory);
                if (!visible(letter))
                    continue;
                const std::optional<std::string> said = replyText(memory);
                entries_.push_back(
                    entry("reply:" + number, MemoryCategory::replies, memory.date,
                          said ? in_.l10n("memory.youSaid", *said) : in_.l10n("memory.unavailable"),
                          place(letter), letter));
            } else if (memory.kind == "fulfilled") {
                // The reply leaves the queue before the visibility test as well, so a hidden
                // fulfilment uses up its own reply and the next one is not paired with it.
                std::optional<CareMemory> source;
                const auto found = std::find_if(pending.begin(), pending.end(), [&](const CareMemory& reply) {
                    return reply.replyId == memory.replyId;
                });
                if (found != pending.end()) {
                    // Copied first, because erase() destroys the element and invalidates the
                    // iterator.
                    source = *found;
                    pending.erase(found);
                }
                if (!visible(letter))
                    continue;
                std::optional<std::string> learned;
                if (letter != nullptr)
                    learned = pick(letter->learnedTexts);
                Entry made =
                    entry("fulfilled:" + number, MemoryCategory::learned, memory.date,
                          learned ? *learned : in_.l10n("memory.unavailable"), place(letter), letter);
                made.cause = in_.l10n("memory.causeUnavailable");
                if (source) {
                    const std::optional<std::string> said = replyText(*source);
                    const Letter* sourceLetter = find(source->letterId);
                    const std::optional<std::string> sourcePlace = place(sourceLetter);
                    // The sentence names the day, the place and the answer, so it needs a
                    // delivered source letter that yields both texts. Otherwise the cause stays
                    // "unavailable" and no source number is set, which also keeps that letter's
                    // sponsor tags out of the entry.
                    if (said && sourceLetter != nullptr && visible(sourceLetter) && sourcePlace) {
                        // dayLabel must hold a function here; calling an empty std::function
                        // throws std::bad_function_call.
                        made.cause =
                            in_.l10n("memory.because", in_.dayLabel(source->date), *sourcePlace, *said);
                        made.sourceLetterId = sourceLetter->id;
                    }
                }
                entries_.push_back(std::move(made));
            }
        }
    }

    // Takes the names from the letter's own settlement, else goes from the day's letter number to
    // the met friend's id and on to the catalog's friend list. The second way does not need the
    // letter itself, so the name can outlast it. A settlement without usable wording leads to the
    // unknown name, not on to the catalog.
    std::string friendName(const CareState::SpecialDay& day, const Letter* letter) const {
        const LocalizedText* names = nullptr;
        if (letter != nullptr && letter->friendSettlement) {
            names = &letter->friendSettlement->names;
        } else if (day.letterId && in_.care.metFriends) {
            const auto& met = *in_.care.metFriends;
            const auto friendMet = std::find_if(
                met.begin(), met.end(),
                [&](const CareState::MetFriend& entry) { return entry.letterId == *day.letterId; });
            if (friendMet != met.end())
                for (const FriendContent::Entry& entry : in_.catalog.friends().friends)
                    if (entry.id == friendMet->id) {
                        names = &entry.name;
                        break;
                    }
        }
        const std::optional<std::string> name = LetterComposer::localized(names, in_.l10n);
        return name ? *name : in_.l10n("friends.unknown");
    }

    // The switch has no default: a kind added to the enum needs its own case, or its entry would
    // carry an empty text.
    void addSpecialDays() {
        for (const CareState::SpecialDay& day : in_.care.specialDays) {
            const Letter* letter = find(day.letterId);
            if (!visible(letter))
                continue;
            std::string text;
            std::optional<std::string> location;
            switch (day.kind) {
                case SpecialKind::hatched:
                    text = in_.l10n("memory.hatched", petName());
                    location = place(letter);
                    break;
                case SpecialKind::firstLetter:
                    text = in_.l10n("memory.firstLetter", petName());
                    location = place(letter);
                    break;
                case SpecialKind::hundredDays:
                    text = in_.l10n("memory.hundredDays", petName());
                    location = place(letter);
                    break;
                case SpecialKind::friendMet:
                    text = in_.l10n("friends.memoryMet", friendName(day, letter));
                    // The settlement's city decides whether a place is shown; the place itself is
                    // read from the letter.
                    if (letter != nullptr && letter->friendSettlement && letter->friendSettlement->cityId)
                        location = place(letter);
                    break;
                // This kind and the two after it leave the location empty. The general title
                // stands in when the letter, its settlement or a wording is absent.
                case SpecialKind::mailRouteRepaired: {
                    std::optional<std::string> title;
                    if (letter != nullptr && letter->mailRouteSettlement)
                        title = pick(letter->mailRouteSettlement->routeTitle);
                    text = in_.l10n("mailRoute.memoryRepaired", petName(),
                                    title ? *title : in_.l10n("mailRoute.title"));
                    break;
                }
                case SpecialKind::festivalFirst: {
                    std::optional<std::string> name;
                    if (letter != nullptr && letter->festivalSettlement)
                        name = pick(letter->festivalSettlement->names);
                    text = in_.l10n("festival.memoryFirst", petName(),
                                    name ? *name : in_.l10n("festival.unknown"));
                    break;
                }
                case SpecialKind::anniversary:
                    text = in_.l10n("memory.anniversary", petName());
                    break;
            }
            entries_.push_back(entry("special:" + day.id(), MemoryCategory::special, day.date,
                                     std::move(text), std::move(location), letter));
        }
    }

    // Works from the letters, not the care state, so a letter that is gone leaves no entry here.
    // One letter can add a wish and several festivals; the festival id in the entry's id tells
    // those apart.
    void addWishesAndFestivals() {
        for (const Letter& letter : in_.journey.letters) {
            if (!visible(&letter))
                continue;
            const std::string number = std::to_string(letter.id);
            if (letter.wishFulfillment) {
                const std::string name = cityName(letter.wishFulfillment->cityId);
                const std::string text =
                    letter.wishFulfillment->wishText
                        ? in_.l10n("wish.memoryFulfilled", *letter.wishFulfillment->wishText, name)
                        : in_.l10n("wish.memoryFulfilledCity", name);
                entries_.push_back(entry("special:wishFulfilled:" + number, MemoryCategory::special,
                                         letter.date, text, name, &letter));
            }
            // value_or() returns a copy, which the range loop keeps alive until it ends; nothing
            // may point to a visit after that.
            for (const FestivalVisit& visit : letter.festivalVisits.value_or(std::vector<FestivalVisit>{})) {
                const std::string name = cityName(visit.cityId);
                const std::optional<std::string> festival = pick(visit.names);
                entries_.push_back(entry("special:cityFestival:" + number + ":" + visit.festivalId,
                                         MemoryCategory::special, letter.date,
                                         in_.l10n("festival.memoryCity", petName(), name,
                                                  festival ? *festival : in_.l10n("festival.unknown")),
                                         name, &letter));
            }
        }
    }

    // A porthole without a recorded scene is read as the sea.
    static const char* portholeKey(const std::optional<LetterInteraction::Scene>& scene) {
        switch (scene.value_or(LetterInteraction::Scene::sea)) {
            case LetterInteraction::Scene::nightSea:
                return "letter.interactionPortholeDone.nightSea";
            case LetterInteraction::Scene::hills:
                return "letter.interactionPortholeDone.hills";
            case LetterInteraction::Scene::fields:
                return "letter.interactionPortholeDone.fields";
            case LetterInteraction::Scene::sea:
                break;
        }
        return "letter.interactionPortholeDone.sea";
    }

    // One entry for a delivered letter whose interaction is completed. Its place is the
    // interaction's city, not the one place() would read from the letter.
    void addInteractions() {
        for (const Letter& letter : in_.journey.letters) {
            if (!visible(&letter) || !letter.interaction || !letter.interaction->isCompleted())
                continue;
            const LetterInteraction& interaction = *letter.interaction;
            const std::string name = cityName(interaction.cityId);
            std::string text;
            std::optional<MemoryBookDisplay::Picture> picture;
            switch (interaction.kind) {
                case LetterInteraction::Kind::stamp: {
                    const RegularStampContent::Region* region =
                        in_.catalog.regularStamps().region(in_.catalog.city(interaction.cityId));
                    std::optional<std::string> stamp;
                    if (region != nullptr)
                        stamp = pick(region->name);
                    // The city's name stands in when it has no stamp region or the region has no
                    // wording.
                    const std::string stampName = stamp ? *stamp : name;
                    // Without arrivals the text joins the outbound line and the stamp line with a
                    // line break; with arrivals it is one sentence.
                    text = letter.arrivals.empty()
                               ? in_.l10n("home.status.outbound", name) + "\n" +
                                     in_.l10n("letter.interactionStampDone", stampName)
                               : in_.l10n("memory.interactionStamp", petName(), name, stampName);
                    break;
                }
                case LetterInteraction::Kind::tornMap: {
                    // A missing note becomes an empty string, so the entry still appears.
                    const std::optional<std::string> note = pick(interaction.texts);
                    text = in_.l10n("memory.interactionMap", petName(), name, note ? *note : std::string());
                    break;
                }
                case LetterInteraction::Kind::snapshots: {
                    // Choice 1 means night and a different value means morning. Text and picture
                    // share the flag, so they cannot disagree.
                    const bool night = interaction.choice == 1;
                    text = in_.l10n(night ? "memory.interactionNight" : "memory.interactionMorning",
                                    petName(), name);
                    picture = MemoryBookDisplay::Picture{in_.catalog.city(interaction.cityId), night};
                    break;
                }
                case LetterInteraction::Kind::porthole:
                    text = in_.l10n("home.status.outbound", name) + "\n" +
                           in_.l10n(portholeKey(interaction.scene));
                    break;
            }
            Entry made = entry("special:interaction:" + std::to_string(letter.id), MemoryCategory::special,
                               letter.date, std::move(text), name, &letter);
            made.picture = std::move(picture);
            entries_.push_back(std::move(made));
        }
    }

    // Adds the end of a reply arc as a learned entry, with the letter that opened the arc as its
    // cause. A finale without wording is left out, whereas a fulfilled memory without one gets an
    // "unavailable" text.
    void addArcFinales() {
        for (const Letter& letter : in_.journey.letters) {
            if (!visible(&letter) || !letter.replyArc ||
                letter.replyArc->part != LetterReplyArc::Part::finale)
                continue;
            const std::optional<std::string> finale = pick(letter.replyArc->finale);
            if (!finale)
                continue;
            const std::string name = cityName(letter.replyArc->cityId);
            // The hook is the highest-numbered one of the same arc below the finale: with hooks 4,
            // 9 and 15 and finale 12 it is 9. Going by number makes the choice independent of the
            // order the letters are stored in.
            const Letter* hook = nullptr;
            for (const Letter& other : in_.journey.letters)
                if (other.id < letter.id && other.replyArc && other.replyArc->id == letter.replyArc->id &&
                    other.replyArc->part == LetterReplyArc::Part::hook &&
                    (hook == nullptr || other.id > hook->id))
                    hook = &other;
            Entry made = entry("arc:" + std::to_string(letter.id), MemoryCategory::learned, letter.date,
                               *finale, name, &letter);
            // A hook that is not delivered yet must not be revealed, so cause and source stay
            // absent.
            if (hook != nullptr && visible(hook)) {
                made.cause = in_.l10n("memory.arcCause", in_.dayLabel(hook->date), name);
                made.sourceLetterId = hook->id;
            }
            entries_.push_back(std::move(made));
        }
    }

    // The city id, not the letter number, forms the entry's id here.
    void addRegularCities() {
        for (const auto& [cityId, letter] : RegularStamps::regularLetters(in_.journey, in_.catalog)) {
            if (!visible(&letter))
                continue;
            const std::string name = cityName(cityId);
            entries_.push_back(entry("special:regularCity:" + cityId, MemoryCategory::special, letter.date,
                                     in_.l10n("passport.memoryRegular", petName(), name), name, &letter));
        }
    }

    // Sponsor tags come from the entry's own letter first, then from its source letter; a tag both
    // share is listed once, at its first place.
    void complete(Entry& entry) const {
        for (const std::optional<std::int64_t>& number : {entry.letterId, entry.sourceLetterId})
            if (const Letter* letter = find(number))
                for (std::string& tag : LetterComposer::sponsorTags(*letter, in_.l10n, in_.journey.letters))
                    if (std::find(entry.sponsorTags.begin(), entry.sponsorTags.end(), tag) ==
                        entry.sponsorTags.end())
                        entry.sponsorTags.push_back(std::move(tag));
        // References are matched by the kinds "reply" and "fulfilled", so special entries stop at
        // the tags.
        if (entry.category == MemoryCategory::special || !entry.letterId)
            return;
        const std::string kind = entry.category == MemoryCategory::replies ? "reply" : "fulfilled";
        // The set yields ascending numbers without repeats. The date is compared too, because two
        // memories of one kind can be about one letter: a reference to the one of 2024-05-02 must
        // not count for that of 2024-05-09.
        std::set<std::int64_t> cited;
        for (const Letter& letter : in_.journey.letters)
            if (visible(&letter) && letter.memoryReference && letter.memoryReference->kind == kind &&
                letter.memoryReference->letterId == *entry.letterId &&
                letter.memoryReference->date == entry.date)
                cited.insert(letter.id);
        entry.citedLetterIds.assign(cited.begin(), cited.end());
    }

    const MemoryBookDisplay::Input& in_;
    std::map<std::int64_t, const Letter*> index_;
    std::vector<Entry> entries_;
};

}  // namespace

// The Builder is a temporary that ends with this initializer. Entries hold letter numbers instead
// of pointers, so the letters are not needed afterwards.
MemoryBookDisplay::MemoryBookDisplay(const Input& input) : entries_(Builder(input).build()) {}

// Returns copies in the order of the full list, so a single category is newest first as well;
// empty when it has no entries.
std::vector<MemoryBookDisplay::Entry> MemoryBookDisplay::entries(MemoryCategory category) const {
    std::vector<Entry> chosen;
    for (const Entry& entry : entries_)
        if (entry.category == category)
            chosen.push_back(entry);
    return chosen;
}

}  // namespace roam
