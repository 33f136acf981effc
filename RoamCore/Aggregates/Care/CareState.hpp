#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "RoamCore/Records/Care/BondState.hpp"
#include "RoamCore/Records/Care/CareMemory.hpp"
#include "RoamCore/Records/Correspondence/WishResolution.hpp"
#include "RoamCore/Records/Memory/MemorySettlement.hpp"
#include "RoamCore/Records/Pets/CareHabits.hpp"
#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Pets/Stage.hpp"
#include "RoamCore/Records/Pets/WardrobeState.hpp"
#include "RoamCore/Records/Road/Sponsor.hpp"
#include "RoamCore/Support/CacheMutex.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

struct Letter;

// The pet's persistent record: everything about the pet that is not the journey itself. Stored as
// "care.json". Members are in the file's key order; their initial values are those of a first
// record, which differ from what a file without the key decodes to for `bond`,
// `settledIdentityStages`, `toldRevisitStoryIds`, `seenPetStages` and `seenIdentityMoments`.
// The latest of a care record's companion days, kept beside them for the mark every reading makes: a
// long life's days are not walked again to find it. It takes in the days appended since it last
// looked; a list that is not the one it was counted on (the last day it counted differs) is read
// afresh. Never saved, and two records are equal whatever it holds. Threads that share one record
// share it: each call and each copy holds its lock.
class LatestCompanionDay {
  public:
    LatestCompanionDay() = default;
    LatestCompanionDay(const LatestCompanionDay& other);
    LatestCompanionDay& operator=(const LatestCompanionDay& other);
    LatestCompanionDay(LatestCompanionDay&&) noexcept = default;
    LatestCompanionDay& operator=(LatestCompanionDay&&) noexcept = default;
    ~LatestCompanionDay() = default;

    // The latest of `days` (viewed in this value until `days` changes); nothing for an empty list.
    std::optional<std::string_view> of(const std::vector<std::string>& days);
    // Whether no day of `days` comes before the day stored ahead of it, as the days a pet is kept
    // company are marked; a list of any other order says false.
    bool ascending(const std::vector<std::string>& days);
    bool operator==(const LatestCompanionDay&) const { return true; }

  private:
    // Takes in the days added since the last count (all of them when the list changed otherwise).
    void count(const std::vector<std::string>& days);

    std::size_t counted_ = 0;
    std::string last_;  // the last day counted
    std::string latest_;
    bool ascending_ = true;  // of the days counted
    CacheMutex mutex_;
};

struct CareState {
    static constexpr std::int64_t currentVersion = 1;

    using Habits = CareHabits;

    struct Bag {
        // The starting bag of every new pet, and what a bag without "owned" holds.
        static std::vector<std::string> startingItems() { return {"sketchbook", "note-slip", "raincoat"}; }

        std::vector<std::string> owned = startingItems();  // in the order acquired
        std::optional<std::string> todayItem;              // an owned item or a held gift
        std::optional<std::vector<std::string>> gifts;     // gifts from friends

