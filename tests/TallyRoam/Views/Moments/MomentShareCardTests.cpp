/*
 * Exercises the share card from its text content to its finished picture. A test describes a spot
 * as a phase and a city, placed() turns that into a JourneyState, and contentFor() feeds it with
 * fixed defaults into MomentShareCardContent::make. The early tests compare the fields that come
 * back; the later ones hand the content to MomentShareCardView and look at font sizes, child
 * widgets and single pixels. Each test sets TZ to UTC before it builds content, so that days do
 * not depend on the machine, and calls ensureApplication() before it touches text or widgets.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Views/Moments/MomentShareCard.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/Moments/MomentFixture.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// What a case table says about a journey. Which id field the city belongs in depends on the phase,
// and placed() settles that, so the tables need not know.
struct Place {
    JourneyPhase phase = JourneyPhase::home;
    std::string city;  // the city that phase is placed by
};

// Writes the city into the field its phase is read from. Away from home the other field gets
// "kyoto", so a card that read the wrong one would show Kyoto: {outbound, "auckland"} becomes
// currentCityId "kyoto" and targetCityId "auckland". A case that must tell the two fields apart
// therefore needs a city other than kyoto.
JourneyState placed(const Place& place) {
    JourneyState journey = journeyFrom("kyoto");
    journey.phase = place.phase;
    // There is no default branch: a phase without a case of its own would keep the ids from
    // journeyFrom("kyoto") and silently ignore place.city, so a new phase has to be added here.
    switch (place.phase) {
        case JourneyPhase::home:
            journey.homeCityId = place.city;
            break;
        case JourneyPhase::staying:
            journey.currentCityId = place.city;
            journey.targetCityId = "kyoto";
            break;
        case JourneyPhase::pending:
        case JourneyPhase::outbound:
        case JourneyPhase::returning:
            journey.currentCityId = "kyoto";
            journey.targetCityId = place.city;
            break;
    }
    return journey;
}

// Supplies everything the card needs, so that a test names only what it is about. The arguments
// are positional: to choose a language a caller also spells out wearing and nightcap. The form
// stays teen and the identity empty for every card made here.
MomentShareCardContent contentFor(const JourneyState& journey,
                                  std::map<WardrobeSlot, std::string> wearing = {}, bool nightcap = false,
                                  Language language = Language::en, std::string name = "Mochi",
                                  Instant now = fixedNow(), ThemeScheme scheme = ThemeScheme::light) {
    return MomentShareCardContent::make({.journey = journey,
                                         .catalog = shippedCatalog(),
                                         .petName = std::move(name),
                                         .form = PetForm::teen,
                                         .identity = std::nullopt,
                                         .nightcap = nightcap,
                                         .wearing = std::move(wearing),
                                         .now = now,
                                         .theme = shippedTheme(scheme),
                                         .l10n = L10n(language)});
}

// The border depends on the city alone, the stamp on the city and the visible clothes together.
// Lisbon gives the europe region; with a beret in sight it also gives the stamp, while Kyoto with
// a bandana gives a region and no stamp.
TEST(MomentShareCard, TheBorderFollowsThePlacesContinentAndTheStampItsRegionalItem) {
    ScopedEnvironment zone("TZ", "UTC");
    ensureApplication();
    const std::string together = L10n(Language::en)("share.moment.together");
    using Slots = std::map<WardrobeSlot, std::string>;
    struct Case {
        const char* what;
        Place place;
        Slots wearing;
        bool nightcap;
        // Empty stands for the plain frame, expected when the catalog does not hold the city.
        std::optional<MomentPostcardRegion> region;
        bool stamp;
    };
    // The first three cases differ only in the nightcap and the slot of the beret. Together they
    // show that the nightcap hides the head slot and nothing else: the same beret loses its stamp
    // on the head and keeps it on the neck.
    const std::array cases{
        Case{"europe with the beret",
             {JourneyPhase::staying, "lisbon"},
             {{WardrobeSlot::head, "beret"}},
             false,
             MomentPostcardRegion::europe,
             true},
        Case{"the nightcap covers a beret on the head",
             {JourneyPhase::staying, "lisbon"},
             {{WardrobeSlot::head, "beret"}},
             true,
             MomentPostcardRegion::europe,
             false},
        Case{"another slot still counts under the nightcap",
             {JourneyPhase::staying, "lisbon"},
             {{WardrobeSlot::neck, "beret"}},
             true,
             MomentPostcardRegion::europe,
             true},
        Case{"a bandana in asia is not asia's item",
             {JourneyPhase::home, "kyoto"},
             {{WardrobeSlot::neck, "bandana"}},
             false,
             MomentPostcardRegion::asia,
             false},
        Case{"both Americas share the bandana",
             {JourneyPhase::staying, "cusco"},
             {{WardrobeSlot::neck, "bandana"}},
             false,
             MomentPostcardRegion::southAmerica,
             true},
        Case{"an unknown city gives the plain frame",
             {JourneyPhase::staying, "atlantis"},
             {{WardrobeSlot::head, "beret"}},
             false,
             std::nullopt,
             false},
        Case{"on the road the target city counts",
             {JourneyPhase::outbound, "auckland"},
             {{WardrobeSlot::head, "straw-sun-hat"}},
             false,
             MomentPostcardRegion::oceania,
             true},
        Case{"returning heads for the target city",
             {JourneyPhase::returning, "nairobi"},
             {},
             false,
             MomentPostcardRegion::africa,
             false},
        Case{"about to leave for the target city",
             {JourneyPhase::pending, "seattle"},
             {},
             false,
             MomentPostcardRegion::northAmerica,
             false},
    };
    for (const Case& c : cases) {
        const MomentShareCardContent content = contentFor(placed(c.place), c.wearing, c.nightcap);
        EXPECT_EQ(content.region, c.region) << c.what;
        // Comparing whole optionals checks two things at once: that the stamp is there or absent
        // as expected, and that its text is the translated one when it is there.
        EXPECT_EQ(content.stamp, c.stamp ? std::optional(together) : std::nullopt) << c.what;
    }
}

TEST(MomentShareCard, ThePlaceLineNamesTheCityOfThePhase) {
    ScopedEnvironment zone("TZ", "UTC");
    ensureApplication();
    const L10n en(Language::en);
    const CityCatalog& catalog = shippedCatalog();
    struct Case {
        Place place;
        const char* key;
    };
    // Outbound and returning share one sentence, since both name the city being travelled to. The
    // expected line is put together from the key and the catalog's city name, so a reworded
    // translation does not break this test.
    for (const Case& c : {Case{{JourneyPhase::home, "kyoto"}, "journey.status.home"},
                          Case{{JourneyPhase::pending, "lisbon"}, "share.moment.pending"},
                          Case{{JourneyPhase::outbound, "lisbon"}, "share.moment.road"},
                          Case{{JourneyPhase::staying, "prague"}, "journey.status.staying"},
                          Case{{JourneyPhase::returning, "kyoto"}, "share.moment.road"}}) {
        const MomentShareCardContent content = contentFor(placed(c.place));
        EXPECT_EQ(content.place, en(c.key, en.cityName(catalog.city(c.place.city)))) << c.key;
    }
    // The sentence and the city name inside it have to come from the same language; an English
    // "Prague" within the Chinese line would fail here.
    const MomentShareCardContent chinese =
        contentFor(placed({JourneyPhase::staying, "prague"}), {}, false, Language::zhHans);
    EXPECT_EQ(chinese.place, L10n(Language::zhHans)("journey.status.staying",
                                                    L10n(Language::zhHans).cityName(catalog.city("prague"))));
}

// A city the catalog does not hold has no name to put into the sentence: the line is one of its own
// ("Staying in somewhere new" is no sentence).
TEST(MomentShareCard, APlaceTheCatalogDoesNotHoldReadsAsAWholeSentence) {
    ScopedEnvironment zone("TZ", "UTC");
    ensureApplication();
    struct Case {
        JourneyPhase phase;
        const char* en;
        const char* zh;
    };
    // The wording is written out here instead of looked up by key, so a missing translation cannot
    // match itself. Whoever rewords one of these lines has to change it here too.
    for (const Case& c :
         {Case{JourneyPhase::home, "Resting at home", "在家里歇着"},
          Case{JourneyPhase::pending, "Packing for the road", "正在收拾行李，准备出发"},
          Case{JourneyPhase::outbound, "On the road to somewhere new", "正在前往一个陌生地方的路上"},
          Case{JourneyPhase::staying, "Staying somewhere new", "正在一个陌生的地方小住"},
          Case{JourneyPhase::returning, "On the road to somewhere new", "正在前往一个陌生地方的路上"}}) {
        const JourneyState journey = placed({c.phase, "atlantis"});
        EXPECT_EQ(contentFor(journey).place, c.en);
        EXPECT_EQ(contentFor(journey, {}, false, Language::zhHans).place, c.zh);
    }
}

TEST(MomentShareCard, TheFileNameAndTheDateComeFromTodaysKey) {
    ScopedEnvironment zone("TZ", "UTC");
    ensureApplication();
    // The zone is set first because the date is worked out in the current calendar. The card gets
    // an instant 23 hours later, which must still fall on the same day: a key taken in a zone some
    // hours ahead would already read 2025-03-08.
    const Instant march7 = *DayKey::date("2025-03-07", Calendar::current());
    const MomentShareCardContent content = contentFor(placed({JourneyPhase::home, "kyoto"}), {}, false,
                                                      Language::en, "Mochi", march7.advanced(23 * 3600.0));
    EXPECT_EQ(content.filename, "Pikkapak-moment-2025-03-07.png");
    EXPECT_EQ(content.date, L10n(Language::en).day("2025-03-07", true));
    EXPECT_NE(content.date, "2025-03-07") << "written out in the language's own way";
}

// fittedPoints takes a text, the size to start from and the width in pixels. A text that fits
// keeps its size, a longer one shrinks, and half the starting size is the floor, here 24 / 2 = 12.
TEST(MomentShareCard, ALongNameShrinksToHalfItsSizeOnOneLineAndTheDateKeepsItsSize) {
    ensureApplication();
    EXPECT_EQ(MomentShareCardView::fittedPoints("Mochi", 24, 300), 24);
    // 200 letters in 300 pixels leave 1.5 pixels each, which no size down to 12 can meet, so the
    // floor itself comes back.
    EXPECT_EQ(MomentShareCardView::fittedPoints(std::string(200, 'W'), 24, 300), 12);
    // 30 letters leave 10 pixels each. Where that lands depends on the font of the machine, so
    // only the range is checked.
    const int shrunk = MomentShareCardView::fittedPoints(std::string(30, 'W'), 24, 300);
    EXPECT_LT(shrunk, 24);
    EXPECT_GE(shrunk, 12);

    ScopedEnvironment zone("TZ", "UTC");
    // The same rule seen on a whole card: 60 letters push the name down to 12 points, while the
    // place line keeps its own size and the card does not grow wider than 480.
    const MomentShareCardView card(
        contentFor(placed({JourneyPhase::staying, "lisbon"}), {}, false, Language::en, std::string(60, 'M')));
    EXPECT_EQ(card.namePoints(), 12);
    EXPECT_EQ(card.placePoints(), 12);
    EXPECT_EQ(card.sizeHint().width(), 480);
}

TEST(MomentShareCard, ThePictureIsFramedByTheRegionsBorderOrAPlainFrame) {
    ScopedEnvironment zone("TZ", "UTC");
    ensureApplication();
    const MomentShareCardContent europe =
        contentFor(placed({JourneyPhase::staying, "lisbon"}), {{WardrobeSlot::head, "beret"}});
    const QImage postcard = MomentShareCardView::picture(europe);
    // The pixel positions below count on this width, so a wrong one ends the test at once.
    ASSERT_EQ(postcard.width(), 480);
    EXPECT_EQ(postcard.pixelColor(0, 100), ThemeColors::rgb(0x605071)) << "the frame in europe's ink";
    EXPECT_EQ(postcard.pixelColor(100, 6), ThemeColors::rgb(0xAA8FAF)) << "the rail in its accent";
    const MomentShareCardView card(europe);
    ASSERT_NE(card.border(), nullptr);
    ASSERT_NE(card.border()->stamp(), nullptr);
    EXPECT_EQ(card.border()->stamp()->accessibleName(), "Local style");

    const MomentShareCardContent nowhere = contentFor(placed({JourneyPhase::staying, "atlantis"}));
    const QImage plain = MomentShareCardView::picture(nowhere);
    const QColor paperBorder = ThemeColors::color(nowhere.theme, ThemeToken::paperBorder);
    // The plain frame is three pixels thick: columns 0, 1 and 2 carry the border colour and column
    // 3 is already paper. Row 100 keeps the probe away from the corners.
    for (int inset : {0, 1, 2})
        EXPECT_EQ(plain.pixelColor(inset, 100), paperBorder) << inset;
    EXPECT_EQ(plain.pixelColor(3, 100), ThemeColors::color(nowhere.theme, ThemeToken::paper));
    EXPECT_EQ(MomentShareCardView(nowhere).border(), nullptr);
}

// The pictures to look at: several places, both languages, light and dark.
TEST(MomentShareCard, RendersInBothLanguagesAndThemes) {
    ScopedEnvironment zone("TZ", "UTC");
    ensureApplication();
    struct Shot {
        const char* name;
        Place place;
        std::map<WardrobeSlot, std::string> wearing;
        std::string petName;
    };
    // The four shots cover a stamped border, a border without a stamp, a name long enough to
    // shrink and the plain frame. With two languages and two themes that makes 16 pictures.
    const std::array shots{
        Shot{"europe-stamp", {JourneyPhase::staying, "lisbon"}, {{WardrobeSlot::head, "beret"}}, "Mochi"},
        Shot{"asia-home", {JourneyPhase::home, "kyoto"}, {}, "Mochi"},
        Shot{"road-oceania", {JourneyPhase::outbound, "auckland"}, {}, "A very long pet name indeed, Sir"},
        Shot{"plain", {JourneyPhase::staying, "atlantis"}, {}, "Mochi"},
    };
    for (const Shot& shot : shots)
        for (Language language : {Language::en, Language::zhHans})
            for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
                const QImage image = MomentShareCardView::picture(contentFor(
                    placed(shot.place), shot.wearing, false, language, shot.petName, fixedNow(), scheme));
                ASSERT_FALSE(image.isNull());
                // Shot, language and theme all go into the name, so no two of the pictures share
                // one.
                keepPicture(image, std::string("share-") + shot.name + "-" + std::string(rawValue(language)) +
                                       "-" + (scheme == ThemeScheme::dark ? "dark" : "light"));
            }
}

}  // namespace
}  // namespace roam::app
