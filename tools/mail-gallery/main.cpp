// mail-gallery OUTPUT_DIRECTORY
//
// Renders the main window on its mail tab through the offscreen renderer, one PNG per letter, size,
// language and scheme: "mail-<letter>-<width>-<language>-<scheme>.png". The letters and the pet's record
// come from the main-window gallery's three years of the mail simulation over the shipped content: a
// daily letter, an arrival with place facts and a photo, a postcard, a weekly letter, a stray letter
// standing alone with its postmark, and a daily letter that looks back on road shows and encloses a
// piece of clothing. Exit status: 0 written, 1 the journey or a letter of some kind could not be found,
// 2 for a wrong command line.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Snapshot/Fixtures/GalleryJourneys.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Paper/LetterPhrases.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "tools/support/SourceDir.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

namespace fs = std::filesystem;
using namespace roam;
using namespace roam::app;

fs::path content() {
    return fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
}

LocalizedText both(const std::string& en, const std::string& zh) {
    return {{"en", en}, {"zh-Hans", zh}};
}

// A small picture standing in for the place's photo: sky, sea and a lighthouse.
void writePhoto(const fs::path& file) {
    QImage image(120, 60, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 120, 36, QColor(120, 170, 220));
    painter.fillRect(0, 36, 120, 24, QColor(40, 90, 140));
    painter.fillRect(80, 14, 8, 24, QColor(240, 240, 230));
    painter.fillRect(80, 10, 8, 4, QColor(200, 50, 40));
    painter.end();
    fs::create_directories(file.parent_path());
    image.save(QString::fromStdString(file.string()));
}

