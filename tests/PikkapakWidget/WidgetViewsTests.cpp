#include "PikkapakWidget/WidgetViews.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "PikkapakWidget/Palette.hpp"
#include "PikkapakWidget/Timelines.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/PikkapakWidget/WidgetTestSupport.hpp"

namespace roam::widget {
namespace {

const Calendar utc = Calendar::gregorian("UTC");
// 2027-01-01 12:00 UTC, the record's day.
const Instant midday = Instant::fromUnix(1798761600 + 43200);
constexpr int scale = 2;

// The widget area's content, in device pixels.
QRect content(WidgetSize size) {
    return QRect(QPoint(contentMargin, contentMargin) * scale,
                 (pointSize(size) - QSize(2 * contentMargin, 2 * contentMargin)) * scale);
}

JourneyEntry journeyEntry(std::optional<WidgetSnapshot> record, Instant at = midday) {
    JourneyEntry entry{.date = at, .snapshot = std::move(record), .pet = {}, .dark = {}};
    if (entry.snapshot && entry.snapshot->petPNG)
        entry.pet =
            decodePicture(std::string(entry.snapshot->petPNG->begin(), entry.snapshot->petPNG->end()));
    return entry;
}

QImage drawJourney(const JourneyEntry& entry, bool dark) {
    return render(JourneyWidgetView{.entry = entry, .dark = dark, .language = "en", .calendar = utc},
                  pointSize(WidgetSize::small), scale);
}

TEST(JourneyWidgetView, TheEmptyStateIsOneMutedLineAtTheBottomLeft) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const Palette palette(dark);
        const QImage image = drawJourney(journeyEntry(std::nullopt), dark);
        EXPECT_EQ(image.size(), QSize(340, 340));
        EXPECT_EQ(image.pixelColor(0, 0), palette.background);
        const QRect text = test::bounds(image, palette.muted);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_GE(text.left(), contentMargin * scale);
        EXPECT_LE(text.bottom(), (170 - contentMargin) * scale);
        EXPECT_GT(text.top(), 170);  // the lower half
        EXPECT_EQ(test::count(image, palette.text), 0);
        EXPECT_EQ(JourneyWidgetView{.entry = journeyEntry(std::nullopt)}.url(), "pikkapak://post-office");
    }
}

// A status, a name and a mail count far longer than the widget can show are cut to what it can show
// before they are laid out: megabytes of status draw as their first few thousand characters do, their
// last line ending in an ellipsis.
TEST(JourneyWidgetView, TextsFarLongerThanTheWidgetShowsDrawAsTheirShownPartDoes) {
    std::string words;
    while (words.size() < 7 * 1024 * 1024)
        words += "The pet walks on towards the sea ";
    WidgetSnapshot huge = test::travelling();
    huge.status = words;
    huge.petName = words;
    huge.mail = std::string(1024 * 1024, '9');
    WidgetSnapshot shown = huge;
    shown.status = words.substr(0, 4000);
    shown.petName = words.substr(0, 4000);
    shown.mail = std::string(4000, '9');
    EXPECT_EQ(drawJourney(journeyEntry(huge), false), drawJourney(journeyEntry(shown), false));
}

TEST(JourneyWidgetView, ARecordShowsPetBadgeNameStatusCellsAndTodayInBothPalettes) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const Palette palette(dark);
        const QImage image = drawJourney(journeyEntry(test::travelling()), dark);
        EXPECT_EQ(image.pixelColor(2, 2), palette.background);
        // The 16-pixel pet at three times its size, hard-edged: 48 points, 96 device pixels.
        const QRect pet = test::bounds(image, QColor(0x7A, 0xC7, 0x4F));
        EXPECT_EQ(pet.left(), contentMargin * scale + 2 * 3 * scale);
        EXPECT_EQ(pet.top(), contentMargin * scale + 4 * 3 * scale);
        EXPECT_EQ(pet.width(), 12 * 3 * scale);  // the body is 12 of the 16 pixels
        // The badge at the top-right in the mail colour, its count in the badge's own text colour.
        const QRect badge = test::bounds(image, Palette::mail());
        EXPECT_EQ(badge.right(), (170 - contentMargin) * scale - 1);
        EXPECT_EQ(badge.top(), contentMargin * scale);
        EXPECT_GT(test::count(image, Palette::mailText(), badge), 0);
        // 0.35 lights four of the ten 7-point cells.
        EXPECT_EQ(test::count(image, Palette::mileage()), 4 * 14 * 14);
        EXPECT_EQ(test::count(image, palette.off), 6 * 14 * 14);
        // Status in the text colour; name and today line muted, the today line below the cells.
        EXPECT_GT(test::count(image, palette.text), 0);
        const QRect cells = test::bounds(image, palette.off);
        EXPECT_GT(test::count(image, palette.muted, QRect(0, cells.bottom() + 1, 340, 340)), 0);
    }
}

