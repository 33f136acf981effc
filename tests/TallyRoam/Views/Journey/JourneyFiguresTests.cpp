/*
 * Checks the figures, the road clue and the other travellers' band of the journey tab at two
 * levels. The first tests call the functions that turn a journey or footprints into text and
 * compare the results. The later ones put a journey into a temporary folder, build a model and a
 * main window over it, and read what the widgets show. Both levels share one fixed clock, so that
 * today's record is found under the same day key. A last test draws the tab to pictures on
 * request.
 */
#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include <cstdlib>
#include <filesystem>

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Services/Encounters/TripFootprints.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Views/Journey/JourneyDetails.hpp"
#include "TallyRoam/Views/Journey/JourneyDisplay.hpp"
#include "TallyRoam/Views/Journey/JourneyTab.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Snapshot/SnapshotModelSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QFontMetrics>
#include <QHBoxLayout>

namespace roam::app {
namespace {

using namespace testsupport;

// The clock is fixed, but the calendar in use decides which day that instant falls on, so the key
// is computed instead of being written out as a date.
std::string today() {
    return DayKey::string(fixedNow(), Calendar::current());
}

TEST(JourneyFigures, TodayTheDistanceSoFarAndTheFundReadFromTheJourney) {
    const L10n english(Language::en);
    struct Case {
        const char* name;
        std::optional<std::int64_t> tokensToday;  // none: no record for today
        double totalKm;
        std::int64_t fund;
        std::vector<std::string> values;
        std::vector<std::string> details;
    };
    // A million tokens count as one kilometre. Values are rounded, so 2,500,000 tokens read as 3
    // km, while the share of the Earth is truncated. That is why 40074.9 km shows as 40,075 km and
    // still gives only 99 percent. A missing record and a record with 0 tokens must read alike.
    const std::vector<Case> cases{
        {"no record today",
         std::nullopt,
         0,
         0,
         {"0 km", "0 km", "0 km"},
         {english.tokens(0), english("journey.earth", std::int64_t{0}),
          english("journey.fundCap", std::string("0 km"))}},
        {"a whole Earth",
         2'500'000,
         40075,
         3'000'000,
         {"3 km", "40,075 km", "3 km"},
         {english.tokens(2'500'000), english("journey.earth", std::int64_t{100}),
          english("journey.fundCap", std::string("2 km"))}},
        {"just short of it",
         0,
         40074.9,
         0,
         {"0 km", "40,075 km", "0 km"},
         {english.tokens(0), english("journey.earth", std::int64_t{99}),
          english("journey.fundCap", std::string("0 km"))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JourneyState journey = journeyFrom("shanghai");
        // The fixture's own days are dropped, because any of them could change today's figure or
        // the fund's cap.
        journey.days.clear();
        // Indexing the map creates the record, so it is done only when the case asks for one;
        // otherwise the case without a record would not be tested.
        if (c.tokensToday)
            journey.days[today()].tokens = *c.tokensToday;
        // The fund's cap is the median of the days before today: today's own tokens never count.
        if (c.tokensToday && *c.tokensToday > 0)
            journey.days["2026-03-13"].tokens = 2'000'000;
        journey.totalKm = c.totalKm;
        journey.travelFund = c.fund;
        // The order of the result matters: today first, then the total, then the fund. The size is
        // asserted before indexing so that a short result stops the test instead of being read
        // past its end.
        const std::vector<JourneyFigure> figures = journeyFigures(journey, today(), english);
        ASSERT_EQ(figures.size(), 3u);
        EXPECT_EQ(figures[0].title, english("journey.today"));
        EXPECT_EQ(figures[1].title, english("journey.cumulative"));
        EXPECT_EQ(figures[2].title, english("journey.fund"));
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(figures[i].value, c.values[i]) << i;
            EXPECT_EQ(figures[i].detail, c.details[i]) << i;
        }
        EXPECT_EQ(figures[0].colour, ThemeToken::mileageText);
        EXPECT_EQ(figures[2].colour, ThemeToken::newPlaceText);
    }
}

TEST(TravelerFootprintsSummary, TheBandPicksTheSentenceAndNamesTheCity) {
    const L10n chinese(Language::zhHans);
    struct Case {
        Footprints::Band band;
        const char* key;
    };
    // The band alone picks the key; the city stays the same in all four cases, so a wrong sentence
    // can only come from the band.
    for (const Case& c : {Case{Footprints::Band::none, "journey.travelerFootprints.none"},
                          Case{Footprints::Band::few, "journey.travelerFootprints.few"},
                          Case{Footprints::Band::some, "journey.travelerFootprints.some"},
                          Case{Footprints::Band::many, "journey.travelerFootprints.many"}}) {
        SCOPED_TRACE(c.key);
        const Footprints footprints{.cityId = "kyoto", .band = c.band};
        const std::string kyoto = chinese.cityName(shippedCatalog().city("kyoto"));
        EXPECT_EQ(travelerFootprintsSummary(footprints, shippedCatalog(), chinese), chinese(c.key, kyoto));
    }
    // A city id that is not in the catalogue must not break the sentence: the translated words for
    // an unknown city take the place of the name.
    const Footprints unknown{.cityId = "nowhere-known", .band = Footprints::Band::few};
    EXPECT_EQ(travelerFootprintsSummary(unknown, shippedCatalog(), chinese),
              chinese("journey.travelerFootprints.few", chinese("city.unknown")));
}

// A model over a real data folder with a journey on its way, some distance today and a clue drawn.
struct JourneyWindow {
    // Members are destroyed from the last to the first, so the root goes before the model, and the
    // model before the defaults it points to and the folder it was given. Keep this order when
    // adding a member.
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    // Null until show() has run, so tab() may be called only after it.
    MainWindowView* view = nullptr;
    std::unique_ptr<LocalizedRoot> root;

    explicit JourneyWindow(const JourneyState& journey, Language language = Language::en,
                           bool snapshot = false, ThemeScheme scheme = ThemeScheme::light) {
        ensureApplication();
        // Outside snapshot mode the journey reaches the model only through this folder, so the
        // files must be written before the model is made.
        writeSaves(folder.path(), journey, petRecord("pigeon"));
        model = std::make_unique<AppModel>(snapshotModelOptionsIf(snapshot, {.languageOverride = language,
                                                                             .appearanceOverride = scheme,
                                                                             .defaults = &defaults,
                                                                             .directory = folder.path(),
                                                                             .catalog = shippedCatalog(),
                                                                             .themes = shippedThemes(),
                                                                             .now = fixedNow,
                                                                             .runtimeEnabled = false}));
        // In snapshot mode the journey and the pet are also handed to the model directly.
        if (snapshot) {
            model->setState(journey);
            model->setCare(petRecord("pigeon"));
        }
    }
    // Kept apart from the constructor because a service may need the model first: the test of the
    // travellers' band builds its TripFootprints from window.model and passes it in here.
    void show(MainWindowServices services = {}) {
        view = new MainWindowView(model.get(), services);
        root = std::make_unique<LocalizedRoot>(model.get(), view);
        root->resize(MainWindowView::openingSize);
        root->show();
        model->navigate(MainTab::journey);
        // Lets pending events run, so that the tab is shown and laid out before a test reads
        // visibility or geometry.
        QCoreApplication::processEvents();
    }
    JourneyTab* tab() const { return view->journeyTab(); }
};

// The amounts are chosen to show the rounding: 3,200,000 tokens read as 3 km, 1234.5 km as 1,235
// km, and a fund of 7,000,000 as 7 km. The clue is stored in today's record, next to the tokens,
// so a different day key would hide both.
JourneyState journeyWithAClue(bool found) {
    JourneyState journey = journeyFrom("shanghai");
    journey.route = {"kyoto"};
    journey.totalKm = 1234.5;
    journey.travelFund = 7'000'000;
    DayRecord& day = journey.days[today()];
    day.tokens = 3'200'000;
    day.roadClueDecision = RoadClueDecision{
        .contentVersion = 1,
        .clue = RoadClue{.id = "bakery",
                         .texts = LocalizedText{{"en", "Warm bread somewhere near the station."},
                                                {"zh-Hans", "车站附近有刚出炉的面包香。"}}}};
    // The time of finding is what separates the two variants; while it is unset the clue is shown
    // without a badge. One minute before the fixed now puts the find in the past.
    if (found)
        day.roadClueFoundAt = fixedNow().advanced(-60);
    return journey;
}

TEST(JourneyTabFigures, TheRowShowsTodaysFiguresAndTheClueWithItsBadgeOnceFound) {
    for (bool found : {false, true}) {
        SCOPED_TRACE(found);
        JourneyWindow window(journeyWithAClue(found));
        window.show();
        JourneyTab* tab = window.tab();
        ASSERT_TRUE(tab->metrics()[0]->isVisible());
        EXPECT_EQ(tab->metrics()[0]->figure().value, "3 km");
        EXPECT_EQ(tab->metrics()[1]->figure().value, "1,235 km");
        EXPECT_EQ(tab->metrics()[2]->figure().value, "7 km");
        // The clue's text is the same before and after it is found; only the badge differs.
        EXPECT_EQ(tab->roadClue()->shownText(), "Warm bread somewhere near the station.");
        EXPECT_EQ(tab->roadClue()->showsFoundBadge(), found);
        // The cards of the row share its height.
        EXPECT_EQ(tab->metrics()[0]->height(), tab->roadClue()->height());
        // Without a hub nothing is known of other travellers.
        EXPECT_FALSE(tab->travelerFootprints()->isVisible());
    }
}

TEST(JourneyTabFigures, WithoutAClueTodayTheCardSaysSoInTheWindowsLanguage) {
    JourneyState journey = journeyFrom("shanghai");
    // With no days left there is neither a clue nor a token count for today, so the card falls
    // back to its empty text and the first figure to 0 tokens.
    journey.days.clear();
    JourneyWindow window(journey, Language::zhHans);
    window.show();
    EXPECT_EQ(window.tab()->roadClue()->shownText().toStdString(),
              L10n(Language::zhHans)("journey.roadClueEmpty"));
    EXPECT_FALSE(window.tab()->roadClue()->showsFoundBadge());
    EXPECT_EQ(window.tab()->metrics()[0]->figure().detail, L10n(Language::zhHans).tokens(0));
}

TEST(JourneyTabFigures, TheOtherTravellersBandFollowsTheHubsFootprints) {
    JourneyWindow window(journeyWithAClue(false), Language::en, true);
    // The fetch function throws and the monitor factory returns null, so no real footprints can
    // come from a hub. What the band shows comes only from the footprints set by hand below.
    TripFootprints footprints(
        *window.model, [](const std::string&) -> Footprints { throw std::runtime_error("no hub here"); },
        [] { return std::unique_ptr<NetworkMonitor>(); });
    window.show({.tripFootprints = &footprints});
    TravelerFootprintsRow* band = window.tab()->travelerFootprints();
    EXPECT_FALSE(band->isVisible());  // nothing fetched yet

    footprints.setSnapshotFootprints(Footprints{
        .cityId = "kyoto",
        .band = Footprints::Band::some,
        .appearances = {{"pigeon", "juvenile"}, {"snail", "teen"}, {"not-a-species", "hatchling"}}});
    // The signal is emitted by hand to tell the tab about the footprints just set, and the events
    // are then processed so that the band can appear before it is checked.
    emit footprints.footprintsChanged();
    QCoreApplication::processEvents();
    ASSERT_TRUE(band->isVisible());
    EXPECT_EQ(band->summary().toStdString(),
              L10n(Language::en)("journey.travelerFootprints.some", std::string("Kyoto")));
    // Three appearances give three pictures: the species that does not exist still gets its place,
    // at the same size as the others.
    ASSERT_EQ(band->pictures().size(), 3u);
    for (QWidget* picture : band->pictures())
        EXPECT_EQ(picture->size(), QSize(24, 24));
    // The band sits between the status lines and the figures.
    EXPECT_LT(band->geometry().bottom(), window.tab()->metrics()[0]->parentWidget()->geometry().top());
}

TEST(RoadClueView, ALongClueGetsEveryLineItNeeds) {
    ensureApplication();
    auto* clue = new RoadClueView;
    clue->setClue(std::string("Warm bread somewhere near the station, and a bell that rings twice."), true);
    auto* host = new QWidget;
    (new QHBoxLayout(host))->addWidget(clue);
    LocalizedRoot root(environment(ThemeScheme::light), host);
    // The window is narrow enough for the long clue to wrap onto several lines.
    root.resize(260, 300);
    root.show();
    QCoreApplication::processEvents();
    PaperText* body = clue->findChild<PaperText*>();
    ASSERT_NE(body, nullptr);
    EXPECT_GE(body->height(), body->heightForWidth(body->width()));
    // Proves that the text really needs more than two lines at this width. If it fitted on one or
    // two, the height check above would say little about long clues.
    EXPECT_GT(body->heightForWidth(body->width()), 2 * QFontMetrics(PaperText::bodyFont()).height());
}

// With TALLYROAM_LOOK_DIR set, the whole journey tab (not only what the window shows) is written there
// for each language and scheme at the narrowest and a wide column.
TEST(JourneyTabFigures, PicturesForALook) {
    // An empty value counts as unset, so an ordinary run skips this test and writes no pictures.
    const char* folder = std::getenv("TALLYROAM_LOOK_DIR");
    if (folder == nullptr || folder[0] == '\0')
        GTEST_SKIP() << "TALLYROAM_LOOK_DIR not set";
    // Two languages, two schemes and two widths make eight pictures. A fresh window fixture is
    // built for each, so nothing carries over from one to the next.
    for (Language language : {Language::en, Language::zhHans})
        for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (int width : {MainWindowView::minimumWindowSize.width() - 24, 1256}) {
                JourneyWindow window(journeyWithAClue(true), language, true, scheme);
                TripFootprints footprints(
                    *window.model, [](const std::string&) -> Footprints { throw std::runtime_error("none"); },
                    [] { return std::unique_ptr<NetworkMonitor>(); });
                footprints.setSnapshotFootprints(
                    Footprints{.cityId = "kyoto",
                               .band = Footprints::Band::few,
                               .appearances = {{"pigeon", "juvenile"}, {"snail", "teen"}}});
                // The tab is built alone, without show() and its main window, so it has to be
                // connected to the footprints here.
                auto* tab = new JourneyTab(window.model.get());
                tab->followTripFootprints(&footprints);
                // Width, language and scheme all go into the name, as in journey-tab-1256-en-dark,
                // so that no picture overwrites another.
                const std::string name = std::string("journey-tab-") + std::to_string(width) + "-" +
                                         std::string(rawValue(language)) +
                                         (scheme == ThemeScheme::dark ? "-dark" : "-light");
                Snapshots::render(tab, QSize(width, 1000), name, folder, *window.model);
            }
}

}  // namespace
}  // namespace roam::app