const Letter* find(const JourneyState& journey, const std::function<bool(const Letter&)>& wanted) {
    for (auto letter = journey.letters.rbegin(); letter != journey.letters.rend(); ++letter)
        if (wanted(*letter))
            return &*letter;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mail-gallery OUTPUT_DIRECTORY\n");
        return 2;
    }
    const fs::path folder = argv[1];
    Theme::registerFonts();
    const CityCatalog catalog = CityCatalog::load(content());
    const ThemeCatalog themes = ThemeCatalog::load(content() / "themes");
    const Calendar calendar = Calendar::current();

    // Three years of the pet's mail as the application writes it, weekly letters among them, with the pet's
    // own record of that day: its clothes, its days together, its bag.
    std::optional<Snapshots::FixturePair> years = GalleryJourneys::make("years", catalog);
    if (!years) {
        std::fprintf(stderr, "mail-gallery: no three-year journey in the simulation\n");
        return 1;
    }
    JourneyState journey = std::move(years->journey);
    CareState care = std::move(years->care);
    const Instant now = GalleryJourneys::lastDelivery(journey);
    // The pet's clothes as three years of letters would have granted them; the application grants them
    // as it runs, which the simulation leaves out.
    WardrobeRules::reconcile(care, {.letters = journey.letters,
                                    .at = now,
                                    .catalog = catalog,
                                    .calendar = calendar,
                                    .gregorian = calendar});
    const std::map<std::int64_t, WardrobeItem> enclosed =
        care.wardrobe ? WardrobeRules::attachments(journey.letters, *care.wardrobe, catalog)
                      : std::map<std::int64_t, WardrobeItem>{};

    const fs::path data = fs::temp_directory_path() / "mail-gallery";
    writePhoto(data / "photos" / "harbour.png");

    std::vector<std::pair<std::string, std::int64_t>> shown;
    const auto pick = [&](const std::string& name, const Letter* letter) {
        if (letter == nullptr) {
            std::fprintf(stderr, "mail-gallery: no %s letter in the simulation\n", name.c_str());
            std::exit(1);
        }
        shown.emplace_back(name, letter->id);
    };
    const L10n en(Language::en);
    const std::map<std::string, std::string> noSnacks;
    const auto recaps = [&](const Letter& letter) {
        return roadRecaps(letter, {.journey = journey,
                                   .now = now,
                                   .catalog = catalog,
                                   .l10n = en,
                                   .calendar = calendar,
                                   .snackCities = noSnacks});
    };
    const Letter* recapped = find(journey, [&](const Letter& l) {
        return l.kind == Letter::Kind::daily && enclosed.contains(l.id) && !recaps(l).empty();
    });
    if (recapped == nullptr)  // no letter that has both: the one with the clothes
        recapped = find(journey, [&](const Letter& l) { return enclosed.contains(l.id); });
    {
        // The newest daily letter that arrived in a city, given the place facts and photo the hub would add.
        Letter* arrival = nullptr;
        for (auto letter = journey.letters.rbegin(); letter != journey.letters.rend() && !arrival; ++letter)
            if (letter->kind == Letter::Kind::daily && !letter->arrivals.empty())
                arrival = &*letter;
        if (arrival != nullptr) {
            arrival->photoFile = "harbour.png";
            arrival->facts = {
                Letter::FactSnapshot{
                    .id = "old-harbour",
                    .names = both("The old harbour", "老港口"),
                    .sources = {"https://en.wikipedia.org/wiki/Harbour"},
                    .summary = both("Fishing boats have moored along this wall for three "
                                    "hundred years; the lighthouse still turns at dusk.",
                                    "三百年来渔船一直停靠在这道堤岸边，黄昏时灯塔依旧会亮起。")},
                Letter::FactSnapshot{.id = "market",
                                     .names = both("The morning market", "早市"),
                                     .sources = {},
                                     .summary = std::nullopt}};
            arrival->place["en"] = {.title = "The old harbour",
                                    .summary = "A stone quay, a lighthouse and a market that opens at five.",
                                    .url = std::nullopt};
            arrival->place["zh-Hans"] = {.title = "老港口",
                                         .summary = "石砌码头、一座灯塔和清晨五点开张的早市。",
                                         .url = std::nullopt};
            arrival->weatherCode = 2;
            arrival->temperatureC = 14;
        }
        pick("arrival", arrival);
    }
    pick("daily", find(journey, [&](const Letter& l) {
             return l.kind == Letter::Kind::daily && l.facts.empty() && !l.photoFile &&
                    (!recapped || l.id != recapped->id);
         }));
    pick("postcard", find(journey, [](const Letter& l) { return l.kind == Letter::Kind::postcard; }));
    pick("weekly", find(journey, [](const Letter& l) { return l.kind == Letter::Kind::weekly; }));
    pick("recaps-wardrobe", recapped);
    {
        // A stray letter from another user's pet, delivered on a day of its own.
        const std::string day = DayKey::string(now.advanced(-600), calendar);
        StrayLetter stray = StrayLetter::make(
            "lighthouse", day, both("A fellow traveller", "一位旅伴"),
            both("Whoever finds this", "捡到这封信的你"),
            both("The lighthouse keeper let me ring the bell at dusk. I hope your road is kind, and that "
                 "someone keeps a light on for you too.",
                 "灯塔看守人让我在黄昏敲了一下钟。愿你一路顺风，也有人为你留一盏灯。"),
            both("Thank you for passing it on.", "谢谢你替我把信转寄出去。"));
        stray.letterId = Uuid::parse("6f1c2d3e-4b5a-4c7d-8e9f-0a1b2c3d4e5f");
        stray.originCityId = "lisbon";
        stray.originCityNames = both("Lisbon", "里斯本");
        stray.senderAppearance = EncounterAppearance{.species = "pigeon", .stage = "teen"};
        stray.replyDate = day;
        const Instant at = now.advanced(-600);
        stray.delivery = StrayLetter::Delivery{
            .day = {.start = at.advanced(-60), .duration = 120}, .deliverAt = at, .read = false};
        journey.strayLetters = std::vector<StrayLetter>{stray};
        shown.emplace_back("stray", Mailbox::firstStrayReplyId);
    }

    const std::vector<std::pair<const char*, QSize>> sizes{{"760", QSize(760, 2000)},
                                                           {"1280", QSize(1280, 1500)}};
    fs::create_directories(folder);
    for (Language language : {Language::en, Language::zhHans})
        for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
            MemoryUserDefaults defaults;
            AppModel model(snapshotModelOptions({.languageOverride = language,
                                                 .appearanceOverride = scheme,
                                                 .defaults = &defaults,
                                                 .directory = data,
                                                 .catalog = catalog,
                                                 .themes = themes,
                                                 .now = [now] { return now; },
                                                 .runtimeEnabled = false}));
            model.setState(journey);
            model.setCare(care);
            model.updateScanBook([&](ScanBook& book) { book.lastScan = now; });
            model.navigate(MainTab::mail);
            for (const auto& [name, id] : shown) {
                model.setSelectedLetterID(id);
                for (const auto& [width, size] : sizes)
                    Snapshots::render(new MainWindowView(&model), size,
                                      "mail-" + name + "-" + width + "-" + std::string(rawValue(language)) +
                                          "-" + (scheme == ThemeScheme::dark ? "dark" : "light"),
                                      folder, model);
            }
        }
    return 0;
}
