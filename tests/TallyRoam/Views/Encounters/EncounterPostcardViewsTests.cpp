/*
 * Checks encounter postcards in three layers: the words worked out from a photo or card, the parts
 * that show them, and the complete views. The first tests call the EncounterPostcardDetails
 * functions on plain data and need no application; those that build widgets call ensureApplication
 * first. The frame and the views are then searched for their child texts and picture, to compare
 * what is shown with what was given. Views are drawn in the supported languages at narrow and wide
 * sizes, and the images are saved only when a folder is set in the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// The core and the fixtures before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include "TallyRoam/Views/Encounters/EncounterPostcardViews.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"

#include <algorithm>

#include <QFontMetrics>
#include <QImage>

namespace roam::app {
namespace {

using namespace testsupport;

const EncounterAppearance ownPet{.species = "pigeon", .stage = "teen"};
const EncounterAppearance otherPet{.species = "snail", .stage = "juvenile"};

// Takes the names by value and moves them in; the id is the same for each spot, since the cases
// differ only in what the spot is called.
EncounterSceneSnapshot spot(LocalizedText names) {
    EncounterSceneSnapshot scene;
    scene.id = "gate";
    scene.names = std::move(names);
    return scene;
}

// Carries its name and intro in both languages, so one courier serves the English and the Chinese
// expectations. Its tier is what the tests expect to read as "Rare" in English.
CourierSnapshot rareCourier() {
    CourierSnapshot courier;
    courier.id = "maple.fox";
    courier.tier = CourierSnapshot::Tier::rare;
    courier.names = {{"zh-Hans", "枫叶狐"}, {"en", "Maple Fox"}};
    courier.intro = {{"zh-Hans", "它总在秋天送信。"}, {"en", "It carries letters only in autumn."}};
    return courier;
}

TEST(EncounterPostcardDetails, ACityMeetingNamesThePlaceInBothLanguages) {
    const CityCatalog& catalog = shippedCatalog();
    // A copy of the catalog's entry. The variants below are copies of it in turn, each with one
    // field changed, so a differing result can be traced to that field.
    const City kyoto = catalog.city("kyoto");
    City cityState = kyoto;  // named like its country, as a city-state is
    cityState.names = {{"zh-Hans", "日本"}, {"en", "Japan"}};
    City lowerCase = kyoto;
    // The stamp trims and upper-cases the code, so this still prints "POST · JP". The country name
    // is looked up with the code as it stands and is not found, hence "an unknown country" in the
    // same case.
    lowerCase.countryCode = " jp\n";
    City noCode = kyoto;
    // Only blanks: nothing is left after trimming, so the stamp is "POST" alone, without the dot.
    noCode.countryCode = "  ";
    // The photo and the city are given separately, so a case can pair the photo's "kyoto" with an
    // altered city. The language picks the L10n for the call, and expected must be written in that
    // language.
    struct Case {
        const char* what;
        EncounterPhoto photo;
        City city;
        Language language;
        EncounterPostcardDetails expected;
    };
    const L10n english(Language::en);
    const L10n chinese(Language::zhHans);
    // Without a spot the second name is the city's in the other language, "京都" for Kyoto; with one
    // it is the spot's, "Suzaku Gate", and the heading joins both as "京都 · 朱雀门". When spot and
    // city share a name the heading gives it once, "Japan", though the location still reads "Japan
    // · Japan". Fields a case leaves out keep their defaults, so the pet cases also require that
    // no courier is set.
    const Case cases[] = {
        {"a pet, no spot",
         EncounterPhoto::meeting("kyoto", otherPet, "2026-03-14", ownPet),
         kyoto,
         Language::en,
         {.accessibilityLabel = english("encounter.photoAccessibility", "Kyoto"),
          .badge = english("encounter.postcardBadge"),
          .location = "Japan · Kyoto",
          .detailIcon = EncounterPostcardDetails::Icon::pin,
          .alternateName = "京都",
          .heading = english("encounter.postcardCityTitle", "Kyoto"),
          .stampCode = "POST · JP"}},
        {"a pet at a spot, in Chinese",
         EncounterPhoto::meeting("kyoto", otherPet, "2026-03-14", ownPet, 0,
                                 spot({{"zh-Hans", "朱雀门"}, {"en", "Suzaku Gate"}})),
         kyoto,
         Language::zhHans,
         {.accessibilityLabel = chinese("encounter.photoAccessibility", "京都"),
          .badge = chinese("encounter.postcardBadge"),
          .location = "日本 · 京都",
          .detailIcon = EncounterPostcardDetails::Icon::pin,
          .alternateName = "Suzaku Gate",
          .heading = "京都 · 朱雀门",
          .stampCode = "POST · JP"}},
        {"a city-state's spot named like it",
         EncounterPhoto::meeting("kyoto", otherPet, "2026-03-14", ownPet, 0,
                                 spot({{"zh-Hans", "日本"}, {"en", "Japan"}})),
         cityState,
         Language::en,
         {.accessibilityLabel = english("encounter.photoAccessibility", "Japan"),
          .badge = english("encounter.postcardBadge"),
          .location = "Japan · Japan",
          .detailIcon = EncounterPostcardDetails::Icon::pin,
          .alternateName = "日本",
          .heading = "Japan",
          .stampCode = "POST · JP"}},
        {"a courier",
         EncounterPhoto::courierMeeting("kyoto", rareCourier(), "2026-03-14", ownPet),
         lowerCase,
         Language::en,
         {.accessibilityLabel = english("couriers.photoAccessibility", "Kyoto", "Maple Fox"),
          .badge = english("couriers.postcardBadge"),
          .location = "an unknown country · Kyoto",  // the code as stored names no country
          .detailIcon = EncounterPostcardDetails::Icon::pin,
          .alternateName = "京都",
          .heading = english("couriers.postcardCityTitle", "Kyoto"),
          .stampCode = "POST · JP",
          .courier =
              CourierDisplay{
                  .name = "Maple Fox", .intro = "It carries letters only in autumn.", .tier = "Rare"},
          .courierHeading = english("couriers.cardLabel", "Rare")}},
        {"a city without a country code",
         EncounterPhoto::meeting("kyoto", otherPet, "2026-03-14", ownPet),
         noCode,
         Language::en,
         {.accessibilityLabel = english("encounter.photoAccessibility", "Kyoto"),
          .badge = english("encounter.postcardBadge"),
          .location = "an unknown country · Kyoto",
          .detailIcon = EncounterPostcardDetails::Icon::pin,
          .alternateName = "京都",
          .heading = english("encounter.postcardCityTitle", "Kyoto"),
          .stampCode = "POST"}},
    };
    for (const Case& c : cases) {
        const auto made = EncounterPostcardDetails::city(c.photo, c.city, catalog, L10n(c.language));
        // The whole struct is compared at once; the message spells out its texts so that the
        // differing one can be found, with "-" for an optional that is not set.
        EXPECT_EQ(made, c.expected) << c.what << ": " << made.accessibilityLabel << " | " << made.badge
                                    << " | " << made.location << " | " << made.alternateName << " | "
                                    << made.heading << " | " << made.stampCode << " | "
                                    << made.courierHeading.value_or("-") << " | "
                                    << (made.courier ? made.courier->name + "/" + made.courier->tier : "-");
    }

    // An id the catalog does not know: its placeholder, with the words for somewhere unknown.
    const auto unknown =
        EncounterPostcardDetails::city(EncounterPhoto::meeting("atlantis", otherPet, "x", ownPet),
                                       catalog.city("atlantis"), catalog, L10n(Language::en));
    // The words for an unknown city are put into the ordinary city title, so the heading keeps its
    // usual form. The placeholder does have a code, so its stamp reads ZZ instead of stopping at
    // "POST" as a blank code does.
    EXPECT_EQ(unknown.heading, english("encounter.postcardCityTitle", english("city.unknown")));
    EXPECT_EQ(unknown.stampCode, "POST · ZZ");
}

TEST(EncounterPostcardDetails, ASharedRideIsHeadedByItsVehicle) {
    TransitEncounterCard card;
    card.partner = otherPet;
    // The pixels stay empty because the details are made from words alone.
    SameRidePhoto photo{.vehicleNames = {{"zh-Hans", "电车"}, {"en", "tram"}}, .rgb = {}};
    const auto english = EncounterPostcardDetails::sameRide(card, photo, L10n(Language::en));
    EXPECT_EQ(english.heading, "tram");
    EXPECT_EQ(english.accessibilityLabel, L10n(Language::en)("sameRide.photoAccessibility", "tram"));
    // The line that names a place on a city card names the other traveller here, hence the
    // travellers icon. The second name is the same phrase in the other language, and with no
    // country involved the stamp has no code.
    EXPECT_EQ(english.location, L10n(Language::en).strayTraveler(otherPet));
    EXPECT_EQ(english.alternateName, L10n(Language::zhHans).strayTraveler(otherPet));
    EXPECT_EQ(english.detailIcon, EncounterPostcardDetails::Icon::travellers);
    EXPECT_EQ(english.stampCode, "POST");

    // The same photo is used again with its names emptied, so the changed heading can only come
    // from the fallback.
    photo.vehicleNames.clear();  // no name for the vehicle: the ride's own word
    EXPECT_EQ(EncounterPostcardDetails::sameRide(card, photo, L10n(Language::zhHans)).heading,
              "同车旅伴的明信片");
}

TEST(EncounterPostcardDetails, ARouteCourierIsHeadedByItsNameOverItsRegion) {
    TransitEncounterCard card;
    card.region = {{"zh-Hans", "东海"}, {"en", "the East China Sea"}};
    const L10n english(Language::en);
    // Made once, in English, and also passed to the Chinese calls below. That does no harm there,
    // since those check only what is made from the region.
    const CourierDisplay display = CourierDisplay::of(rareCourier(), english);
    const auto details = EncounterPostcardDetails::routeCourier(card, display, english);
    EXPECT_EQ(details.heading, "Maple Fox");
    EXPECT_EQ(details.badge, "Rare");
    EXPECT_EQ(details.location, "East China Sea");  // as a label, without the article
    EXPECT_EQ(details.alternateName, "东海");
    EXPECT_EQ(details.accessibilityLabel,
              english("couriers.route.photoAccessibility", "East China Sea", "Maple Fox"));
    // In Chinese the other name is the English label.
    EXPECT_EQ(EncounterPostcardDetails::routeCourier(card, display, L10n(Language::zhHans)).alternateName,
              "East China Sea");
    // Setting it would make the frame add a courier section under a card whose heading and badge
    // already give the courier's name and tier.
    EXPECT_FALSE(details.courier.has_value());  // the card is the courier's own

    // The two lines treat an unnamed region differently: the location falls back to the words for
    // an unknown city, while the second name stays empty rather than repeat them.
    card.region.clear();  // a region without a name
    const auto nameless = EncounterPostcardDetails::routeCourier(card, display, L10n(Language::zhHans));
    EXPECT_EQ(nameless.location, L10n(Language::zhHans)("city.unknown"));
    EXPECT_EQ(nameless.alternateName, "");
}

// The texts the view shows, in order.
std::vector<std::string> textsOf(const QWidget& view) {
    // findChildren returns hidden children too. A text absent from this list was therefore not
    // created as a child of the view at all, which is a stricter test than its not being visible.
    std::vector<std::string> texts;
    for (const PaperText* text : view.findChildren<PaperText*>())
        texts.push_back(text->text().toStdString());
    return texts;
}

// Compares whole texts: a label that merely contains the wanted words does not count.
bool holds(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(PostcardPicture, GrowsByWholeFactorsThatFitAndKeepsItsBadgeOnIt) {
    ensureApplication();
    const PixelBuffer transit = PixelBuffer::transparent(120, 68);
    // Each width sits at or beside a step. For a picture 120 across, 239 holds one whole copy and
    // 240 two; 479 still gives three and 480 four. 60 is narrower than the picture, yet the factor
    // stays at 1 and does not drop to 0.
    const struct {
        int width;
        int scale;
    } widths[] = {{60, 1}, {239, 1}, {240, 2}, {479, 3}, {480, 4}, {700, 5}};
    PostcardPicture picture(transit, "A very long badge that would never fit on one line of the picture");
    EXPECT_EQ(picture.image().size(), QSize(480, 272));  // at rest: four times
    for (const auto& c : widths) {
        EXPECT_EQ(picture.scaleFor(c.width), c.scale) << c.width;
        // The height follows the factor, not the width: 479 gives 68 * 3 = 204, and the 119 pixels
        // left over in width add nothing.
        EXPECT_EQ(picture.heightForWidth(c.width), 68 * c.scale) << c.width;
    }
    for (const int width : {250, 600}) {
        // No layout is at work here, so the widget is given the height it asks for by hand before
        // its boxes are read.
        picture.resize(width, picture.heightForWidth(width));
        EXPECT_LE(picture.badgeBox().right(), picture.pictureBox().right()) << width;  // wrapped, not cut
    }
    // The loop above ended at 600, so the narrow size is set again. At 250 the picture is drawn
    // twice its size, 240 across, and the long badge must take more than the height of two lines.
    picture.resize(250, picture.heightForWidth(250));
    EXPECT_GT(picture.badgeBox().height(), 2 * QFontMetrics(PixelFont::font(12)).height());
    // The resting factor depends on the source: 240 * 3 = 720 here, against 120 * 4 = 480 for the
    // smaller picture above.
    EXPECT_EQ(PostcardPicture(PixelBuffer::transparent(240, 136), "x").image().width(),
              720);  // a scene: three times
}

TEST(EncounterPostcardFrame, ShowsOnlyTheLinesItHasWordsFor) {
    ensureApplication();
    CourierDisplay courier = CourierDisplay::of(rareCourier(), L10n(Language::en));
    // The set line is optional and is filled in here so that the full card has all of its courier
    // lines to show.
    courier.set = "Harbour cats · no. 3 of 12";
    EncounterPostcardDetails details;
    details.badge = "Courier met";
    details.location = "Japan · Kyoto";
    details.heading = "Kyoto";
    details.stampCode = "POST · JP";
    details.courier = courier;
    details.courierHeading = "Rare courier";
    // Captures details by reference and copies them into each Content. A change made between two
    // calls reaches only the later one, which is what the reset of the heading below relies on.
    const auto content = [&](std::string voice, std::string signature) {
        return EncounterPostcardFrame::Content{.picture = PixelBuffer::transparent(120, 68),
                                               .details = details,
                                               .dateText = "Saturday",
                                               .voice = std::move(voice),
                                               .signature = std::move(signature)};
    };
    const EncounterPostcardFrame full(content("We met.", "— Mochi"));
    const auto shown = textsOf(full);
    for (const std::string& text :
         std::vector<std::string>{"Kyoto", "Saturday", "POST · JP", "We met.", "— Mochi", "Rare courier",
                                  courier.name, *courier.set, courier.intro})
        EXPECT_TRUE(holds(shown, text)) << text;

    // The courier itself stays set; taking away its heading alone is enough to drop the name, set
    // and intro lines with it.
    details.courierHeading.reset();  // no heading: no courier section
    const EncounterPostcardFrame bare(content("", ""));
    const auto plain = textsOf(bare);
    // An exact list, so the empty voice and signature must leave no blank paragraph behind. The
    // badge and the location are not in it either, although both have words: the frame does not
    // show them as PaperText.
    EXPECT_EQ(plain, (std::vector<std::string>{"Kyoto", "Saturday", "POST · JP"}));
}

// Written where the developer can look at it when TALLYROAM_LOOK_DIR is set.
void lookAt(const QImage& image, const std::string& name) {
    if (const char* folder = std::getenv("TALLYROAM_LOOK_DIR"))
        image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

// Makes a file name ending that differs for each combination, such as "-dark-360" after the
// language, so no picture overwrites another.
std::string variant(Language language, ThemeScheme scheme, int width) {
    return std::string(rawValue(language)) + (scheme == ThemeScheme::dark ? "-dark-" : "-light-") +
           std::to_string(width);
}

// The frame's parts lie inside the view, one under another, and none is cut.
void expectLaidOut(QWidget& view, const std::string& name) {
    // The view must already be shown and laid out. isVisible() is false for the children of a
    // window that is not shown, and the loop below would then pass over them without checking
    // anything.
    const auto* picture = view.findChild<PostcardPicture*>();
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(picture->height(), picture->heightForWidth(picture->width())) << name;
    EXPECT_LE(picture->badgeBox().right(), picture->width()) << name;
    // Widgets without height-for-width are skipped because their heightForWidth has no meaningful
    // answer to compare with. The rest must be at least as tall as their wrapped content needs and
    // must end within the view's right edge.
    for (const QWidget* part : view.findChildren<QWidget*>()) {
        if (!part->isVisible() || part->hasHeightForWidth() == false)
            continue;
        EXPECT_GE(part->height(), part->heightForWidth(part->width())) << name;
        EXPECT_LE(part->mapTo(&view, QPoint(part->width(), 0)).x(), view.width()) << name;
    }
}

TEST(EncounterPostcardViews, ACityMeetingShowsItsPictureEnlargedAndItsWordsInEachLanguage) {
    ensureApplication();
    const CityCatalog& catalog = shippedCatalog();
    for (const Language language : allLanguages)
        for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (const int width : {360, 560}) {
                auto* view = new EncounterPostcardView(
                    {.photo = EncounterPhoto::meeting("kyoto", otherPet, "2026-03-14", ownPet),
                     .catalog = catalog,
                     .voice = language == Language::zhHans ? "我们在鸭川边一起晒太阳，它说明天要去大阪。"
                                                           : "We sat in the sun by the river; it is off to "
                                                             "Osaka tomorrow.",
                     .signature = language == Language::zhHans ? "—— 你的小鸽子" : "— your pigeon"});
                const QImage image = render(view, {width, 640}, environment(scheme, language));
                const std::string name = "postcard-city-" + variant(language, scheme, width);
                lookAt(image, name);
                // The picture's border and the page are the theme's paper colours.
                EXPECT_EQ(pixel(image, 0, 0), token(environment(scheme, language), ThemeToken::paperText))
                    << name;
            }

    // The content: the city's 120-pixel stage enlarged four times, the photo's day when none is given.
    EncounterPostcardView view(
        {.photo = EncounterPhoto::meeting("kyoto", otherPet, "2026-03-14", ownPet), .catalog = catalog});
    // The content is ready without the view having been shown or given an environment, and its
    // date is then worded in English. The assertion comes first because the next lines dereference
    // it.
    ASSERT_TRUE(view.content());
    EXPECT_EQ(view.content()->dateText, L10n(Language::en).day("2026-03-14", true));
    const auto* picture = view.findChild<PostcardPicture*>();
    ASSERT_NE(picture, nullptr);
    // The content keeps the picture at its own size; the enlargement to 120 * 4 = 480 happens in
    // the picture widget.
    EXPECT_EQ(view.content()->picture.width, 120);
    EXPECT_EQ(picture->image().width(), 480);
    EncounterPostcardView given({.photo = EncounterPhoto::meeting("kyoto", otherPet, "2026-03-14", ownPet),
                                 .catalog = catalog,
                                 .dateText = "Spring"});
    // A date text that is given wins over the day stored in the photo.
    EXPECT_EQ(given.content()->dateText, "Spring");
}

TEST(EncounterPostcardViews, ASharedRideAndACourierLayOutWithoutCuttingAWord) {
    ensureApplication();
    TransitEncounterCard card;
    card.partner = otherPet;
    card.passageDay = "2026-03-12";
    card.texts = {{"zh-Hans", "我们坐同一班电车穿过了整座城市，它在终点站下了车。"},
                  {"en", "We rode the same tram right across the city; it got off at the last stop."}};
    SameRidePhoto photo{.vehicleNames = {{"zh-Hans", "电车"}, {"en", "tram"}}, .rgb = {}};
    // Writes three bytes for each pixel, row by row, 120 pixels to a row. Light windows 12 wide
    // alternate with gaps in rows 21 to 43. Pixel 2525 is x 5, y 21: 5 / 12 is 0, even, so it is
    // window. Pixel 2535 is x 15: 15 / 12 is 1, odd, so it gets 60 + 21 = 81, 90 + 7 = 97 and 140.
    for (std::size_t i = 0; i < transitPhotoBytes / 3; ++i) {
        const std::size_t x = i % 120;
        const std::size_t y = i / 120;
        const bool window = y > 20 && y < 44 && (x / 12) % 2 == 0;
        photo.rgb.push_back(static_cast<std::uint8_t>(window ? 250 : 60 + y));
        photo.rgb.push_back(static_cast<std::uint8_t>(window ? 230 : 90 + x / 2));
        photo.rgb.push_back(static_cast<std::uint8_t>(window ? 160 : 140));
    }
    const CityCatalog& catalog = shippedCatalog();
    for (const Language language : allLanguages)
        for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (const int width : {360, 560}) {
                const std::string name = variant(language, scheme, width);
                auto* ride = new SameRidePostcardView(card, photo);
                // The words come from the card's texts. Without them the picture would be drawn
                // with no paragraph, and would show nothing about how long text wraps.
                ASSERT_EQ(ride->content()->voice.empty(), false);
                lookAt(render(ride, {width, 620}, environment(scheme, language)), "postcard-ride-" + name);

                auto* courier = new EncounterPostcardView(
                    {.photo = EncounterPhoto::courierMeeting("kyoto", rareCourier(), "2026-03-14", ownPet),
                     .catalog = catalog});
                // Built by hand because the widgets are measured after drawing: render() hands
                // back only an image, while this root keeps the tree shown until the end of the
                // loop body. The height of 1000 leaves the longer courier card room at both
                // widths.
                LocalizedRoot root(environment(scheme, language), courier);
                root.setAttribute(Qt::WA_DontShowOnScreen);
                root.resize(width, 1000);
                root.show();
                // Pending layout events have to be handled before expectLaidOut reads any sizes.
                QCoreApplication::processEvents();
                expectLaidOut(*courier, "courier " + name);
                lookAt(root.grab().toImage(), "postcard-courier-" + name);
            }

    RouteCourierPhoto route{.courier = rareCourier(), .rgb = photo.rgb};
    // A copy, so the region belongs to the route card alone and clearing the ride card's texts
    // further down does not touch it.
    TransitEncounterCard routeCard = card;
    routeCard.region = {{"zh-Hans", "东海"}, {"en", "the East China Sea"}};
    for (const Language language : allLanguages)
        lookAt(render(new RouteCourierPostcardView(routeCard, route), {360, 620},
                      environment(ThemeScheme::light, language)),
               "postcard-route-" + variant(language, ThemeScheme::light, 360));

    // A 120-pixel ride photo is enlarged four times; a ride without words has no paragraph.
    card.texts.clear();
    // Built after the texts were cleared, from the same pixels as before, so the empty voice comes
    // from the card and not from the photo.
    SameRidePostcardView plain(card, photo);
    EXPECT_EQ(plain.findChild<PostcardPicture*>()->image().width(), 480);
    EXPECT_TRUE(plain.content()->voice.empty());
}

}  // namespace
}  // namespace roam::app