TEST(JourneyWidgetView, WhatTheRecordLeavesOutIsNotDrawn) {
    WidgetSnapshot bare = test::travelling();
    bare.progress.reset();
    bare.mail.reset();
    bare.petPNG.reset();
    const Palette palette(false);
    const QImage image = drawJourney(journeyEntry(bare), false);
    EXPECT_EQ(test::count(image, Palette::mail()), 0);
    EXPECT_EQ(test::count(image, Palette::mileage()) + test::count(image, palette.off), 0);  // no bar at all
    EXPECT_GT(test::count(image, palette.text), 0);

    // Empty texts still draw the record's layout, not the empty state.
    WidgetSnapshot empty("en", "", "", "", "2027-01-01", 1.5, std::nullopt, "mochi-teen-");
    const QImage blank = drawJourney(journeyEntry(empty), false);
    EXPECT_EQ(test::count(blank, palette.muted), 0);
    EXPECT_EQ(test::count(blank, Palette::mileage()), 10 * 14 * 14);
}

TEST(JourneyWidgetView, TheTodayLineGoesWithTheRecordsDay) {
    const Palette palette(true);
    const std::vector<JourneyEntry> entries = {
        journeyEntry(test::travelling(), Instant::fromUnix(1798761600 + 86370)),
        journeyEntry(test::travelling(), Instant::fromUnix(1798761600 + 86400)),
    };
    const QImage before = drawJourney(entries[0], true);
    const QImage after = drawJourney(entries[1], true);
    const QRect cells = test::bounds(before, palette.off);
    const QRect below(0, cells.bottom() + 1, 340, 340);
    EXPECT_GT(test::count(before, palette.muted, below), 0);
    EXPECT_EQ(test::count(after, palette.muted, below), 0);
    // Above the line nothing changed.
    EXPECT_EQ(before.copy(0, 0, 340, cells.bottom() + 1), after.copy(0, 0, 340, cells.bottom() + 1));
}

TEST(JourneyWidgetView, ALongStatusKeepsToTwoLinesAndABigPetShrinksByWholeSteps) {
    WidgetSnapshot record = test::travelling();
    record.status = "On the long, long way to Llanfairpwllgwyngyll in the far north of Wales";
    record.petPNG = test::petPNG(32);
    const Palette palette(false);
    const QImage image = drawJourney(journeyEntry(record), false);
    const QRect pet = test::bounds(image, QColor(0x7A, 0xC7, 0x4F));
    // Three times 32 points would push the today line out: a smaller whole factor, still hard pixels.
    EXPECT_LT(pet.width(), 24 * 3 * scale);
    EXPECT_EQ(pet.width() % (24 * scale), 0);
    const QRect status = test::bounds(image, palette.text);
    EXPECT_LE(status.height(), 2 * 16 * scale);
    // Everything stays inside the content area.
    const QRect inside = content(WidgetSize::small);
    for (const QColor& colour : {palette.text, palette.muted, Palette::mileage(), palette.off})
        EXPECT_TRUE(inside.contains(test::bounds(image, colour))) << colour.name().toStdString();
}

PostcardEntry postcard(bool photo, std::optional<bool> dark, bool credit = true) {
    PostcardEntry entry;
    entry.date = midday;
    entry.candidate = PostcardWidgetSnapshot::Candidate{
        .letterID = 42,
        .title = "Tea at the old station",
        .locationDate = "Kyoto · 1 January",
        .credit = credit ? std::optional<std::string>("Photo: Ana") : std::nullopt,
        .imageName = "postcard-" + std::string(64, 'a') + ".png"};
    if (photo) {
        entry.photo = QImage(60, 40, QImage::Format_ARGB32_Premultiplied);
        entry.photo.fill(QColor(0x20, 0x80, 0xC0));
    }
    entry.dark = dark;
    return entry;
}

