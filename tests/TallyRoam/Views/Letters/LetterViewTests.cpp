#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Services/Enrichment/Enricher.hpp"
#include "TallyRoam/Views/Letters/LetterPage.hpp"
#include "TallyRoam/Views/Letters/LetterView.hpp"
#include "TallyRoam/Views/Letters/PaperText.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QImage>
#include <QLabel>

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

const std::string longEnglish =
    "The harbour was loud this morning: gulls, ferry horns and a man selling roasted chestnuts who "
    "insisted I take two. I sat on the sea wall until the fog lifted and the whole bay turned silver, "
    "then followed the tram tracks uphill to a bakery that has been open since before the war.\n\n"
    "Tomorrow I board the early train north. Keep a light on for me.";
const std::string longChinese =
    "今天早上港口特别热闹：海鸥在叫，渡轮鸣着笛，卖糖炒栗子的大叔非要塞给我两颗。我坐在防波堤上等雾散开，"
    "整片海湾一下子变成了银色。然后我顺着电车轨道往坡上走，找到一家从战前就开着的面包店。\n\n"
    "明天一早我就坐火车往北去了，记得给我留一盏灯。";

LocalizedText both(const std::string& en, const std::string& zh) {
    LocalizedText texts;
    texts["en"] = en;
    texts["zh-Hans"] = zh;
    return texts;
}

// A daily letter carrying everything the face shows, and the enclosures an ordinary letter can hold.
Letter fullLetter(const JourneyState& journey, std::int64_t id) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::postcard;
    letter.date = "2026-03-13";
    letter.pet = journey.letters.empty() ? PetID{} : journey.letters.front().pet;
    letter.cityId = "shanghai";
    letter.deliverAt = fixedNow();
    letter.texts = both(longEnglish, longChinese);
    letter.leadTexts = both("A postcard from the coast", "一张来自海边的明信片");
    letter.isRevisit = true;
    letter.routeStamp = LetterRouteStamp{.kind = LetterRouteStamp::Kind::equator,
                                         .texts = both("Crossed the equator", "跨过赤道")};
    letter.extraRouteStamps =
        std::vector{LetterRouteStamp{.kind = LetterRouteStamp::Kind::halfway, .texts = {}}};
    letter.strayReply =
        StrayLetter::make("note-1", "2026-03-01", both("A snail", "一只蜗牛"),
                          both("Whoever finds this", "捡到信的你"), both("Envelope", "信封"),
                          both("Thank you for passing my letter on. " + longEnglish.substr(0, 120),
                               "谢谢你把我的信传下去。" + longChinese.substr(0, 90)));
    StrayLetterReceipt receipt;
    receipt.texts =
        both("Your letter reached Lisbon in a fishing boat's mail bag.", "你的信搭着渔船的邮袋到了里斯本。");
    receipt.date = "2026-03-12";
    letter.strayReceipts = std::vector{receipt, StrayLetterReceipt{}};
    letter.weatherCode = 0;
    letter.temperatureC = -3;
    letter.place["en"] = {.title = "The Bund", .summary = longEnglish.substr(0, 200), .url = std::nullopt};
    letter.place["zh-Hans"] = {.title = "外滩", .summary = longChinese.substr(0, 150), .url = std::nullopt};
    return letter;
}

struct LetterApp {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;

    explicit LetterApp(const std::vector<Letter>& extra = {}) {
        JourneyState journey = journeyFrom("shanghai");
        journey.letters.push_back(fullLetter(journey, 900));
        for (const Letter& letter : extra)
            journey.letters.push_back(letter);
        writeSaves(folder.path(), journey, petRecord("pigeon"));
        start();
    }
    void start() {
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .catalog = shippedCatalog(),
                                                             .themes = shippedThemes(),
                                                             .now = fixedNow,
                                                             .runtimeEnabled = false});
    }
};

// The model's letter selected and its page on screen inside the model's root, laid out.
struct OnScreen {
    LetterView* view;
    std::unique_ptr<LocalizedRoot> root;

    OnScreen(AppModel& model, std::int64_t letter, QSize size = {420, 900}) {
        model.setSelectedLetterID(letter);
        view = new LetterView(&model);
        root = std::make_unique<LocalizedRoot>(&model, view);
        root->resize(size);
        root->show();
        QCoreApplication::processEvents();  // the layout requests the show posted
    }
};

std::vector<const PaperText*> texts(const QWidget& view) {
    std::vector<const PaperText*> pieces;
    for (const PaperText* piece : view.findChildren<PaperText*>())
        pieces.push_back(piece);
    return pieces;
}

