/*
 * Builds, loads and saves a pet's care record, and answers repeated questions about its growing
 * lists without scanning them anew. The nested records here pair a fromJson with a to_json, and
 * the two must agree on key names and on which keys may be missing. A record starts in the
 * constructor, which legacy and fromJson both go through before they replace what differs.
 * LatestCompanionDay and KnownSpecialDays are handed the list on each call, count the entries
 * added since the last one, and start over when the list no longer matches; a mutex in each guards
 * that count.
 */
#include "RoamCore/Aggregates/Care/CareState.hpp"

#include <charconv>
#include <system_error>
#include <utility>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Pets/WeeklyEngine.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/NumberText.hpp"

namespace roam {

// Copies under the other object's lock, since a count on another thread changes these four fields
// together. They are assigned in the body for that reason: an initializer list would read them
// before the lock is taken. The mutex itself is not copied.
LatestCompanionDay::LatestCompanionDay(const LatestCompanionDay& other) {
    std::lock_guard lock(other.mutex_);
    counted_ = other.counted_;
    last_ = other.last_;
    latest_ = other.latest_;
    ascending_ = other.ascending_;
}

LatestCompanionDay& LatestCompanionDay::operator=(const LatestCompanionDay& other) {
    if (this != &other) {
        // The copy is finished before this object's own lock is taken, so the two mutexes are not
        // held together, and threads assigning a = b and b = a cannot block each other.
        LatestCompanionDay copy(other);
        std::lock_guard lock(mutex_);
        *this = std::move(copy);
    }
    return *this;
}

// Brings the kept answers up to date by reading just the entries past counted_; the caller must
// hold mutex_. After "a" and "c", an appended "b" costs one step: latest_ stays "c" and ascending_
// turns false.
void LatestCompanionDay::count(const std::vector<std::string>& days) {
    // The count carries on while the list is at least as long as before and its last counted entry
    // is the same. That one entry stands for all those before it, so the cache suits lists that
    // grow at the end.
    if (counted_ > days.size() || (counted_ > 0 && days[counted_ - 1] != last_)) {
        counted_ = 0;
        latest_.clear();
        ascending_ = true;
    }
    for (; counted_ < days.size(); ++counted_) {
        // Equal neighbours still count as ascending. Once false, the flag stays false until a
        // recount, since no later day can mend the order.
        if (counted_ > 0 && days[counted_] < days[counted_ - 1])
            ascending_ = false;
        if (counted_ == 0 || latest_ < days[counted_])
            latest_ = days[counted_];
    }
    // The loop has left counted_ at days.size(), so this is the entry that the next call compares
    // at counted_ - 1.
    last_ = days.empty() ? std::string() : days.back();
}

// The view points into latest_, not into the caller's list. It holds until a later call finds a
// newer day or starts over, or until this object is assigned to or destroyed; keep a string to
// hold it longer.
std::optional<std::string_view> LatestCompanionDay::of(const std::vector<std::string>& days) {
    std::lock_guard lock(mutex_);
    count(days);
    if (days.empty())
        return std::nullopt;
    return latest_;
}

// True for an empty list and for a single day, as there is no pair out of order.
bool LatestCompanionDay::ascending(const std::vector<std::string>& days) {
    std::lock_guard lock(mutex_);
    count(days);
    return ascending_;
}

namespace {

using Texts = std::vector<std::string>;

CareState::Weekly firstWeek(const std::string& hatchedAt, const Calendar& calendar) {
    // A hatching day that is not a canonical day key has no Monday; the card then starts on it.
    return CareState::Weekly{WeeklyEngine::weekStart(hatchedAt, calendar).value_or(hatchedAt), {}, {}};
}

}  // namespace

// ---- Nested records ---------------------------------------------------------------------------

CareState::Bag CareState::Bag::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Bag bag;
    // A missing "owned" gives the starting items, while an empty list in the file stays empty. The
    // two optional fields keep a missing key apart from an empty value.
    bag.owned = r.defaulted<Texts>("owned", startingItems());
    bag.todayItem = r.optional<std::string>("todayItem");
    bag.gifts = r.optional<Texts>("gifts");
    return bag;
}

void to_json(Json& json, const CareState::Bag& bag) {
    JsonObjectWriter w(json);
    w.put("owned", bag.owned);
    w.putIfPresent("todayItem", bag.todayItem);
    w.putIfPresent("gifts", bag.gifts);
}