QImage drawPostcard(const PostcardEntry& entry, WidgetSize size, bool systemDark) {
    return render(
        PostcardWidgetView{.entry = entry, .systemDark = systemDark, .size = size, .language = "en"},
        pointSize(size), scale);
}

// Both widgets take the application's appearance where they know it, the desktop's otherwise.
TEST(PostcardWidgetView, TheApplicationsAppearanceBeatsTheDesktops) {
    struct Case {
        std::optional<bool> recordDark;
        bool systemDark;
        bool drawnDark;
    };
    for (const Case& c : {Case{true, false, true}, Case{false, true, false}, Case{std::nullopt, true, true},
                          Case{std::nullopt, false, false}}) {
        const QImage image = drawPostcard(postcard(true, c.recordDark), WidgetSize::small, c.systemDark);
        EXPECT_EQ(image.pixelColor(content(WidgetSize::small).bottomRight()),
                  Palette(c.drawnDark).background);
        JourneyEntry journey = journeyEntry(test::travelling());
        journey.dark = c.recordDark;
        EXPECT_EQ(drawJourney(journey, c.systemDark).pixelColor(1, 1), Palette(c.drawnDark).background)
            << "the journey widget";
    }
    EXPECT_EQ(PostcardWidgetView{.entry = postcard(true, true)}.url(), "pikkapak://letter/42");
    PostcardEntry none;
    EXPECT_EQ(PostcardWidgetView{.entry = none}.url(), "pikkapak://post-office");
}

TEST(PostcardWidgetView, SmallAndMediumFrameThePrintWithItsCaption) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const Palette palette(dark);
        const QColor sky(0x20, 0x80, 0xC0);

        // Small: the print over the whole width, the caption under it, no title.
        const QImage small = drawPostcard(postcard(true, dark), WidgetSize::small, false);
        const QRect smallPrint = test::bounds(small, sky);
        EXPECT_EQ(smallPrint.width(), (138 - 6) * scale);
        EXPECT_GT(test::count(small, palette.muted), 0);  // the credit
        const QRect smallBorder =
            test::bounds(small, palette.text, QRect(0, 0, 340, smallPrint.bottom() + 10));
        EXPECT_EQ(smallBorder.left(), contentMargin * scale);
        EXPECT_EQ(smallBorder.right(), (170 - contentMargin) * scale - 1);

        // Medium: the print at most 148 points wide on the left, title and caption beside it.
        const QImage medium = drawPostcard(postcard(true, dark), WidgetSize::medium, false);
        const QRect mediumPrint = test::bounds(medium, sky);
        EXPECT_LE(mediumPrint.right(), (contentMargin + 148) * scale);
        EXPECT_EQ(mediumPrint.left(), (contentMargin + 3) * scale);
        const QRect words =
            test::bounds(medium, palette.text, QRect((contentMargin + 160) * scale, 0, 728, 340));
        EXPECT_FALSE(words.isEmpty());
        EXPECT_GT(test::count(medium, palette.muted, words.adjusted(0, 0, 0, 60)), 0);

        // Without a credit, no muted line.
        EXPECT_EQ(
            test::count(drawPostcard(postcard(true, dark, false), WidgetSize::small, false), palette.muted),
            0);
    }
}

