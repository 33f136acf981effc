#pragma once

// What the letter view's tests share: long paragraphs in both languages, a letter carrying everything
// an ordinary letter can hold, a real model over a real data folder holding it, and the page on screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "TallyRoam/Views/Letters/LetterView.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QCoreApplication>

namespace roam::app::letterfixture {

using namespace testsupport;

inline const std::string longEnglish =
    "The harbour was loud this morning: gulls, ferry horns and a man selling roasted chestnuts who "
    "insisted I take two. I sat on the sea wall until the fog lifted and the whole bay turned silver, "
    "then followed the tram tracks uphill to a bakery that has been open since before the war.\n\n"
    "Tomorrow I board the early train north. Keep a light on for me.";
inline const std::string longChinese =
    "今天早上港口特别热闹：海鸥在叫，渡轮鸣着笛，卖糖炒栗子的大叔非要塞给我两颗。我坐在防波堤上等雾散开，"
    "整片海湾一下子变成了银色。然后我顺着电车轨道往坡上走，找到一家从战前就开着的面包店。\n\n"
    "明天一早我就坐火车往北去了，记得给我留一盏灯。";

inline LocalizedText both(const std::string& en, const std::string& zh) {
    LocalizedText texts;
    texts["en"] = en;
    texts["zh-Hans"] = zh;
    return texts;
}

// A daily letter carrying everything the face shows, and the enclosures an ordinary letter can hold.
inline Letter fullLetter(const JourneyState& journey, std::int64_t id) {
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
        if (model)
            model->finishSaves();  // the last run's saves are on disk before the next one reads them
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

inline std::vector<const PaperText*> texts(const QWidget& view) {
    std::vector<const PaperText*> pieces;
    for (const PaperText* piece : view.findChildren<PaperText*>())
        pieces.push_back(piece);
    return pieces;
}

inline bool shows(const QWidget& view, const std::string& text) {
    for (const PaperText* piece : texts(view))
        if (piece->text() == QString::fromStdString(text))
            return true;
    return false;
}

// Every piece gets the height its lines need at its width and stays inside the view.
inline void expectEveryPieceWhole(const QWidget& view, const std::string& name) {
    for (const QWidget* piece : view.findChildren<QWidget*>()) {
        if (!piece->isVisible() || piece->findChildren<QWidget*>().size() > 0)
            continue;
        const QRect place(piece->mapTo(&view, QPoint(0, 0)), piece->size());
        EXPECT_TRUE(view.rect().contains(place)) << name << ": " << piece->metaObject()->className();
        if (piece->hasHeightForWidth()) {
            EXPECT_GE(piece->height(), piece->heightForWidth(piece->width()))
                << name << ": " << piece->accessibleName().toStdString();
        }
    }
}

// Each language, scheme and size a view is looked at in, with the file name's part for each.
struct GallerySize {
    const char* name;
    QSize size;
};

template <class Look>
void inEveryLook(std::initializer_list<GallerySize> sizes, Look look) {
    for (const Language language : {Language::en, Language::zhHans})
        for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (const GallerySize& size : sizes)
                look(language, scheme, size,
                     std::string(rawValue(language)) + "-" +
                         (scheme == ThemeScheme::light ? "light" : "dark") + "-" + size.name);
}

// A view shown in a root of its own look, never on screen, laid out; `keep` leaves its picture in the
// folder TALLYROAM_LETTER_GALLERY names, for a person to look at.
struct InLook {
    LocalizedRoot root;

    InLook(QWidget* view, ThemeScheme scheme, Language language, QSize size)
        : root(environment(scheme, language), view) {
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.resize(size);
        root.show();
        QCoreApplication::processEvents();  // the layout requests the show posted
    }
    void keep(const std::string& name) {
        if (const char* gallery = std::getenv("TALLYROAM_LETTER_GALLERY"))
            root.grab().save(
                QString::fromStdString((std::filesystem::path(gallery) / (name + ".png")).string()));
    }
};

}  // namespace roam::app::letterfixture