CareState::Souvenir CareState::Souvenir::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Souvenir souvenir;
    souvenir.id = r.required<std::string>("id");
    // The two origins are read independently: a souvenir may carry a letter, a box, both or
    // neither.
    souvenir.letterId = r.optional<std::int64_t>("letterId");
    souvenir.boxId = r.optional<std::string>("boxId");
    souvenir.shelved = r.required<bool>("shelved");
    souvenir.sponsor = r.optional<Sponsor>("sponsor");
    return souvenir;
}

void to_json(Json& json, const CareState::Souvenir& souvenir) {
    JsonObjectWriter w(json);
    w.put("id", souvenir.id);
    w.putIfPresent("letterId", souvenir.letterId);
    w.putIfPresent("boxId", souvenir.boxId);
    w.put("shelved", souvenir.shelved);
    w.putIfPresent("sponsor", souvenir.sponsor);
}

CareState::RoomPlacement CareState::RoomPlacement::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    // Braces evaluate their elements from left to right, so when both keys are missing it is
    // "slot" that gets reported. Parentheses would not promise that order.
    return RoomPlacement{r.required<std::string>("slot"), r.required<std::string>("itemID")};
}

void to_json(Json& json, const CareState::RoomPlacement& placement) {
    JsonObjectWriter w(json);
    w.put("slot", placement.slot);
    w.put("itemID", placement.itemID);
}

CareState::Menu CareState::Menu::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    return Menu{r.required<std::string>("id"), r.required<std::int64_t>("letterId")};
}

void to_json(Json& json, const CareState::Menu& menu) {
    JsonObjectWriter w(json);
    w.put("id", menu.id);
    w.put("letterId", menu.letterId);
}

CareState::Weekly CareState::Weekly::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Weekly weekly;
    weekly.weekStart = r.required<std::string>("weekStart");
    // A week without these keys has simply collected nothing yet; only its start is indispensable.
    weekly.stamps = r.defaulted<Texts>("stamps", {});
    weekly.boxes = r.defaulted<Texts>("boxes", {});
    return weekly;
}

void to_json(Json& json, const CareState::Weekly& weekly) {
    JsonObjectWriter w(json);
    w.put("weekStart", weekly.weekStart);
    w.put("stamps", weekly.stamps);
    w.put("boxes", weekly.boxes);
}

CareState::Promise CareState::Promise::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Promise promise;
    promise.replyId = r.required<std::string>("replyId");
    promise.letterId = r.required<std::int64_t>("letterId");
    // A promise stored without a count is taken as not yet attempted.
    promise.attempts = r.defaulted<std::int64_t>("attempts", 0);
    return promise;
}

void to_json(Json& json, const CareState::Promise& promise) {
    JsonObjectWriter w(json);
    w.put("replyId", promise.replyId);
    w.put("letterId", promise.letterId);
    w.put("attempts", promise.attempts);
}

CareState::MailRouteChapter CareState::MailRouteChapter::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    MailRouteChapter chapter;
    chapter.routeId = r.required<std::string>("routeId");
    chapter.chapter = r.required<std::int64_t>("chapter");
    chapter.date = r.required<std::string>("date");
    chapter.letterId = r.required<std::int64_t>("letterId");
    // A single number here, unlike the record's field of the same name, which lists day strings.
    chapter.companionDays = r.required<std::int64_t>("companionDays");
    return chapter;
}

void to_json(Json& json, const CareState::MailRouteChapter& chapter) {
    JsonObjectWriter w(json);
    w.put("routeId", chapter.routeId);
    w.put("chapter", chapter.chapter);
    w.put("date", chapter.date);
    w.put("letterId", chapter.letterId);
    w.put("companionDays", chapter.companionDays);
}

CareState::FestivalLetter CareState::FestivalLetter::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    FestivalLetter letter;
    letter.festivalId = r.required<std::string>("festivalId");
    letter.year = r.required<std::int64_t>("year");
    letter.date = r.required<std::string>("date");
    letter.letterId = r.required<std::int64_t>("letterId");
    return letter;
}

void to_json(Json& json, const CareState::FestivalLetter& letter) {
    JsonObjectWriter w(json);
    w.put("festivalId", letter.festivalId);
    w.put("year", letter.year);
    w.put("date", letter.date);
    w.put("letterId", letter.letterId);
}

CareState::MetFriend CareState::MetFriend::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    MetFriend met;
    met.id = r.required<std::string>("id");
    met.date = r.required<std::string>("date");
    met.cityId = r.optional<std::string>("cityId");
    met.letterId = r.required<std::int64_t>("letterId");
    return met;
}