        static Bag fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Bag&) const = default;
    };

    struct Souvenir {
        std::string id;  // item id
        std::optional<std::int64_t> letterId;
        std::optional<std::string> boxId;
        bool shelved = false;
        std::optional<Sponsor> sponsor;

        static Souvenir fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Souvenir&) const = default;
    };

    struct RoomPlacement {
        std::string slot;
        std::string itemID;  // the stored key keeps its two capital letters

        static RoomPlacement fromJson(const Json& json, const JsonPath& path);
        bool operator==(const RoomPlacement&) const = default;
    };

    struct Menu {
        std::string id;
        std::int64_t letterId = 0;

        static Menu fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Menu&) const = default;
    };

    struct Weekly {
        std::string weekStart;            // day key of the Monday of the current week
        std::vector<std::string> stamps;  // companion days of that week, in order
        std::vector<std::string> boxes;   // unopened boxes: week start, "#", stamp count

        static Weekly fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Weekly&) const = default;
    };

    struct Promise {
        std::string replyId;
        std::int64_t letterId = 0;
        std::int64_t attempts = 0;  // letters processed while this promise was first in line

        static Promise fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Promise&) const = default;
    };

    using Memory = CareMemory;

    struct MailRouteChapter {
        std::string routeId;
        std::int64_t chapter = 0;
        std::string date;  // day key
        std::int64_t letterId = 0;
        std::int64_t companionDays = 0;  // companion days counted when it was delivered

        static MailRouteChapter fromJson(const Json& json, const JsonPath& path);
        bool operator==(const MailRouteChapter&) const = default;
    };

    struct FestivalLetter {
        std::string festivalId;
        std::int64_t year = 0;
        std::string date;  // day key
        std::int64_t letterId = 0;

        static FestivalLetter fromJson(const Json& json, const JsonPath& path);
        bool operator==(const FestivalLetter&) const = default;
    };

    // Identified by `id`.
    struct MetFriend {
        std::string id;
        std::string date;  // day key
        std::optional<std::string> cityId;
        std::int64_t letterId = 0;

        static MetFriend fromJson(const Json& json, const JsonPath& path);
        bool operator==(const MetFriend&) const = default;
    };

    struct SpecialDay {
        enum class Kind {
            hatched,
            firstLetter,
            hundredDays,
            friendMet,
            mailRouteRepaired,
            festivalFirst,
            anniversary
        };

        Kind kind = Kind::hatched;
        std::string date;  // day key
        std::optional<std::int64_t> letterId;

        // What the memory book de-duplicates by: one per kind for the first three kinds, one per
        // letter (else date) for the next three, one per date for anniversaries.
        std::string id() const;

        static SpecialDay fromJson(const Json& json, const JsonPath& path);
        bool operator==(const SpecialDay&) const = default;
    };

    // The ids of a record's special days, kept beside them for the memory book, which looks up every
    // special day it could add at each run: a long life's days are not gone through again each time.
    // It takes in the days appended since it last looked; a list that is not the one it was counted on
    // (shorter, or another day where the last counted one stood) is read afresh. Never saved, and two
    // records are equal whatever it holds. Threads that share one record share it: each call and each
    // copy holds its lock.
    class KnownSpecialDays {
      public:
        KnownSpecialDays() = default;
        KnownSpecialDays(const KnownSpecialDays& other);
        KnownSpecialDays& operator=(const KnownSpecialDays& other);
        KnownSpecialDays(KnownSpecialDays&&) noexcept = default;
        KnownSpecialDays& operator=(KnownSpecialDays&&) noexcept = default;
        ~KnownSpecialDays() = default;

        // Whether `days` holds a day with the id of `day`.
        bool holds(const std::vector<SpecialDay>& days, const SpecialDay& day);
        bool operator==(const KnownSpecialDays&) const { return true; }

      private:
        // An id, taken apart: the kind with the letter's number, or with the date. A date that is a
        // number as a letter's would be written is kept as that number, as the ids would be equal.
        using Key = std::tuple<SpecialDay::Kind, std::optional<std::int64_t>, std::string>;
        static Key keyOf(const SpecialDay& day);
        std::set<Key> keys_;
        std::size_t counted_ = 0;
        std::optional<SpecialDay> last_;  // the last day counted
        CacheMutex mutex_;
    };

    std::int64_t version = currentVersion;
    std::string petName;
    PetID species;
    std::string hatchedAt;                   // day key
    std::vector<std::string> companionDays;  // in the order marked
    std::optional<BondState> bond = BondState{};
    std::optional<WardrobeState> wardrobe;
    Habits habits;
    std::optional<std::string> identity;  // settled traveller identity
    std::optional<std::vector<Stage>> settledIdentityStages = std::vector<Stage>{};
    std::optional<std::vector<MetFriend>> metFriends;
    std::optional<std::vector<std::int64_t>> settledFriendThresholds;
    std::optional<std::vector<MailRouteChapter>> mailRouteChapters;
    std::optional<std::vector<FestivalLetter>> festivalLetters;
    std::optional<std::vector<MemorySettlement::Kind>> processedMemoryDays;
    Bag bag;
    std::vector<Souvenir> souvenirs;  // in the order received
    std::optional<std::vector<std::string>> foundCombos;
    std::vector<Menu> menus;
    std::map<std::string, std::int64_t> trailClues;  // city id → clues toward its revisit story
    std::optional<std::vector<std::string>> toldRevisitStoryIds = std::vector<std::string>{};
    Weekly weekly;
    std::optional<std::vector<std::string>> seenPetStages = std::vector<std::string>{};  // any text
    std::optional<std::vector<Stage>> seenIdentityMoments = std::vector<Stage>{};
    std::optional<std::vector<RoomPlacement>> roomPlacements;
    std::optional<std::string> wish;
    std::optional<WishResolution> wishResolution;
    std::vector<Promise> pendingPromises;  // oldest first
    std::vector<Memory> memories;
    std::vector<SpecialDay> specialDays;
    std::int64_t pity = 0;  // rewards without a rare item since the last rare one
    std::vector<std::int64_t> processedLetterIds;
    std::map<std::string, std::int64_t> sponsoredDeliveryWeeks;  // week start → letter id
    std::int64_t boxesOpened = 0;                                // never negative
    std::int64_t boxItemIndex = 0;                               // next place in the box list; never negative

    CareState() = default;
    // The first record of a new pet; the calendar only finds the Monday of the hatching week.
    CareState(std::string petName, PetID species, std::string hatchedAt, const Calendar& calendar);

    // The record for a save that has a journey but no care file: hatched on the journey's start
    // day, named by the species' Simplified Chinese name when the pet catalog gives one (else its
    // id), with every letter of the journey already counted as processed.
    static CareState legacy(const PetID& pet, const std::string& startDate, std::span<const Letter> letters,
                            const LocalizedText* speciesNames);

    // Tolerant: only "version", "petName", "species" and "hatchedAt" are required.
    static CareState fromJson(const Json& json, const JsonPath& path);
    // Built once, in the source file: every file that copies one would otherwise build its own.
    CareState(const CareState&);
    CareState(CareState&&) noexcept;
    CareState& operator=(const CareState&);
    CareState& operator=(CareState&&) noexcept;
    ~CareState();
    bool operator==(const CareState&) const;

    // The kept latest of `companionDays`: a cache, brought up to date on each read.
    LatestCompanionDay& latestCompanionDay() const { return latestCompanionDay_; }
    KnownSpecialDays& knownSpecialDays() const { return knownSpecialDays_; }

  private:
    mutable LatestCompanionDay latestCompanionDay_;
    mutable KnownSpecialDays knownSpecialDays_;
};

