#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Encounters/TransitEncounterCard.hpp"
#include "RoamCore/Records/Care/CareMemory.hpp"
#include "RoamCore/Records/Care/IdentityPreview.hpp"
#include "RoamCore/Records/Care/IdentitySettlement.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Correspondence/PenPalCard.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Correspondence/StrayLetterReceipt.hpp"
#include "RoamCore/Records/Correspondence/WishFulfillment.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "RoamCore/Records/Journey/JourneyRecords.hpp"
#include "RoamCore/Records/Letters/LetterFriendNote.hpp"
#include "RoamCore/Records/Letters/LetterInteraction.hpp"
#include "RoamCore/Records/Letters/LetterMishap.hpp"
#include "RoamCore/Records/Letters/LetterReplyArc.hpp"
#include "RoamCore/Records/Letters/LetterTransitCompanion.hpp"
#include "RoamCore/Records/Letters/MailRouteSettlement.hpp"
#include "RoamCore/Records/Letters/TransitLetterNotes.hpp"
#include "RoamCore/Records/Letters/TransitShortNote.hpp"
#include "RoamCore/Records/Memory/Logbook.hpp"
#include "RoamCore/Records/Memory/MemorySettlement.hpp"
#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Pets/WeeklyMailSummary.hpp"
#include "RoamCore/Records/Rides/DriverPostcard.hpp"
#include "RoamCore/Records/Road/BagComboFind.hpp"
#include "RoamCore/Records/Road/BarterSettlement.hpp"
#include "RoamCore/Records/Road/FestivalSettlement.hpp"
#include "RoamCore/Records/Road/FestivalVisit.hpp"
#include "RoamCore/Records/Road/FriendGiftSettlement.hpp"
#include "RoamCore/Records/Road/FriendSettlement.hpp"
#include "RoamCore/Records/Road/LetterRouteStamp.hpp"
#include "RoamCore/Records/Road/Sponsor.hpp"
#include "RoamCore/Records/Road/Story.hpp"
#include "RoamCore/Records/Usage/UsageEvents.hpp"
#include "RoamCore/Records/World/LandModel.hpp"
#include "RoamCore/Support/HeapOptional.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/SharedOptional.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// One piece of the pet's correspondence, as the journey keeps it and "journey.json" stores it. Its larger
// parts, seldom changed once written, are shared by the journey's copies. Members are in declaration
// order; their initial values are those of a letter made in code, else given by whoever writes it.
struct Letter {
    using Texts = LocalizedText;

    enum class Kind {
        departure,
        daily,
        logbook,
        postcard,
        reunion,
        weekly,
        identity,
        identityPreview,
        adventure,
        serial,
        festival,
        stray,  // built for the mailbox at display time; never saved as such
        memory,
    };

    // The story told for one city arrived at.
    struct ArrivalStory {
        std::string cityId;
        std::string storyId;
        std::int64_t storyVersion = 0;
        bool isRevisit = false;
        Texts texts;
        std::optional<Sponsor> sponsor;

        static ArrivalStory fromJson(const Json& json, const JsonPath& path);
        bool operator==(const ArrivalStory&) const = default;
    };

    // The one city note a daily letter told: a notebook note told as a stop's story or jotted down beside
    // one, or a fact of the city. A note is told once in its city, so the letters remember which it was.
    struct CityNote {
        std::string cityId;
        std::string id;  // the notebook note's story id, or the fact's id among its city's facts

        static CityNote fromJson(const Json& json, const JsonPath& path);
        bool operator==(const CityNote&) const = default;
    };

    // A fact about the letter's city, kept with the letter (a city fact without its type).
    struct FactSnapshot {
        std::string id;
        Texts names;
        std::vector<std::string> sources;
        std::optional<Texts> summary;

        static FactSnapshot fromJson(const Json& json, const JsonPath& path);
        bool operator==(const FactSnapshot&) const = default;
    };

    // The encyclopaedia summary of the letter's place in one language.
    struct Place {
        std::string title;
        std::string summary;
        std::optional<std::string> url;