bool shows(const QWidget& view, const std::string& text) {
    for (const PaperText* piece : texts(view))
        if (piece->text() == QString::fromStdString(text))
            return true;
    return false;
}

TEST(LetterPage, APhotoPathIsBuiltOnlyFromAPlainFileName) {
    struct Case {
        std::optional<std::string> stored;
        bool built;
    };
    const std::array cases{Case{"harbour.png", true}, Case{"../journey.json", false},
                           Case{"a/b.png", false},    Case{"..", false},
                           Case{"", false},           Case{std::nullopt, false}};
    const fs::path data = "/data";
    for (const Case& test : cases) {
        Letter letter;
        letter.photoFile = test.stored;
        const auto path = letterPhotoPath(letter, data);
        EXPECT_EQ(path.has_value(), test.built) << test.stored.value_or("(none)");
        if (path) {
            EXPECT_EQ(*path, data / "photos" / *test.stored);
        }
    }
}

TEST(LetterPage, EnclosuresComeInOrderAndAStrayLetterShowsNone) {
    const JourneyState journey = journeyFrom("shanghai");
    Letter letter = fullLetter(journey, 900);
    const L10n english(Language::en);
    const LetterPage page =
        letterPage(letter, {.l10n = english, .petName = "Mochi", .catalog = shippedCatalog()});
    ASSERT_EQ(page.enclosedCards.size(), 3u);
    EXPECT_EQ(page.enclosedCards[0].title, LetterComposer::strayReplyTitle(*letter.strayReply, english));
    EXPECT_EQ(page.enclosedCards[1].title, "Where your stray letter went");
    EXPECT_EQ(page.enclosedCards[1].text, "Your letter reached Lisbon in a fishing boat's mail bag.");
    EXPECT_EQ(page.enclosedCards[2].text, "");  // no text in any language: the card still shows
    EXPECT_EQ(page.routeStamps,
              std::vector<std::string>{"Crossed the equator"});  // the nameless stamp shows nothing
    EXPECT_EQ(page.revisit, "A return visit");
    EXPECT_FALSE(page.photo);  // without the data folder

    letter.kind = Letter::Kind::stray;
    EXPECT_TRUE(letterPage(letter, {.l10n = english, .petName = "Mochi", .catalog = shippedCatalog()})
                    .enclosedCards.empty());
}

TEST(LetterPage, TheWeatherLineNeedsBothCodeAndTemperatureAndThePlaceHasNoFallback) {
    const L10n english(Language::en);
    struct Case {
        std::optional<std::int64_t> code;
        std::optional<std::int64_t> temperature;
        std::optional<std::string> line;
    };
    const std::array cases{Case{0, -3, "-3°C " + Enricher::weatherName(0, english)},
                           Case{0, 0, "0°C " + Enricher::weatherName(0, english)},
                           Case{std::nullopt, 12, std::nullopt}, Case{61, std::nullopt, std::nullopt}};
    for (const Case& test : cases) {
        Letter letter;
        letter.weatherCode = test.code;
        letter.temperatureC = test.temperature;
        EXPECT_EQ(letterWeatherLine(letter, english), test.line);
    }
    Letter letter;
    letter.place["zh-Hans"] = {.title = "外滩", .summary = "", .url = std::nullopt};
    EXPECT_EQ(letterPlace(letter, Language::en), nullptr);
    ASSERT_NE(letterPlace(letter, Language::zhHans), nullptr);
}

TEST(LetterPage, AnUnknownDayKeyIsShownAsStored) {
    Letter letter = fullLetter(journeyFrom("shanghai"), 900);
    letter.date = "someday";
    const L10n chinese(Language::zhHans);
    EXPECT_EQ(letterPage(letter, {.l10n = chinese, .petName = "Mochi", .catalog = shippedCatalog()}).date,
              "someday");
}

TEST(LetterView, ShowsTheSelectedLetterAndFollowsTheSelectionAndLanguage) {
    ensureApplication();
    LetterApp app;
    ASSERT_TRUE(app.model->state());
    const OnScreen screen(*app.model, 900);
    LetterView* view = screen.view;
    ASSERT_TRUE(view->page());
    EXPECT_EQ(view->letterID(), 900);
    EXPECT_TRUE(shows(*view, "A return visit"));
    EXPECT_TRUE(shows(*view, view->page()->voice));
    const std::string english = view->page()->voice;

    app.model->setLanguagePreference(LanguagePreference::zhHans);
    EXPECT_TRUE(shows(*view, "故地重游"));
    EXPECT_FALSE(shows(*view, "A return visit"));
    EXPECT_NE(view->page()->voice, english);
    EXPECT_TRUE(shows(*view, view->page()->voice));

    app.model->setSelectedLetterID(123456);  // no such letter: an empty page
    EXPECT_FALSE(view->page());
    EXPECT_TRUE(texts(*view).empty());
}