constexpr auto enumTexts(CareState::SpecialDay::Kind) {
    using Kind = CareState::SpecialDay::Kind;
    return enumTextTable<Kind>("SpecialDay.Kind", {{Kind::hatched, "hatched"},
                                                   {Kind::firstLetter, "firstLetter"},
                                                   {Kind::hundredDays, "hundredDays"},
                                                   {Kind::friendMet, "friendMet"},
                                                   {Kind::mailRouteRepaired, "mailRouteRepaired"},
                                                   {Kind::festivalFirst, "festivalFirst"},
                                                   {Kind::anniversary, "anniversary"}});
}

void to_json(Json& json, const CareState::Bag& bag);
void to_json(Json& json, const CareState::Souvenir& souvenir);
void to_json(Json& json, const CareState::RoomPlacement& placement);
void to_json(Json& json, const CareState::Menu& menu);
void to_json(Json& json, const CareState::Weekly& weekly);
void to_json(Json& json, const CareState::Promise& promise);
void to_json(Json& json, const CareState::MailRouteChapter& chapter);
void to_json(Json& json, const CareState::FestivalLetter& letter);
void to_json(Json& json, const CareState::MetFriend& friendMet);
void to_json(Json& json, const CareState::SpecialDay& day);
void to_json(Json& json, const CareState& care);

}  // namespace roam