void to_json(Json& json, const CareState::MetFriend& met) {
    JsonObjectWriter w(json);
    w.put("id", met.id);
    w.put("date", met.date);
    w.putIfPresent("cityId", met.cityId);
    w.put("letterId", met.letterId);
}

// Builds the name that tells one special day from another. The first three kinds are named by kind
// alone, so two of them with different dates share an id. The next three add the letter's number,
// or the date when there is no letter: letter 12 gives the kind's name followed by ":12". An
// anniversary always adds its date and ignores any letter.
std::string CareState::SpecialDay::id() const {
    const std::string name(enumText(kind));
    switch (kind) {
        case Kind::hatched:
        case Kind::firstLetter:
        case Kind::hundredDays:
            return name;
        case Kind::friendMet:
        case Kind::mailRouteRepaired:
        case Kind::festivalFirst:
            return name + ":" + (letterId ? decimalText(*letterId) : date);
        case Kind::anniversary:
            return name + ":" + date;
    }
    // Reached only when kind holds a value outside the cases above.
    return name;
}

// Gives two days the same key exactly when their id() strings are equal, without building those
// strings for the lookup. The cases must therefore stay in step with id(): a kind that moves to
// another group there has to move here too.
CareState::KnownSpecialDays::Key CareState::KnownSpecialDays::keyOf(const SpecialDay& day) {
    switch (day.kind) {
        case SpecialDay::Kind::hatched:
        case SpecialDay::Kind::firstLetter:
        case SpecialDay::Kind::hundredDays:
            return Key(day.kind, std::nullopt, {});
        case SpecialDay::Kind::friendMet:
        case SpecialDay::Kind::mailRouteRepaired:
        case SpecialDay::Kind::festivalFirst: {
            if (day.letterId)
                return Key(day.kind, day.letterId, {});
            // Without a letter, id() ends in the date text, and a text such as "12" reads the same
            // as letter 12. Such a date is turned into the number so that both give one key.
            std::int64_t number = 0;
            const char* end = day.date.data() + day.date.size();
            const auto [stop, error] = std::from_chars(day.date.data(), end, number);
            // The whole text must be a number and must print back unchanged. "007" parses as 7 but
            // its id keeps the zeros, so it stays text, as do an empty date and a number too large
            // for 64 bits.
            if (error == std::errc() && stop == end && decimalText(number) == day.date)
                return Key(day.kind, number, {});
            return Key(day.kind, std::nullopt, day.date);
        }
        case SpecialDay::Kind::anniversary:
            return Key(day.kind, std::nullopt, day.date);
    }
    return Key(day.kind, std::nullopt, {});
}

// Locks the source for the same reason as LatestCompanionDay's copy: keys_, counted_ and last_ are
// only meaningful as a set taken at one moment.
CareState::KnownSpecialDays::KnownSpecialDays(const KnownSpecialDays& other) {
    std::lock_guard lock(other.mutex_);
    keys_ = other.keys_;
    counted_ = other.counted_;
    last_ = other.last_;
}

CareState::KnownSpecialDays& CareState::KnownSpecialDays::operator=(const KnownSpecialDays& other) {
    if (this != &other) {
        // Taken before the lock below, so that this object's mutex and the other's are not held at
        // the same time.
        KnownSpecialDays copy(other);
        std::lock_guard lock(mutex_);
        *this = std::move(copy);
    }
    return *this;
}

// Whether the list already has a day with this day's id. Entries are turned into keys once, so a
// repeated question costs a lookup and not a pass over the list. The day asked about is not added.
bool CareState::KnownSpecialDays::holds(const std::vector<SpecialDay>& days, const SpecialDay& day) {
    std::lock_guard lock(mutex_);
    // The last counted entry is compared in full, so a changed date starts a recount even where
    // the id stays the same. last_ can be dereferenced because a positive counted_ means an
    // earlier call saw a non-empty list and set it.
    if (counted_ > days.size() || (counted_ > 0 && days[counted_ - 1] != *last_)) {
        keys_.clear();
        counted_ = 0;
    }
    for (; counted_ < days.size(); ++counted_)
        keys_.insert(keyOf(days[counted_]));
    // An empty list leaves last_ as it was. That does no harm, as counted_ is then 0 and the check
    // above does not look at last_.
    if (!days.empty())
        last_ = days.back();
    return keys_.contains(keyOf(day));
}

CareState::SpecialDay CareState::SpecialDay::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    SpecialDay day;
    day.kind = r.required<Kind>("kind");
    // Required for every kind, even those whose id leaves the date out.
    day.date = r.required<std::string>("date");
    day.letterId = r.optional<std::int64_t>("letterId");
    return day;
}

