#include "RoamCore/Display/Simulation/MailSimulation.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <iterator>
#include <stdexcept>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Care/FirstOpen.hpp"
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"
#include "RoamCore/Engines/Mail/MailWorkflow.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam::fixtures {

namespace {

constexpr std::uint64_t readingSalt = 0x7EAD1E77E25EEDULL;

// The reader's own draws in the pet's room, apart from the reading's so that a rerun of the day without
// replies draws the same: whether a waiting box is opened (each box its own draw, so most are opened on
// the evening they are earned or a day or two later) and whether, and which, item the pet carries next.
constexpr std::uint64_t boxOpeningSalt = 0xB0C5E0BE7ED1A7EULL;
constexpr std::uint64_t itemChoiceSalt = 0x17E3C40A1CE0FDA7ULL;
constexpr std::uint64_t boxOpeningChance = 60;  // in hundredths
constexpr std::uint64_t itemChoiceChance = 40;

}  // namespace

std::unique_ptr<SaveStore> makeSaveStore(const std::filesystem::path& folder, const CityCatalog& catalog) {
    return std::make_unique<SaveStore>(
        folder, SaveStore::Options{.now = [] { return Instant{}; },
                                   .pets = SavePetRules::from(catalog.pets()),
                                   .items = catalog.items(),
                                   .journeyMigrations = JourneyMigrations::saveMigrations(catalog),
                                   .careMigrations = SaveMigrations(1),
                                   .journeyCodec = JourneySave::codec()});
}

std::string careText(const CareState& care) {
    Json json = care;
    return dumpJson(json);
}

Instant mailStepTime(const std::string& day, const Calendar& calendar) {
    return calendar.atTime(*DayKey::date(day, calendar), 23, 59, 30).value();
}

std::string composedText(const Letter& letter, const ComposedInput& input, const LetterLocalization& l10n) {
    const LetterText text = LetterComposer::text(letter, {.l10n = l10n,
                                                          .petName = input.petName,
                                                          .catalog = input.catalog,
                                                          .letters = input.journey.letters,
                                                          .journey = &input.journey});
    std::string composed = text.title;
    const auto add = [&](const std::string& part) {
        if (!part.empty())
            composed += "\n\n" + part;
    };
    if (text.lead)
        add(*text.lead);
    add(text.voice);
    add(text.signature);
    for (const std::string& line : text.itinerary)
        add(line);
    return composed;
}

std::optional<std::string> unfilledSlot(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        std::size_t end = at + 1;
        if (c == '%') {
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            if (end > at + 1) {
                if (end >= text.size() || text[end] != '$')
                    continue;  // "50%" and "5%3" are text
                ++end;
            }
            while (end < text.size() && text[end] == 'l')
                ++end;
            if (end >= text.size() || (text[end] != '@' && text[end] != 'd'))
                continue;
            ++end;
        } else if (c != '{' && c != '}') {
            continue;
        }
        const std::size_t from = at < 20 ? 0 : at - 20;
        return "at " + std::to_string(at) + ": …" + std::string(text.substr(from, end + 20 - from)) + "…";
    }
    return std::nullopt;
}

MailSimulation::MailSimulation(const CityCatalog& catalog, MailSimulationOptions options)
    : catalog_(catalog), options_(std::move(options)), simulation_(catalog, options_.journey) {
    care_ = CareState("Mochi", simulation_.journey().pet, options_.journey.startDate, simulation_.calendar());
}

void MailSimulation::mailStep(JourneyState& journey, CareState& care, const std::string& day,
                              bool replies) const {
    const Calendar& calendar = simulation_.calendar();
    const Instant dayStart = *DayKey::date(day, calendar);
    const Instant evening = calendar.atTime(dayStart, 20, 0, 0).value();
    SplitMix64 random(seedKey(journey.seed, static_cast<std::uint64_t>(*DayKey::ordinal(day, calendar))) ^
                      readingSalt);
    const bool opens = random.next() % 100 < 60;
    const bool reads = random.next() % 100 < 75;

    // An opening processes the mail the workflow would have processed later: it is timed with the
    // workflow, so that figure holds the day's whole processing whichever days the reader opens on.
    if (opens) {
        const auto start = std::chrono::steady_clock::now();
        CareEngine::open(journey, care,
                         CareEngine::OpenInput{.at = evening,
                                               .catalog = catalog_,
                                               .calendar = calendar,
                                               .sponsorContentEnabled = false,
                                               .deliveryTime = DeliveryTime::standard,
                                               .strayClaimAppearance = std::nullopt,
                                               .findsStrayLetters = false});
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        workflowSeconds_ += took.count();
    }
    // The processing after the day's scans, as the application runs it, with the weekly letter: what
    // it writes is in the mailbox before the reader comes, so a second pass finds nothing new to read.
    workflow(journey, care, evening, true);
    // The reading's own calls are timed; choosing what to read stands in for the reader.
    const auto timed = [this](const auto& reading) {
        const auto start = std::chrono::steady_clock::now();
        reading();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        readingSeconds_ += took.count();
    };
    if (reads) {
        std::vector<std::int64_t> ids;
        for (const Letter& letter : journey.letters)
            if (!letter.read && !(evening < letter.deliverAt))
                ids.push_back(letter.id);
        for (const std::int64_t id : ids) {
            std::optional<Letter> read;
            timed([&] {
                read = MailWorkflow::markRead(journey, id, evening, true);
                if (read)
                    MailWorkflow::recordCompanion({*read, evening, calendar, true}, care);
            });
            if (!read)
                continue;
            if (replies && !read->replyOptions.empty() && !read->selectedReplyId && random.next() % 2 == 0) {
                const std::string& option = read->replyOptions[random.next() % read->replyOptions.size()].id;
                timed([&] {
                    MailWorkflow::reply(journey, care,
                                        {id, option, catalog_, evening, calendar, DeliveryTime::standard});
                });
            }
        }
        // And the newest letter once more: a re-reading counts as a day together as well, so a day on
        // which everything was read already (say, before a crash) still counts.
        const Letter* newest = nullptr;
        for (const Letter& letter : journey.letters)
            if (!(evening < letter.deliverAt) && !letter.encounter && letter.kind != Letter::Kind::stray &&
                (newest == nullptr || letter.id > newest->id))
                newest = &letter;
        if (newest != nullptr) {
            const Letter again = *newest;
            timed([&] { MailWorkflow::recordCompanion({again, evening, calendar, true}, care); });
        }
    }

    // The tick late in the evening: what the reading changed (today's companion day) reaches the day's
    // settlements. Ticks write no weekly letters.
    workflow(journey, care, mailStepTime(day, calendar), false);

    // Last, in the pet's room once the day's mail is done: the boxes the reading earned, and the item
    // for the next letter. Nothing the day writes comes after, so a rerun of the day from its journey
    // (after a crash between the two saves) opens the same boxes to the same clues.
    if (reads) {
        const std::uint64_t dayKey =
            seedKey(journey.seed, static_cast<std::uint64_t>(*DayKey::ordinal(day, calendar)));
        openBoxes(journey, care, dayKey);
        chooseItem(journey, care, evening, dayKey);
    }
}

