/*
 * Brings the care record and the journey of a home fixture into the states its pictures need. The
 * souvenir memory and the rain each have one edit for the care record and one for the journey;
 * neither half reads the other, so their order is free. The night example differs by building its
 * own fixture and running usage scans over its journey.
 */
#include "TallyRoam/Snapshot/Fixtures/RoomFixtures.hpp"

#include "RoamCore/Records/Pets/Stage.hpp"
#include "RoamCore/Rules/Care/RoomDecor.hpp"
#include "RoamCore/Rules/Usage/NightWorkObserver.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureDays.hpp"

namespace roam::app::Snapshots {

namespace {

// Also clears an earlier choice on letters that offer no replies, unlike rainJourneyEdit, which
// leaves those alone.
void answerWithFirstReply(JourneyState& journey) {
    for (Letter& letter : journey.letters) {
        if (letter.replyOptions.empty())
            letter.selectedReplyId = std::nullopt;
        else
            letter.selectedReplyId = letter.replyOptions.front().id;
    }
}

}  // namespace

std::optional<NightExample> nightcapExample(const CityCatalog& catalog, Instant now,
                                            const std::string& petName) {
    const Calendar calendar = FixtureDays::calendar();
    const std::optional<Instant> night = calendar.atTime(now, 23, 30, 0);
    if (!night)
        return std::nullopt;
    // Built for the night moment rather than for `now`, so the fixture and the scans agree on the
    // time.
    NightExample example{.at = *night, .fixture = homeExamples(catalog, *night, petName)};
    // The first scan of a day is only remembered; the second, with more work, is the late work that
    // puts the cap on.
    const std::string day = DayKey::string(*night, calendar);
    NightWorkObserver observer;
    // Both scans use the same observer, journey and day key: 10 tokens at 23:29, then 20 at 23:30.
    // Their order and the rising count are what make the second one late work.
    observer.observe(DayUsage(day, 10, {}), night->advanced(-60), example.fixture.journey,
                     catalog.usageEvents(), calendar);
    observer.observe(DayUsage(day, 20, {}), *night, example.fixture.journey, catalog.usageEvents(), calendar);
    return example;
}

void stageCareEdit(CareState& care, PostOfficeStage stage, std::int64_t companionDays,
                   const CityCatalog& catalog) {
    const auto own = static_cast<std::int64_t>(care.companionDays.size());
    // The pet's own days are kept when they already lead to the stage. An empty list is filled
    // even then, and with at least one day: a requested 0 still gives "snapshot-0".
    if (PostOfficeStage::current(own, false) != stage || own == 0) {
        care.companionDays.clear();
        for (std::int64_t day = 0; day < std::max<std::int64_t>(companionDays, 1); ++day)
            care.companionDays.push_back("snapshot-" + std::to_string(day));
    }
    std::vector<std::string> stages;
    // Read from the enum's text table, so a stage added there counts as seen without a change
    // here.
    for (const auto& entry : enumTexts(Stage{}).entries)
        stages.emplace_back(entry.text);
    care.seenPetStages = std::move(stages);
    // Refused where the stage has no tea table yet or the pet is too young to arrange: the room then
    // shows the stage without it, as the application would.
    if (!care.souvenirs.empty())
        RoomDecor::place(care.souvenirs.front().id, RoomSlot::teaTable, roomStage(stage), care,
                         catalog.items());
}

// Souvenirs from the fourth on keep their shelf flag, and fewer than three are simply all shelved.
void souvenirMemoryCareEdit(CareState& care) {
    care.bag.todayItem = care.bag.owned.empty() ? std::string("raincoat") : care.bag.owned.front();
    for (std::size_t i = 0; i < care.souvenirs.size() && i < 3; ++i)
        care.souvenirs[i].shelved = true;
}

void souvenirMemoryJourneyEdit(JourneyState& journey, Instant now) {
    // A missing homecoming is not created. The offset is in seconds: 7200 are two hours.
    if (journey.homecoming)
        journey.homecoming->returnedAt = now.advanced(-7200);
    answerWithFirstReply(journey);
}

// The souvenirs stay in the record; just their places on the shelf and in the room are cleared.
void rainCareEdit(CareState& care) {
    for (CareState::Souvenir& souvenir : care.souvenirs)
        souvenir.shelved = false;
    care.roomPlacements = std::vector<CareState::RoomPlacement>{};
}

void rainJourneyEdit(JourneyState& journey) {
    journey.phase = JourneyState::Phase::home;
    journey.homecoming = std::nullopt;
    for (Letter& letter : journey.letters)
        letter.read = true;
    // Letters without replies keep what they hold; only the answerable ones take their first reply.
    for (Letter& letter : journey.letters)
        if (!letter.replyOptions.empty())
            letter.selectedReplyId = letter.replyOptions.front().id;
}

void ritualJourneyEdit(JourneyState& journey, bool multiple, Instant now) {
    // Sets the flag both ways, so other unread letters become read. With letters 1 to 5, letter 3
    // alone is unread, or 3, 4 and 5 with `multiple`.
    for (Letter& letter : journey.letters)
        letter.read = !(letter.id == 3 || (multiple && letter.id > 3));
    journey.phase = JourneyState::Phase::staying;
    // City, fuel and phase have to agree: the pet is in its target city and the leg is fully paid.
    journey.currentCityId = journey.targetCityId;
    journey.legFuel = journey.legCost;
    journey.phaseSince = now.advanced(-14'400);
}

}  // namespace roam::app::Snapshots
