// The couriers and memories pages drawn offscreen with something in every part, in both languages, light
// and dark, at the main window's narrowest and at a wide width: every text stays inside the page and is
// never cut. With TALLYROAM_VIEW_PICTURES set to a folder, the pictures are written there to be looked at.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "TallyRoam/Views/Collection/CouriersCollectionView.hpp"
#include "TallyRoam/Views/Collection/MemoryBookView.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/Collection/CourierFixtures.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using Tier = CourierSnapshot::Tier;

// The page widths of the main window at its narrowest and at a wide size.
const std::vector<std::pair<const char*, int>> widths = {{"small", 736}, {"large", 1256}};

// Delivered by the picture's moment, in the order given.
Letter delivered(Letter letter, const Letter& base, int hoursAgo) {
    Letter made = base;
    made.id = letter.id;
    made.kind = letter.kind;
    made.date = letter.date.empty() ? base.date : letter.date;
    made.encounter = letter.encounter;
    made.transitEncounterCards = letter.transitEncounterCards;
    made.deliverAt = fixedNow().advanced(-hoursAgo * 3600.0);
    return made;
}

JourneyState travelled() {
    JourneyState journey = journeyFrom("kyoto");
    journey.startDate = "2025-11-20";
    const Letter base = journey.letters.front();
    journey.letters.clear();
    using fixtures::inSet;
    const std::vector<Letter> met = {
        fixtures::stay(31, inSet("seal", Tier::epic, "harbour", 1, 6), "kyoto", "2026-01-04"),
        fixtures::stay(32, inSet("crab", Tier::epic, "harbour", 4, 6), "tokyo", "2026-01-12"),
        fixtures::stay(33, inSet("heron", Tier::rare, "rivers", 2, 8), "shanghai", "2026-02-02"),
        fixtures::stay(34, fixtures::courier("fox"), "kyoto", "2026-02-20"),
        fixtures::stay(35, fixtures::courier("owl"), "tokyo", "2026-03-01"),
        fixtures::passage(36, {{fixtures::onRoute("puffin", TransitTerrain::sea, 3, 12, 9), "2026-03-04"},
                               {fixtures::onRoute("yak", TransitTerrain::land, 7, 12, 9), "2026-03-06"}}),
    };
    int hoursAgo = 900;
    for (const Letter& letter : met)
        journey.letters.push_back(delivered(letter, base, hoursAgo -= 100));
    // A courier with a long name and no introduction.
    CourierSnapshot wordy = fixtures::courier("camel");
    wordy.names = {{"en", "Camel of the Long Road Between Oases"}, {"zh-Hans", "往返于绿洲之间的长路骆驼"}};
    wordy.intro = {};
    journey.letters.push_back(delivered(fixtures::stay(37, wordy, "nairobi", "2026-03-08"), base, 50));
    return journey;
}

// Something in every category of the memory book: a reply recalled later, the lesson that came of it,
// a night snapshot with a sponsor, and the day the pet hatched.
std::pair<JourneyState, CareState> remembered() {
    JourneyState journey = travelled();
    CareState care = petRecord("pigeon");
    const Letter base = journey.letters.front();
    const auto add = [&](std::int64_t id, std::string day, std::string city, int hoursAgo) -> Letter& {
        Letter letter = base;
        letter.id = id;
        letter.kind = Letter::Kind::daily;
        letter.encounter.reset();
        letter.transitEncounterCards.reset();
        letter.date = std::move(day);
        letter.cityId = std::move(city);
        letter.deliverAt = fixedNow().advanced(-hoursAgo * 3600.0);
        journey.letters.push_back(letter);
        return journey.letters.back();
    };
    add(40, "2026-02-02", "kyoto", 500).replyOptions = {
        StoryReply{"tea",
                   "talkative",
                   {{"en", "Green tea, please, and not too hot"}, {"zh-Hans", "请给我绿茶，别太烫"}}}};
    Letter& learned = add(41, "2026-02-18", "tokyo", 400);
    learned.fulfilledReplyId = "tea";
    learned.learnedTexts = {{"en", "You like your tea green and warm, never scalding."},
                            {"zh-Hans", "你喜欢温温的绿茶，从不喝滚烫的。"}};
    learned.sponsor = Sponsor{"tea-house", {{"en", "Tea House"}, {"zh-Hans", "茶馆"}}};
    add(42, "2026-03-02", "tokyo", 200).memoryReference = CareMemory{"reply", "2026-02-02", 40, "tea"};
    Letter& snapshot = add(43, "2026-03-05", "shanghai", 100);
    snapshot.interaction = LetterInteraction{
        LetterInteraction::Kind::snapshots, "shanghai", std::nullopt, std::nullopt, std::nullopt, true, 1};
    care.memories = {CareMemory{"reply", "2026-02-02", 40, "tea"},
                     CareMemory{"fulfilled", "2026-02-18", 41, "tea"}};
    care.specialDays = {{CareState::SpecialDay::Kind::hatched, "2025-11-20", 40},
                        {CareState::SpecialDay::Kind::firstLetter, "2025-11-21", 40}};
    return {journey, care};
}

struct PictureModel {
    MemoryUserDefaults defaults;
    AppModel model;

    PictureModel()
        : model(snapshotModelOptions(
              {.defaults = &defaults,
               .directory = std::filesystem::temp_directory_path() / "collection-pictures",  // never read
               .catalog = shippedCatalog(),
               .themes = shippedThemes(),
               .now = fixedNow,
               .runtimeEnabled = false})) {
        const auto [journey, care] = remembered();
        model.setState(journey);
        model.setCare(care);
    }
};

// The page as tall as it needs at the width, so the picture holds all of it.
template <class Page>
int pageHeight(AppModel& model, const ViewEnvironment& look, int width) {
    LocalizedRoot measure(look, new Page(&model));
    measure.setAttribute(Qt::WA_DontShowOnScreen);
    measure.resize(width, 200);
    measure.show();
    QCoreApplication::processEvents();
    return measure.content()->heightForWidth(width);
}

template <class Page>
void picture(AppModel& model, const std::string& name) {
    for (Language language : {Language::en, Language::zhHans})
        for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (const auto& [widthName, width] : widths) {
                const ViewEnvironment look = environment(scheme, language);
                const int height = pageHeight<Page>(model, look, width);
                EXPECT_GT(height, 300) << name;
                expectTextsFit(new Page(&model), QSize(width, height), look,
                               name + "-" + widthName + "-" + std::string(rawValue(language)) + "-" +
                                   (scheme == ThemeScheme::dark ? "dark" : "light"));
            }
}

TEST(CollectionPagesPictures, TheCouriersPageFitsInEveryLookAndWidth) {
    ensureApplication();
    PictureModel pictures;
    picture<CouriersCollectionView>(pictures.model, "couriers");
}

TEST(CollectionPagesPictures, TheMemoriesPageFitsInEveryLookAndWidth) {
    ensureApplication();
    PictureModel pictures;
    picture<MemoryBookView>(pictures.model, "memories");
}

}  // namespace
}  // namespace roam::app