void to_json(Json& json, const CareState::SpecialDay& day) {
    JsonObjectWriter w(json);
    w.put("kind", day.kind);
    w.put("date", day.date);
    w.putIfPresent("letterId", day.letterId);
}

// ---- The record -------------------------------------------------------------------------------

CareState::CareState(std::string petName, PetID species, std::string hatchedAt, const Calendar& calendar)
    : petName(std::move(petName)), species(std::move(species)), hatchedAt(std::move(hatchedAt)) {
    // Reads the member through this->, because the parameter of the same name hides it and has
    // already been moved from. The first week must be set after hatchedAt, from which it is worked
    // out.
    weekly = firstWeek(this->hatchedAt, calendar);
}

// Starts a record for a journey that already has letters. The start date serves as the hatching
// day, so the first week is the one that holds it.
CareState CareState::legacy(const PetID& pet, const std::string& startDate, std::span<const Letter> letters,
                            const LocalizedText* speciesNames) {
    // The pet's raw identifier is the name of last resort, used when there are no species names or
    // none under "zh-Hans".
    std::string name = pet.rawValue;
    if (speciesNames != nullptr)
        if (const auto zhHans = speciesNames->find("zh-Hans"); zhHans != speciesNames->end())
            name = zhHans->second;
    CareState care(std::move(name), pet, startDate, Calendar::current());
    // Left absent so that loading counts the stages and moments already reached as seen.
    care.seenPetStages.reset();
    care.seenIdentityMoments.reset();
    // The pipeline skips listed letters, so the journey's existing mail is not finished again.
    care.processedLetterIds.reserve(letters.size());
    // The ids are taken in the order of the letters given, without sorting or removing repeats.
    for (const Letter& letter : letters)
        care.processedLetterIds.push_back(letter.id);
    return care;
}

// Reads the required keys, builds a first record from them, then lays the file's other fields over
// it. Building through the constructor is what gives the missing keys below a value to fall back
// on.
CareState CareState::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    // Read one by one: the order of constructor arguments is unspecified, and a file missing several
    // of these keys must be reported by the first of them.
    std::string petName = r.required<std::string>("petName");
    PetID species = r.required<PetID>("species");
    std::string hatchedAt = r.required<std::string>("hatchedAt");
    CareState care(std::move(petName), std::move(species), std::move(hatchedAt), Calendar::current());
    // Required, and kept as the file states it; no conversion between versions happens here.
    care.version = r.required<std::int64_t>("version");

    // Optional fields read as absent when missing, even where a first record holds a value;
    // the others keep the first record's value when missing.
    care.companionDays = r.defaulted<Texts>("companionDays", care.companionDays);
    // An older value must not be invented here: without the key, bond is cleared whatever the
    // constructor gave it, and saving leaves it out again.
    care.bond = r.optional<BondState>("bond");
    care.wardrobe = r.optional<WardrobeState>("wardrobe");
    care.habits = r.defaulted<Habits>("habits", care.habits);
    care.identity = r.optional<std::string>("identity");
    care.settledIdentityStages = r.optional<std::vector<Stage>>("settledIdentityStages");
    care.metFriends = r.optional<std::vector<MetFriend>>("metFriends");
    care.settledFriendThresholds = r.optional<std::vector<std::int64_t>>("settledFriendThresholds");
    care.mailRouteChapters = r.optional<std::vector<MailRouteChapter>>("mailRouteChapters");
    care.festivalLetters = r.optional<std::vector<FestivalLetter>>("festivalLetters");
    care.processedMemoryDays = r.optional<std::vector<MemorySettlement::Kind>>("processedMemoryDays");
    care.bag = r.defaulted<Bag>("bag", care.bag);
    care.souvenirs = r.defaulted<std::vector<Souvenir>>("souvenirs", care.souvenirs);
    care.foundCombos = r.optional<Texts>("foundCombos");
    care.menus = r.defaulted<std::vector<Menu>>("menus", care.menus);
    care.trailClues = r.defaulted<std::map<std::string, std::int64_t>>("trailClues", care.trailClues);
    care.toldRevisitStoryIds = r.optional<Texts>("toldRevisitStoryIds");
    // Without the key, the week worked out from the hatching day stays, not the current week.
    care.weekly = r.defaulted<Weekly>("weekly", care.weekly);
    // Absent and empty differ: absent, as legacy leaves it, has the stages already reached counted
    // as seen, while an empty list records that none were. A default of an empty list would lose
    // that difference. The moments on the next line follow the same rule.
    care.seenPetStages = r.optional<Texts>("seenPetStages");
    care.seenIdentityMoments = r.optional<std::vector<Stage>>("seenIdentityMoments");
    care.roomPlacements = r.optional<std::vector<RoomPlacement>>("roomPlacements");
    care.wish = r.optional<std::string>("wish");
    care.wishResolution = r.optional<WishResolution>("wishResolution");
    care.pendingPromises = r.defaulted<std::vector<Promise>>("pendingPromises", care.pendingPromises);
    care.memories = r.defaulted<std::vector<Memory>>("memories", care.memories);
    care.specialDays = r.defaulted<std::vector<SpecialDay>>("specialDays", care.specialDays);
    care.pity = r.defaulted<std::int64_t>("pity", care.pity);
    care.processedLetterIds =
        r.defaulted<std::vector<std::int64_t>>("processedLetterIds", care.processedLetterIds);
    care.sponsoredDeliveryWeeks = r.defaulted<std::map<std::string, std::int64_t>>(
        "sponsoredDeliveryWeeks", care.sponsoredDeliveryWeeks);
    care.boxesOpened = r.defaulted<std::int64_t>("boxesOpened", care.boxesOpened);
    care.boxItemIndex = r.defaulted<std::int64_t>("boxItemIndex", care.boxItemIndex);

    // Zero is accepted, and a missing counter is checked through its fallback value. The error
    // carries the path of the whole record, so the message has to say which fields are meant.
    if (care.boxesOpened < 0 || care.boxItemIndex < 0)
        throwCorrupted(path, "Box counters must be nonnegative");
    return care;
}