TEST(PostcardWidgetView, WithoutAPictureTheEmptyFrameHoldsThePet) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const Palette palette(dark);
        PostcardEntry entry = postcard(false, dark);  // a candidate but no photo
        entry.pet = decodePicture([] {
            const auto png = test::petPNG();
            return std::string(png.begin(), png.end());
        }());
        const QImage small = drawPostcard(entry, WidgetSize::small, false);
        // The backing carried to every edge, the inner frame muted, the pet three times its size, centred.
        EXPECT_EQ(small.pixelColor(0, 0), palette.off);
        const QRect pet = test::bounds(small, QColor(0x7A, 0xC7, 0x4F));
        EXPECT_EQ(pet.width(), 12 * 3 * scale);
        EXPECT_NEAR(pet.center().x(), 170, 8);
        EXPECT_GT(test::count(small, palette.muted), 0);
        // Under the pet, inside the inner frame, the words that say why the frame is empty.
        for (const WidgetSize size : {WidgetSize::small, WidgetSize::medium}) {
            const QImage drawn = drawPostcard(entry, size, false);
            const QRect shownPet = test::bounds(drawn, QColor(0x7A, 0xC7, 0x4F));
            const QRect under(QPoint(shownPet.center().x() - 100, shownPet.bottom() + 4),
                              QPoint(shownPet.center().x() + 100, (170 - contentMargin - 8) * scale));
            EXPECT_GT(test::count(drawn, palette.muted, under), 100) << "words under the pet";
        }
        EXPECT_EQ(PostcardWidgetView{.entry = entry}.accessibleName(), "Postcard of the Day");

        // Medium: a box at most 148 points wide in the middle, the widget's background beside it.
        const QImage medium = drawPostcard(entry, WidgetSize::medium, false);
        const QRect box = test::bounds(medium, palette.text);
        EXPECT_EQ(box.width(), 148 * scale);
        EXPECT_NEAR(box.center().x(), 364, 2);
        EXPECT_EQ(medium.pixelColor(4, 170), palette.background);

        // Nothing but a date (nothing written to read yet): the empty frame says how to fill it, in the
        // muted colour, inside the frame.
        PostcardEntry dateOnly;
        dateOnly.date = midday;
        const QImage bare = drawPostcard(dateOnly, WidgetSize::small, dark);
        EXPECT_EQ(test::count(bare, QColor(0x7A, 0xC7, 0x4F)), 0);
        const QImage framed = drawPostcard(entry, WidgetSize::small, dark);
        EXPECT_GT(test::count(bare, palette.muted), test::count(framed, palette.muted) / 2) << "words";
        const QRect words =
            test::bounds(bare.copy(QRect(QPoint(20, 20), bare.size() - QSize(40, 40))), palette.muted);
        EXPECT_TRUE(words.isValid()) << "the words stand inside the frame";
    }
}

// The pictures a person looks at, when asked for: WIDGET_PICTURES=folder, in both languages.
TEST(WidgetViews, PicturesForALookWhenAsked) {
    const char* folder = std::getenv("WIDGET_PICTURES");
    if (folder == nullptr)
        GTEST_SKIP() << "set WIDGET_PICTURES to a folder to write them";
    const auto save = [&](const QImage& image, const std::string& name) {
        image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
    };
    for (const std::string language : {"en", "zh-Hans"}) {
        WidgetSnapshot record = test::travelling();
        PostcardEntry card = postcard(true, false);
        if (language == "zh-Hans") {
            record = WidgetSnapshot("zh-Hans", "麻糬", "正在前往乌鲁木齐的长途列车上，窗外是大片的戈壁",
                                    "今天：12.4 公里", "2027-01-01", 0.62, "12", "mochi-teen-");
            record.petPNG = test::petPNG();
            card.candidate->title = "老车站里的一杯茶，还有一只不肯走的猫";
            card.candidate->locationDate = "京都 · 1月1日";
            card.candidate->credit = "照片：安娜（维基共享资源）";
        }
        for (const bool dark : {false, true}) {
            const std::string suffix = "-" + language + (dark ? "-dark" : "-light");
            card.dark = dark;
            const JourneyWidgetView journey{
                .entry = journeyEntry(record), .dark = dark, .language = language, .calendar = utc};
            save(render(journey, pointSize(WidgetSize::small), scale), "journey" + suffix);
            const JourneyWidgetView empty{
                .entry = journeyEntry(std::nullopt), .dark = dark, .language = language, .calendar = utc};
            save(render(empty, pointSize(WidgetSize::small), scale), "journey-empty" + suffix);
            PostcardEntry nothing;
            nothing.date = midday;
            PostcardEntry framed = postcard(false, dark);  // the pet in the frame, and why it is empty
            framed.pet = decodePicture([] {
                const auto png = test::petPNG();
                return std::string(png.begin(), png.end());
            }());
            for (const WidgetSize size : {WidgetSize::small, WidgetSize::medium}) {
                const std::string sized = size == WidgetSize::small ? "small" : "medium";
                save(render(
                         PostcardWidgetView{
                             .entry = card, .systemDark = dark, .size = size, .language = language},
                         pointSize(size), scale),
                     "postcard-" + sized + suffix);
                save(render(
                         PostcardWidgetView{
                             .entry = nothing, .systemDark = dark, .size = size, .language = language},
                         pointSize(size), scale),
                     "postcard-empty-" + sized + suffix);
                save(render(
                         PostcardWidgetView{
                             .entry = framed, .systemDark = dark, .size = size, .language = language},
                         pointSize(size), scale),
                     "postcard-framed-" + sized + suffix);
            }
        }
    }
}

}  // namespace
}  // namespace roam::widget