std::vector<std::string> carryableItems(const JourneyState& journey, const CareState& care, Instant now,
                                        const ItemLibrary& library) {
    std::vector<std::string> items;
    for (const Item& item : library.all())
        if (std::find(care.bag.owned.begin(), care.bag.owned.end(), item.id) != care.bag.owned.end())
            items.push_back(item.id);
    // A friend's gift is the pet's to carry once the letter that brings it has been delivered.
    for (const std::string& gift : care.bag.gifts.value_or(std::vector<std::string>{})) {
        const bool onItsWay =
            std::any_of(journey.letters.begin(), journey.letters.end(), [&](const Letter& letter) {
                return letter.friendGift && letter.friendGift->giftId == gift && now < letter.deliverAt;
            });
        if (!onItsWay && library.find(gift) != nullptr)
            items.push_back(gift);
    }
    return items;
}

void MailSimulation::openBoxes(const JourneyState& journey, CareState& care, std::uint64_t dayKey) const {
    const std::vector<std::string> waiting = care.weekly.boxes;
    for (const std::string& box : waiting)
        if (SplitMix64::firstOutput(dayKey ^ boxOpeningSalt ^ fnv1a64(box)) % 100 < boxOpeningChance)
            CareEngine::openBox(box, care, {catalog_.items(), journey, simulation_.calendar()});
}

void MailSimulation::chooseItem(const JourneyState& journey, CareState& care, Instant now,
                                std::uint64_t dayKey) const {
    SplitMix64 random(dayKey ^ itemChoiceSalt);
    if (random.next() % 100 >= itemChoiceChance)
        return;
    std::vector<std::string> items = carryableItems(journey, care, now, catalog_.items());
    // A friend's present is what the reader most likes to see carried: a third of the choices go to the
    // gifts the pet holds, so a gift comes along on enough days to meet a place where it is traded.
    const std::vector<std::string> held = care.bag.gifts.value_or(std::vector<std::string>{});
    std::vector<std::string> gifts;
    std::copy_if(items.begin(), items.end(), std::back_inserter(gifts), [&](const std::string& id) {
        return std::find(held.begin(), held.end(), id) != held.end();
    });
    if (!gifts.empty() && random.next() % 3 == 0)
        items = std::move(gifts);
    if (const auto index = guardedPick(random.next(), items.size()))
        care.bag.todayItem = items[*index];
}

void MailSimulation::workflow(JourneyState& journey, CareState& care, Instant at, bool weeklyMail) const {
    const auto start = std::chrono::steady_clock::now();
    MailWorkflow::process(journey, care,
                          MailWorkflow::StepInput{.catalog = catalog_,
                                                  .at = at,
                                                  .calendar = simulation_.calendar(),
                                                  .weeklyMail = weeklyMail,
                                                  .sponsorContentEnabled = false,
                                                  .deliveryTime = DeliveryTime::standard});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    workflowSeconds_ += took.count();
    ++workflowRuns_;
}

void MailSimulation::saveAndReload(JourneyState& journey, CareState& care) const {
    if (!store_) {
        store_ = makeSaveStore(options_.saveFolder, catalog_);
        store_->load();
    }
    store_->save(journey);
    store_->save(care);
    store_->load();  // read both back from disk, as a restart does
    if (store_->journey().record() == nullptr || store_->care().record() == nullptr)
        throw std::runtime_error("the saves did not load back");
    journey = *store_->journey().record();
    care = *store_->care().record();
}

void MailSimulation::run(const DayHook& afterDay,
                         const std::function<void(const JourneyState& before, const JourneyState& after,
                                                  Instant now)>& afterSync) {
    simulation_.run(
        [&](JourneySimulation& simulation, const std::string& day) {
            JourneyState& journey = simulation.journey();
            mailStep(journey, care_, day, options_.replies);
            if (options_.saves)
                saveAndReload(journey, care_);
            if (afterDay)
                afterDay(*this, day);
        },
        afterSync);
}

}  // namespace roam::fixtures