// A field read with optional in fromJson is written with putIfPresent, and one read with required
// or defaulted is always written. Keep that pairing for a new field, or an absent value will not
// come back as absent after a save and a load.
void to_json(Json& json, const CareState& care) {
    JsonObjectWriter w(json);
    w.put("version", care.version);
    w.put("petName", care.petName);
    w.put("species", care.species);
    w.put("hatchedAt", care.hatchedAt);
    w.put("companionDays", care.companionDays);
    w.putIfPresent("bond", care.bond);
    w.putIfPresent("wardrobe", care.wardrobe);
    w.put("habits", care.habits);
    w.putIfPresent("identity", care.identity);
    w.putIfPresent("settledIdentityStages", care.settledIdentityStages);
    w.putIfPresent("metFriends", care.metFriends);
    w.putIfPresent("settledFriendThresholds", care.settledFriendThresholds);
    w.putIfPresent("mailRouteChapters", care.mailRouteChapters);
    w.putIfPresent("festivalLetters", care.festivalLetters);
    w.putIfPresent("processedMemoryDays", care.processedMemoryDays);
    w.put("bag", care.bag);
    w.put("souvenirs", care.souvenirs);
    w.putIfPresent("foundCombos", care.foundCombos);
    w.put("menus", care.menus);
    w.put("trailClues", care.trailClues);
    w.putIfPresent("toldRevisitStoryIds", care.toldRevisitStoryIds);
    w.put("weekly", care.weekly);
    w.putIfPresent("seenPetStages", care.seenPetStages);
    w.putIfPresent("seenIdentityMoments", care.seenIdentityMoments);
    w.putIfPresent("roomPlacements", care.roomPlacements);
    w.putIfPresent("wish", care.wish);
    w.putIfPresent("wishResolution", care.wishResolution);
    w.put("pendingPromises", care.pendingPromises);
    w.put("memories", care.memories);
    w.put("specialDays", care.specialDays);
    w.put("pity", care.pity);
    w.put("processedLetterIds", care.processedLetterIds);
    w.put("sponsoredDeliveryWeeks", care.sponsoredDeliveryWeeks);
    w.put("boxesOpened", care.boxesOpened);
    w.put("boxItemIndex", care.boxItemIndex);
}

CareState::CareState(const CareState&) = default;
// Being noexcept lets std::vector move records when it grows; otherwise it would copy them.
CareState::CareState(CareState&&) noexcept = default;
CareState& CareState::operator=(const CareState&) = default;
CareState& CareState::operator=(CareState&&) noexcept = default;
CareState::~CareState() = default;
// Compares member by member in the order of declaration, so a field added to the class takes part
// without a change here, provided its type can be compared.
bool CareState::operator==(const CareState&) const = default;

}  // namespace roam
