/*
 * Checks which postcard a letter shows in place of its page, what text that postcard carries, and
 * whether it fits its window. The helpers build on one another: a route courier feeds the transit
 * cards and the ride photo, and those go into letters made from the fixture's full letter. The
 * tests then take three depths: the text structs alone with no widget, single postcard views
 * inside a Chinese window, and whole letter views. Widget tests call ensureApplication() first,
 * because Qt needs its application object before a widget is constructed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "RoamCore/Content/Encounters/TransitEncounterSamples.hpp"
#include "RoamCore/Content/Encounters/TransitPhoto.hpp"
#include "TallyRoam/Views/Encounters/EncounterPostcardViews.hpp"
#include "TallyRoam/Views/Encounters/LetterPostcard.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using namespace letterfixture;

const EncounterAppearance ownPet{.species = "pigeon", .stage = "hatchling"};

// A courier with both languages filled in and no set. Tests that need a gap, such as a missing
// name, blank the field on their own copy, so the values here can stay complete.
CourierSnapshot routeCourier() {
    CourierSnapshot courier;
    courier.id = "gull-post";
    courier.tier = CourierSnapshot::Tier::route;
    courier.names = both("Captain Gull", "海鸥船长");
    courier.intro = both("Carries the harbour's mail across the strait, one envelope at a time.",
                         "一封一封地，把港口的信件带过海峡。");
    // The declared size and the rows have to agree: 20 rows of 20 characters. That also keeps the
    // write to row 10, column 10 below in range.
    courier.sprite = PixelSprite{{20, 20}, std::vector<std::string>(20, std::string(20, '.'))};
    courier.sprite.rows[10][10] = 'k';
    courier.route = CourierSnapshot::RouteSlot{
        .terrain = TransitTerrain::sea, .number = 1, .totals = {.sea = 2, .land = 2}};
    return courier;
}

// The core's own transit cards: two meetings without a photo, then a route courier's card with one.
std::vector<TransitEncounterCard> transitCards() {
    // Tests pick from this list by position: index 0 is their card without a photo and index 2 the
    // courier's card. A change in the order of the samples therefore reaches every test that
    // indexes it.
    return transitEncounterSamples(shippedCatalog(),
                                   {.day = "2026-03-12",
                                    .own = ownPet,
                                    .partner = {.species = "cat", .stage = "juvenile"},
                                    .traveler = both("A sleepy cat", "一只犯困的猫"),
                                    .couriers = {routeCourier()}},
                                   Calendar::gregorian("UTC"));
}

// The picture really is rendered, with the courier's sprite standing in as the other figure, so a
// view gets pixel data from the same renderer and not a made-up buffer.
SameRidePhoto sameRidePhoto() {
    return {.vehicleNames = both("night ferry", "夜班渡轮"),
            .rgb = TransitPhoto::render(TransitTerrain::sea, ownPet, routeCourier().sprite, std::nullopt,
                                        shippedCatalog().pets())};
}

// The full letter leaves its encounter unset, so the face of a letter built here depends on the
// cards alone. An empty list is allowed and gives a stray letter with no postcard.
Letter strayLetter(std::int64_t id, std::vector<TransitEncounterCard> cards) {
    Letter letter = fullLetter(journeyFrom("shanghai"), id);
    letter.kind = Letter::Kind::stray;
    letter.transitEncounterCards = std::move(cards);
    return letter;
}

// Only the courier form gets the scene; the plain meeting is built without a spot. The letter
// keeps the postcard kind that fullLetter gives it, so its face comes from the encounter and not
// from being a stray letter.
Letter encounterLetter(std::int64_t id, bool courier) {
    Letter letter = fullLetter(journeyFrom("shanghai"), id);
    EncounterSceneSnapshot scene;
    scene.id = "bund";
    scene.names = both("The Bund", "外滩");
    letter.encounter =
        courier
            ? EncounterPhoto::courierMeeting("shanghai", routeCourier(), "2026-03-13", ownPet, 0, scene)
            : EncounterPhoto::meeting("shanghai", {.species = "cat", .stage = "teen"}, "2026-03-13", ownPet);
    return letter;
}

// An encounter gives the city face. Otherwise a stray letter looks at its first transit card only:
// a shared ride photo wins over a route photo on the same card, and a first card with no photo
// gives no face even if the second has one.
TEST(LetterPostcard, TheLetterPicksItsFaceFromItsEncounterOrItsFirstTransitCard) {
    ensureApplication();
    const std::vector<TransitEncounterCard> samples = transitCards();
    // The three checks here guard the cases below, which read index 2 and count on card 0 having
    // no photo at all. If the samples changed, the test would stop here and not fail later with a
    // misleading case name.
    ASSERT_GE(samples.size(), 3u);
    ASSERT_FALSE(samples[0].routePhoto || samples[0].sameRidePhoto);
    ASSERT_TRUE(samples[2].routePhoto);
    TransitEncounterCard sameRide = samples[0];
    sameRide.sameRidePhoto = sameRidePhoto();
    TransitEncounterCard bothPhotos = samples[2];
    bothPhotos.sameRidePhoto = sameRidePhoto();

    using Face = LetterPostcardKind;
    struct Case {
        const char* name;
        Letter letter;
        Face face;
    };
    // The same card gives the route courier face in a stray letter, so the changed kind is the one
    // thing that can turn this case's result into none.
    Letter ordinaryWithCards = strayLetter(1, {samples[2]});
    ordinaryWithCards.kind = Letter::Kind::daily;
    const std::array cases{
        Case{"encounter", encounterLetter(1, false), Face::city},
        Case{"same ride first", strayLetter(1, {sameRide, samples[2]}), Face::sameRide},
        Case{"route courier first", strayLetter(1, {samples[2], sameRide}), Face::routeCourier},
        Case{"both photos: the shared ride", strayLetter(1, {bothPhotos}), Face::sameRide},
        Case{"a later card's photo never decides", strayLetter(1, {samples[0], samples[2]}), Face::none},
        Case{"no cards", strayLetter(1, {}), Face::none},
        Case{"not a stray letter", ordinaryWithCards, Face::none},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(letterPostcardKind(test.letter), test.face) << test.name;
        // The view made for the letter is of that kind, or none for the page.
        std::unique_ptr<EncounterPostcardHost> made(
            makeLetterPostcard(test.letter, {.catalog = shippedCatalog()}));
        const QWidget* view = made.get();
        // This start value is the answer for the none face, where no view may be made. The other
        // faces overwrite it with a cast, and qobject_cast of a null pointer is null, so a missing
        // view fails those cases too.
        bool right = view == nullptr;
        if (test.face == Face::city)
            right = qobject_cast<const EncounterPostcardView*>(view) != nullptr;
        else if (test.face == Face::sameRide)
            right = qobject_cast<const SameRidePostcardView*>(view) != nullptr;
        else if (test.face == Face::routeCourier)
            right = qobject_cast<const RouteCourierPostcardView*>(view) != nullptr;
        EXPECT_TRUE(right) << test.name;
    }
}

// Texts are compared for an English reader, so the alternate name is the Chinese one: the spot's
// if there is a spot, else the city's. A spot with the same name as its city is not repeated,
// giving "Singapore" and not "Singapore · Singapore".
TEST(EncounterPostcardDetails, CityPostcardTextsFollowThePlaceAndThePartner) {
    const L10n english(Language::en);
    City singapore;
    singapore.id = "singapore";
    // The stray space, line break and lower case are deliberate: " sg\n" has to come out as "SG"
    // in the stamp. A code of blanks alone leaves just "POST", without the dot.
    singapore.countryCode = " sg\n";
    singapore.names = both("Singapore", "新加坡");
    EncounterSceneSnapshot sameName;
    sameName.names = both("Singapore", "新加坡");
    EncounterSceneSnapshot garden;
    garden.names = both("Gardens by the Bay", "滨海湾花园");

    struct Case {
        const char* name;
        EncounterPhoto photo;
        std::string countryCode;
        std::string heading;
        std::string stamp;
        std::string alternate;
        std::string badge;
    };
    const EncounterAppearance cat{.species = "cat", .stage = "teen"};
    const std::array cases{
        Case{"a city-state's spot is named once",
             EncounterPhoto::meeting("singapore", cat, "2026-03-13", ownPet, 0, sameName), "SG", "Singapore",
             "POST · SG", "新加坡", english("encounter.postcardBadge")},
        Case{"a spot beside its city",
             EncounterPhoto::meeting("singapore", cat, "2026-03-13", ownPet, 0, garden), " sg\n",
             "Singapore · Gardens by the Bay", "POST · SG", "滨海湾花园", english("encounter.postcardBadge")},
        Case{"no spot, no country code", EncounterPhoto::meeting("singapore", cat, "2026-03-13", ownPet),
             "  ", english("encounter.postcardCityTitle", "Singapore"), "POST", "新加坡",
             english("encounter.postcardBadge")},
        Case{"a courier without a spot",
             EncounterPhoto::courierMeeting("singapore", routeCourier(), "2026-03-13", ownPet), "SG",
             english("couriers.postcardCityTitle", "Singapore"), "POST · SG", "新加坡",
             english("couriers.postcardBadge")},
    };
    for (const Case& test : cases) {
        City city = singapore;
        city.countryCode = test.countryCode;
        const EncounterPostcardDetails details =
            EncounterPostcardDetails::city(test.photo, city, shippedCatalog(), english);
        EXPECT_EQ(details.heading, test.heading) << test.name;
        EXPECT_EQ(details.stampCode, test.stamp) << test.name;
        EXPECT_EQ(details.alternateName, test.alternate) << test.name;
        EXPECT_EQ(details.badge, test.badge) << test.name;
        EXPECT_EQ(details.courier.has_value(), test.photo.courier.has_value()) << test.name;
    }
    // Index 3 is the courier case, so a new case belongs after it or this index must move along.
    const EncounterPostcardDetails courier =
        EncounterPostcardDetails::city(cases[3].photo, singapore, shippedCatalog(), english);
    EXPECT_EQ(courier.courierHeading, english("couriers.cardLabel", english("couriers.tier.route")));
    EXPECT_EQ(courier.courier->name, "Captain Gull");
}

// What a postcard view shows once it stands in a Chinese window.
template <class View>
EncounterPostcardFrame::Content inChinese(View* view) {
    // The window lives only until this function returns, so the content is handed back as a copy.
    // Callers pass a freshly created view and must not use it afterwards.
    InLook shown(view, ThemeScheme::light, Language::zhHans, {420, 1200});
    return *view->content();
}

TEST(EncounterPostcardViews, TransitPostcardsNameTheirRegionPartnerAndDay) {
    ensureApplication();
    const L10n chinese(Language::zhHans);
    const std::vector<TransitEncounterCard> samples = transitCards();
    TransitEncounterCard route = samples[2];
    route.region = both("the Yellow Sea", "黄海");
    const auto courier = inChinese(new RouteCourierPostcardView(route, *route.routePhoto));
    EXPECT_EQ(courier.details.location, "黄海");
    EXPECT_EQ(courier.details.alternateName, "Yellow Sea");  // the label drops the article
    EXPECT_EQ(courier.details.heading, "海鸥船长");
    EXPECT_EQ(courier.voice, "一封一封地，把港口的信件带过海峡。");
    EXPECT_EQ(courier.dateText, chinese.day("2026-03-12", true));
    EXPECT_EQ(courier.picture.width, 120);
    // With no region in any language, the location falls back to the text for an unknown city.
    route.region = LocalizedText();
    EXPECT_EQ(inChinese(new RouteCourierPostcardView(route, *route.routePhoto)).details.location,
              chinese("city.unknown"));

    TransitEncounterCard ride = samples[0];
    // A day that can't be read as a date is shown exactly as it stands.
    ride.passageDay = "not a day";
    SameRidePhoto photo = sameRidePhoto();
    // The photo is passed on its own; the card's own photo field stays empty. The partner's label
    // fills both name lines, in the window's Chinese and then in English.
    const auto shared = inChinese(new SameRidePostcardView(ride, photo));
    EXPECT_EQ(shared.details.heading, "夜班渡轮");
    EXPECT_EQ(shared.details.location, chinese.strayTraveler(ride.partner));
    EXPECT_EQ(shared.details.alternateName, L10n(Language::en).strayTraveler(ride.partner));
    EXPECT_EQ(shared.dateText, "not a day");
    photo.vehicleNames = LocalizedText();
    EXPECT_EQ(inChinese(new SameRidePostcardView(ride, photo)).details.heading, chinese("sameRide.postcard"));
}

TEST(CourierDisplay, FallsBackToTheIdAndNamesItsSet) {
    const L10n english(Language::en);
    CourierSnapshot courier = routeCourier();
    courier.names = LocalizedText();
    courier.intro = LocalizedText();
    courier.set = CourierSnapshot::SetSlot{
        .id = "harbour", .names = both("Harbour cats", "港口猫"), .theme = {}, .number = 3, .size = 12};
    const CourierDisplay display = CourierDisplay::of(courier, english);
    EXPECT_EQ(display.name, "gull-post");
    EXPECT_EQ(display.intro, "");
    EXPECT_EQ(display.set, english("couriers.setMember", "Harbour cats", 3, 12));
    // The line above builds its expected text from the same key, so it would hold even if the
    // numbers were lost from both sides. Looking for the set's size catches that.
    EXPECT_NE(display.set->find("12"), std::string::npos);
}

TEST(LetterView, AnEncounterPostcardTakesThePlaceOfThePageAndTheSectionsStillFollow) {
    ensureApplication();
    // The id must differ from 900, which LetterApp gives its own letter. The app is also declared
    // before the screen so that it is destroyed after it, as the view works on the app's model.
    LetterApp app({encounterLetter(910, false)});
    const OnScreen screen(*app.model, 910, {420, 1600});
    LetterView* view = screen.view;
    ASSERT_TRUE(view->postcard());
    EXPECT_EQ(view->findChildren<EncounterPostcardHost*>().size(), 1u);
    ASSERT_TRUE(view->page()->revisit);
    // shows() looks at the text pieces that exist, visible or not, so this passes only if the
    // heading was never built, not if it was merely hidden.
    EXPECT_FALSE(shows(*view, *view->page()->revisit));  // the page's heading gives way
    EXPECT_TRUE(shows(*view, view->page()->voice));      // the postcard carries the letter's words
    ASSERT_TRUE(view->page()->place);                    // the sections below the face
    EXPECT_TRUE(shows(*view, view->page()->place->title));
    EXPECT_EQ(view->postcard()->content()->dateText, view->page()->date);
}

TEST(LetterView, EveryPostcardFitsInBothLanguagesThemesAndSizes) {
    ensureApplication();
    const std::vector<TransitEncounterCard> samples = transitCards();
    TransitEncounterCard ride = samples[0];
    ride.sameRidePhoto = sameRidePhoto();
    struct Kind {
        const char* name;
        Letter letter;
    };
    const std::array kinds{Kind{"city", encounterLetter(1, false)}, Kind{"courier", encounterLetter(1, true)},
                           Kind{"same-ride", strayLetter(1, {ride})},
                           Kind{"route", strayLetter(1, {samples[2]})}};
    struct Size {
        const char* name;
        QSize size;
    };
    // Four kinds, two languages, two schemes and two sizes make 32 letter views, each in a new
    // window.
    for (const Kind& kind : kinds)
        for (const Language language : {Language::en, Language::zhHans})
            for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
                for (const Size size : {Size{"small", {340, 2000}}, Size{"large", {720, 1500}}}) {
                    auto* view = new LetterView(kind.letter, shippedCatalog(), "Mochi");
                    // The window has to be shown and laid out before anything is measured; the
                    // constructor does both.
                    InLook shown(view, scheme, language, size.size);
                    // The name labels failures and is also the picture's file name, so it must be
                    // unique for each combination, as in a name ending in "-dark-large".
                    const std::string name =
                        std::string("postcard-") + kind.name + "-" + std::string(rawValue(language)) + "-" +
                        (scheme == ThemeScheme::light ? "light" : "dark") + "-" + size.name;
                    ASSERT_TRUE(view->postcard()) << name;
                    expectEveryPieceWhole(*view, name);
                    for (const PostcardPicture* picture : view->findChildren<PostcardPicture*>()) {
                        // The expected width is the scale times the picture's own width: 120 at a
                        // scale of 2 gives 240, and the box must be exactly that wide.
                        const int drawnWidth = picture->scaleFor(picture->width()) *
                                               static_cast<int>(view->postcard()->content()->picture.width);
                        EXPECT_EQ(picture->pictureBox().width(), drawnWidth) << name;
                        EXPECT_LE(drawnWidth, picture->width()) << name;             // it fits the page
                        EXPECT_LE(picture->badgeBox().right(), drawnWidth) << name;  // the badge stays on it
                    }
                    // Writes a file only when the gallery variable is set; an ordinary run leaves
                    // nothing behind.
                    shown.keep(name);
                }
}

}  // namespace
}  // namespace roam::app