        static Place fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Place&) const = default;
    };

    std::int64_t id = 0;  // unique in the journey; every reference to the letter uses it
    Kind kind = Kind::daily;
    std::string date;  // day key
    PetID pet;
    std::string cityId;
    std::optional<std::string> transitTargetId;  // on the road: the city travelled to
    std::optional<TransitTerrain> terrain;
    // On the road: what the land mask puts under the leg's route that day; absent without the land file
    // and in letters written before it was kept.
    std::optional<LandModel::Below> below;
    std::optional<bool> isOutboundTransit;
    std::vector<std::string> arrivals;  // city ids, in order of arrival
    std::optional<std::int64_t> tripNumber;
    std::vector<std::string> newCountries;
    std::int64_t fuel = 0;
    std::optional<std::int64_t> tokens;  // letters saved before tokens were recorded lack it
    // Km the pet moved on the letter's day; absent when it did not move and in older letters.
    std::optional<double> travelledKm;
    std::optional<std::int64_t> compareToMedianPercent;
    std::vector<VehicleShare> vehicles;
    bool isDeepVisit = false;
    Instant deliverAt;  // delivered, and shown in the mailbox, from this moment
    bool read = false;
    SharedOptional<Logbook> logbook;
    bool enrichmentDone = false;
    std::optional<std::string> storyId;
    std::optional<std::int64_t> storyVersion;
    HeapOptional<Sponsor> sponsor;
    std::vector<ArrivalStory> arrivalStories;
    std::optional<CityNote> cityNote;  // own; absent in letters written before notes were recorded
    std::optional<bool> isRevisit;
    // Starts as an empty text when made in code, but reads as absent from JSON without the key.
    HeapOptional<Texts> texts = Texts{};
    Texts leadTexts;
    HeapOptional<TransitLetterNotes> transitNotes;
    std::optional<TransitShortNote> shortNote;
    HeapOptional<Texts> basicArrivalCityNames;
    HeapOptional<Texts> arrivalTemplateQuirk;
    Texts learnedTexts;
    std::vector<StoryReply> replyOptions;
    HeapOptional<std::string> selectedReplyId;
    HeapOptional<std::string> fulfilledReplyId;
    HeapOptional<std::string> carriedItem;  // the bag item carried into this letter
    HeapOptional<Texts> itemEcho;
    std::optional<bool> itemTriggered;
    std::vector<FactSnapshot> facts;
    StoryRewards rewards;  // the empty rewards
    std::vector<Item> rewardItems;
    HeapOptional<CareMemory> memoryReference;
    SharedOptional<EncounterPhoto> encounter;  // shared by the journey's copies: its scene is large
    SharedOptional<IdentitySettlement> identitySettlement;
    std::optional<IdentityPreview> identityPreview;
    HeapOptional<FriendSettlement> friendSettlement;
    HeapOptional<MailRouteSettlement> mailRouteSettlement;
    HeapOptional<FestivalSettlement> festivalSettlement;
    HeapOptional<MemorySettlement> memorySettlement;
    HeapOptional<Texts> lastYearNote;
    SharedOptional<std::vector<FestivalVisit>> festivalVisits;
    SharedOptional<WeeklyMailSummary> weeklySummary;
    std::optional<Instant> wishExplanationAt;  // kept for the wish rules
    HeapOptional<WishFulfillment> wishFulfillment;
    HeapOptional<LetterMishap> mishap;
    HeapOptional<LetterRouteStamp> routeStamp;
    HeapOptional<std::vector<LetterRouteStamp>> extraRouteStamps;
    SharedOptional<LetterTransitCompanion> companion;
    HeapOptional<Texts> rideTexts;
    SharedOptional<DriverPostcard> driverPostcard;
    HeapOptional<LetterFriendNote> friendNote;
    HeapOptional<LetterFriendNote> posteRestante;  // a friend's note held for the pet
    SharedOptional<BagComboFind> bagCombo;
    HeapOptional<FriendGiftSettlement> friendGift;
    SharedOptional<BarterSettlement> barter;
    SharedOptional<LetterInteraction> interaction;
    SharedOptional<LetterReplyArc> replyArc;
    // Enclosures of the mailbox's "stray" letters only; never written to or read from JSON.
    HeapOptional<StrayLetter> strayReply;
    HeapOptional<std::vector<StrayLetterReceipt>> strayReceipts;
    HeapOptional<std::vector<PenPalCard>> penPalCards;
    HeapOptional<std::vector<TransitEncounterCard>> transitEncounterCards;
    HeapOptional<std::vector<UsageEventNote>> usageEventNotes;
    std::optional<std::int64_t> weatherCode;
    std::optional<std::int64_t> temperatureC;  // whole degrees Celsius
    std::map<std::string, Place> place;        // by language code
    HeapOptional<std::string> photoFile;       // a plain file name in the data folder's "photos"

    // Distance in km the letter's day is worth: tokens when known, else fuel.
    double km() const;
    // The distance the letter tells: the km travelled when the pet moved that day, else km().
    double distanceKm() const;
    // Absent for a memory letter, which is written from no city.
    std::optional<std::string> originCityId() const;
    // The city a letter on the road is travelling to, else its own city.
    const std::string& subjectCityId() const;
    // A partner's attribution on the letter, an arrival story or a reward item.
    bool hasSponsoredContent() const;
    // The first transit encounter card, in stored order, that carries a route courier's photo.
    struct RouteCourierPhotoRef {
        const TransitEncounterCard& card;
        const RouteCourierPhoto& photo;
    };
    std::optional<RouteCourierPhotoRef> routeCourierPhoto() const;

    static Letter fromJson(const Json& json, const JsonPath& path);
    // Built once, in the source file: every file that copies one would otherwise build its own.
    Letter();
    Letter(const Letter&);
    Letter(Letter&&) noexcept;
    Letter& operator=(const Letter&);
    Letter& operator=(Letter&&) noexcept;
    ~Letter();
    bool operator==(const Letter&) const;
};

constexpr auto enumTexts(Letter::Kind) {
    using Kind = Letter::Kind;
    return enumTextTable<Kind>("Letter.Kind", {{Kind::departure, "departure"},
                                               {Kind::daily, "daily"},
                                               {Kind::logbook, "logbook"},
                                               {Kind::postcard, "postcard"},
                                               {Kind::reunion, "reunion"},
                                               {Kind::weekly, "weekly"},
                                               {Kind::identity, "identity"},
                                               {Kind::identityPreview, "identityPreview"},
                                               {Kind::adventure, "adventure"},
                                               {Kind::serial, "serial"},
                                               {Kind::festival, "festival"},
                                               {Kind::stray, "stray"},
                                               {Kind::memory, "memory"}});
}

void to_json(Json& json, const Letter::ArrivalStory& story);
void to_json(Json& json, const Letter::CityNote& note);
void to_json(Json& json, const Letter::FactSnapshot& fact);
void to_json(Json& json, const Letter::Place& place);
// The four mailbox enclosures are left out.
void to_json(Json& json, const Letter& letter);

}  // namespace roam