TEST(LetterView, LetterTextIsPlainTextNeverMarkup) {
    ensureApplication();
    Letter marked = fullLetter(journeyFrom("shanghai"), 901);
    marked.leadTexts = both("<b>bold</b> &amp; <img src=x>", "<b>粗</b>");
    LetterApp app({marked});
    const OnScreen screen(*app.model, 901);
    LetterView* view = screen.view;
    ASSERT_TRUE(view->page());
    ASSERT_EQ(view->page()->lead, "<b>bold</b> &amp; <img src=x>");
    EXPECT_TRUE(shows(*view, *view->page()->lead));
    EXPECT_TRUE(view->findChildren<QLabel*>().empty());  // nothing that could read it as rich text
}

TEST(LetterView, APhotoOutsideThePhotosFolderIsNeverRead) {
    ensureApplication();
    const JourneyState journey = journeyFrom("shanghai");
    Letter inside = fullLetter(journey, 902);
    inside.photoFile = "harbour.png";
    Letter outside = fullLetter(journey, 903);
    outside.photoFile = "../harbour.png";
    LetterApp app({inside, outside});
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    fs::create_directories(app.folder.path() / "photos");
    ASSERT_TRUE(image.save(QString::fromStdString((app.folder.path() / "photos" / "harbour.png").string())));
    ASSERT_TRUE(image.save(QString::fromStdString((app.folder.path() / "harbour.png").string())));

    struct Case {
        std::int64_t id;
        int photos;
    };
    for (const Case test : {Case{902, 1}, Case{903, 0}}) {
        const OnScreen screen(*app.model, test.id, {600, 1200});
        LetterView* view = screen.view;
        const auto photos = view->findChildren<PaperPhoto*>();
        ASSERT_EQ(photos.size(), test.photos) << test.id;
        if (!photos.empty()) {
            EXPECT_EQ(photos[0]->box().width(), 2 * photos[0]->box().height());
            EXPECT_LE(photos[0]->box().width(), PaperPhoto::maximumWidth);
        }
    }
}

// Every text gets the height its lines need at the width it is given, and stays inside the page.
void expectNothingCut(const LetterView& view, const std::string& name) {
    for (const PaperText* piece : texts(view)) {
        const QRect place(piece->mapTo(&view, QPoint(0, 0)), piece->size());
        EXPECT_GE(piece->height(), piece->heightForWidth(piece->width()))
            << name << ": " << piece->text().toStdString();
        EXPECT_TRUE(view.rect().contains(place)) << name << ": " << piece->text().toStdString();
    }
}

TEST(LetterView, LongParagraphsWrapInBothLanguagesThemesAndSizes) {
    ensureApplication();
    const char* gallery = std::getenv("TALLYROAM_LETTER_GALLERY");  // where to leave the pictures to look at
    const JourneyState journey = journeyFrom("shanghai");
    const Letter letter = fullLetter(journey, 900);
    struct Size {
        const char* name;
        QSize size;
    };
    for (const Language language : {Language::en, Language::zhHans})
        for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (const Size size : {Size{"small", {340, 1500}}, Size{"large", {720, 1100}}}) {
                auto* view = new LetterView(letter, shippedCatalog(), "Mochi");
                const ViewEnvironment drawnWith = environment(scheme, language);
                LocalizedRoot root(drawnWith, view);
                root.setAttribute(Qt::WA_DontShowOnScreen);
                root.resize(size.size);
                root.show();
                QCoreApplication::processEvents();  // the layout requests the show posted
                const QImage picture = root.grab().toImage().convertToFormat(QImage::Format_RGB32);
                const std::string name = std::string("letter-") + std::string(rawValue(language)) + "-" +
                                         (scheme == ThemeScheme::light ? "light" : "dark") + "-" + size.name;
                ASSERT_TRUE(view->page()) << name;
                EXPECT_TRUE(shows(*view, view->page()->voice)) << name;
                expectNothingCut(*view, name);
                // The page is paper inside its border.
                EXPECT_EQ(pixel(picture, 20, size.size.height() - 20), token(drawnWith, ThemeToken::paper))
                    << name;
                if (gallery != nullptr)
                    picture.save(QString::fromStdString((fs::path(gallery) / (name + ".png")).string()));
            }
}

}  // namespace
}  // namespace roam::app
