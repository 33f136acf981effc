#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "RoamCore/Support/PixelBuffer.hpp"
#include "TallyRoam/Views/Pixel/BlockProgress.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/PlainText.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/WrappedText.hpp"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLayout>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include "TallyRoam/Views/Pixel/UpdateBadgeIcon.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"
#include "tools/support/SourceDir.hpp"

#include <QGuiApplication>
#include <QPalette>

namespace roam::app {
namespace {

using namespace testsupport;

TEST(ThemeColors, ADefinitionsColourIsItsThreeBytesAtFullOpacity) {
    ThemeDefinition definition = shippedThemes().standard(ThemeScheme::light);
    definition.colors[ThemeToken::paperBorder] = 0x1A2B3C;
    const QColor colour =
        ThemeColors::color(AppTheme{definition, ThemeScheme::light}, ThemeToken::paperBorder);
    EXPECT_EQ(colour, QColor::fromRgb(26, 43, 60));
    EXPECT_EQ(colour.alpha(), 255);
    EXPECT_EQ(ThemeColors::series(AppTheme{definition, ThemeScheme::light}).size(), definition.series.size());
}

TEST(ThemeColors, WithoutADefinitionOrForAMissingTokenThePlatformsPaletteAnswers) {
    ensureApplication();
    const QPalette palette = QGuiApplication::palette();
    struct Case {
        ThemeToken token;
        QPalette::ColorRole role;
    };
    constexpr std::array cases{
        Case{ThemeToken::background, QPalette::Window},         Case{ThemeToken::surface, QPalette::Window},
        Case{ThemeToken::surfaceRaised, QPalette::Base},        Case{ThemeToken::text, QPalette::WindowText},
        Case{ThemeToken::textMuted, QPalette::PlaceholderText}, Case{ThemeToken::paperBorder, QPalette::Mid},
        Case{ThemeToken::mileageFill, QPalette::Mid},           Case{ThemeToken::updateFill, QPalette::Mid},
    };
    ThemeDefinition partial = shippedThemes().standard(ThemeScheme::dark);
    partial.colors.clear();  // never passed the catalog's check
    for (const AppTheme& theme : {AppTheme{}, AppTheme{partial, ThemeScheme::dark}}) {
        for (const Case& test : cases) {
            QColor expected = palette.color(QPalette::Active, test.role);
            expected.setAlpha(255);
            EXPECT_EQ(ThemeColors::color(theme, test.token), expected) << rawValue(test.token);
        }
    }
    EXPECT_TRUE(ThemeColors::series(AppTheme{}).empty());
    EXPECT_FALSE(defaultEnvironment().theme.definition);
    EXPECT_EQ(defaultEnvironment().theme.scheme, ThemeScheme::light);
}

TEST(PixelImage, OneImagePixelPerBufferPixelTransparentOrOpaque) {
    PixelBuffer buffer = PixelBuffer::transparent(16, 17);
    buffer.pixels[16 * 3 + 5] = 0x336699;
    const QImage image = PixelImage::make(buffer);
    ASSERT_EQ(image.size(), QSize(16, 17));
    EXPECT_EQ(image.bytesPerLine(), 64);
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(image.pixelColor(5, 3), QColor::fromRgb(0x33, 0x66, 0x99));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_TRUE(PixelImage::make(PixelBuffer{}).isNull());
    EXPECT_TRUE(PixelImage::make(PixelBuffer{.width = 4, .height = -1, .pixels = {}}).isNull());
    const QImage big = PixelImage::scaled(image, 3);
    EXPECT_EQ(big.size(), QSize(48, 51));
    EXPECT_EQ(big.pixelColor(17, 11), big.pixelColor(15, 9));  // one buffer pixel, a 3 × 3 square
    EXPECT_TRUE(PixelImage::scaled(image, 0).isNull());
}

TEST(BlockProgress, ABlockPartlyReachedCountsAsReached) {
    struct Case {
        double progress;
        int blocks;
        int lit;
    };
    constexpr std::array cases{Case{0.25, 10, 3}, Case{0, 10, 0},  Case{1, 5, 5},   Case{1.7, 5, 5},
                               Case{-0.5, 5, 0},  Case{0.5, 4, 2}, Case{0.3, 0, 0}, Case{0.5, -3, 0}};
    for (const Case& test : cases)
        EXPECT_EQ(BlockProgress::litBlocks(test.progress, test.blocks), test.lit)
            << test.progress << " of " << test.blocks;
}

TEST(BlockProgress, DrawsSquaresTwoPixelsApartInTheThemesColours) {
    ensureApplication();
    const ViewEnvironment light = environment(ThemeScheme::light);
    auto* bar = new BlockProgress({.progress = 0.5, .blocks = 4, .size = 6});
    EXPECT_EQ(bar->sizeHint(), QSize(4 * 6 + 3 * 2, 6));
    const QImage image = render(bar, {30, 6}, light);
    EXPECT_EQ(pixel(image, 0, 0), token(light, ThemeToken::mileageFill));
    EXPECT_EQ(pixel(image, 13, 5), token(light, ThemeToken::mileageFill));  // block 1: 8…13
    EXPECT_EQ(pixel(image, 6, 2), token(light, ThemeToken::background));    // the gap
    EXPECT_EQ(pixel(image, 16, 2), token(light, ThemeToken::controlOff));   // block 2 not reached
    EXPECT_EQ(pixel(image, 29, 5), token(light, ThemeToken::controlOff));

    auto* custom = new BlockProgress({.progress = 0, .blocks = 2, .size = 4, .inactiveColour = Qt::red});
    EXPECT_EQ(pixel(render(custom, {10, 4}, light), 0, 0), QColor(Qt::red));
}

TEST(PixelBorder, CoversTheOutermostPixelsAndKeepsTheSize) {
    ensureApplication();
    const ViewEnvironment dark = environment(ThemeScheme::dark);
    auto* framed = new PixelBorderFrame(new QWidget, 2);
    const QImage image = render(framed, {20, 10}, dark);
    ASSERT_EQ(image.size(), QSize(20, 10));
    for (const QPoint at : {QPoint(0, 0), QPoint(1, 1), QPoint(19, 9), QPoint(18, 5), QPoint(10, 8)})
        EXPECT_EQ(pixel(image, at.x(), at.y()), token(dark, ThemeToken::paperBorder))
            << at.x() << "," << at.y();
    EXPECT_EQ(pixel(image, 2, 2), token(dark, ThemeToken::background));

    // The rendered frame went with its root; a frame of our own shows where the content sits.
    auto* content = new QWidget;
    PixelBorderFrame standalone(content, 2);
    standalone.resize(20, 10);
    standalone.layout()->activate();
    EXPECT_EQ(content->geometry(), QRect(2, 2, 16, 6));
}

TEST(UpdateBadgeIcon, TheArrowTakesTheColourOfItsUrgency) {
    ensureApplication();
    const ViewEnvironment light = environment(ThemeScheme::light);
    const QImage& mask = UpdateBadgeIcon::image();
    ASSERT_EQ(mask.size(), QSize(12, 12));
    EXPECT_EQ(mask.pixelColor(5, 1).alpha(), 255);
    EXPECT_EQ(mask.pixelColor(4, 1).alpha(), 0);
    EXPECT_EQ(&UpdateBadgeIcon::image(), &mask);
    for (const bool critical : {false, true}) {
        const QImage image = render(new UpdateBadgeIcon(critical), {12, 12}, light);
        EXPECT_EQ(pixel(image, 1, 5),
                  token(light, critical ? ThemeToken::quotaLowText : ThemeToken::updateFill));
        EXPECT_EQ(pixel(image, 0, 5), token(light, ThemeToken::background));
        EXPECT_EQ(pixel(image, 5, 9), pixel(image, 1, 5));
    }
}

TEST(PixelFonts, OnlyLowerCaseOtfFilesAreRegistered) {
    TemporaryFolder folder;
    for (const char* name : {"b.otf", "a.OTF", "c.ttf", "d.otf.txt"})
        std::ofstream(folder.path() / name) << "font";
    const auto files = Theme::fontFiles(folder.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "b.otf");
    EXPECT_TRUE(Theme::fontFiles(folder.path() / "missing").empty());
    ensureApplication();
    Theme::registerFonts({folder.path(), folder.path() / "missing"});  // broken and missing: no failure
}

// The shipped font answers the pixel font's family once registered, with the shipped Latin and Chinese
// supplements and then Unifont behind it, and every size lands on a whole multiple of its 12-pixel cell.
TEST(PixelFonts, TheShippedFontDrawsAtWholeMultiplesOfItsCell) {
    ensureApplication();
    const QFont font = PixelFont::font();
    EXPECT_EQ(QFontInfo(font).family().toStdString(), PixelFont::family);
    EXPECT_EQ(font.families(), (QStringList{QString::fromLatin1(PixelFont::family),
                                            QString::fromLatin1(PixelFont::latinSupplementFamily),
                                            QString::fromLatin1(PixelFont::supplementFamily),
                                            QString::fromLatin1(PixelFont::fallbackFamily)}));
    for (const char* supplement : {PixelFont::latinSupplementFamily, PixelFont::supplementFamily})
        EXPECT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(supplement))) << supplement;
    EXPECT_EQ(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
    for (const auto& [points, pixels] : {std::pair{1, 12}, {12, 12}, {16, 12}, {18, 12}, {24, 24}, {36, 36}})
        EXPECT_EQ(PixelFont::font(points).pixelSize(), pixels) << points;
}

// Every character of the bundled texts the views draw (both languages' tables, every content module
// and the world tables, whose city names are the only home of some letters), with the first file that
// holds it.
std::map<char32_t, std::string> bundledCharacters() {
    const std::filesystem::path resources = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources";
    const std::set<std::filesystem::path> texts{".json", ".tsv", ".txt"};
    std::map<char32_t, std::string> found;
    for (const char* folder : {"l10n", "Content"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(resources / folder)) {
            if (!entry.is_regular_file() || !texts.contains(entry.path().extension()))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            const std::string file = std::filesystem::relative(entry.path(), resources).string();
            for (const char32_t c : QString::fromStdString(bytes.str()).toUcs4())
                found.try_emplace(c, file);
        }
    return found;
}

// Every character of the bundled texts is drawn by the shipped pixel fonts, on their 12-pixel grid:
// none falls back to Unifont, a 16-pixel design that smudges when squeezed into 12.
TEST(PixelFonts, BundledTextNeedsNoUnifont) {
    ensureApplication();
    std::vector<QRawFont> shipped;
    for (const auto& file :
         Theme::fontFiles(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Fonts")) {
        shipped.emplace_back(QString::fromStdString(file.string()), 12.0);
        ASSERT_TRUE(shipped.back().isValid()) << file;
    }
    const std::map<char32_t, std::string> characters = bundledCharacters();
    EXPECT_GT(characters.size(), 1000u);
    std::string list;
    for (const auto& [c, file] : characters) {
        if (c < 0x80 || QChar::category(c) == QChar::Other_Format || QChar::isSpace(c))
            continue;
        if (std::none_of(shipped.begin(), shipped.end(),
                         [c](const QRawFont& font) { return font.supportsCharacter(c); }))
            list += QString::fromUcs4(&c, 1).toStdString() + " (U+" +
                    QString::number(c, 16).toUpper().toStdString() + ", " + file + ")\n";
    }
    EXPECT_TRUE(list.empty()) << "fall back to Unifont:\n" << list;
}

// The accented letters the Latin supplement adds to Ark Pixel keep to Ark Pixel's manner, so a name
// mixing the two reads as one font: ink inside the advance with the blank column after it that keeps
// neighbours apart, marks within the line (above the lowest descender, below the capitals' accents),
// and the base letter standing on the baseline exactly as Ark Pixel's own does.
TEST(PixelFonts, LatinSupplementLettersSitLikeArkPixels) {
    ensureApplication();
    const std::filesystem::path fonts = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Fonts";
    const QRawFont ark(QString::fromStdString((fonts / "ark-pixel-12px-proportional-zh_cn.otf").string()),
                       12);
    const QRawFont latin(QString::fromStdString((fonts / "tallyroam-pixel-latin.otf").string()), 12);
    ASSERT_TRUE(ark.isValid() && latin.isValid());
    // A letter's ink as the views draw it, in pixels from its pen position on the baseline (y down), and
    // its advance.
    const QFont font = PixelFont::font(12);
    const auto inkOf = [&font](char32_t c) {
        constexpr int origin = 20;
        QImage image(2 * origin, 2 * origin, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(origin, origin, QString::fromUcs4(&c, 1));
        }
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    ink |= QRect(x - origin, y - origin, 1, 1);
        return std::pair{ink, QFontMetrics(font).horizontalAdvance(QString::fromUcs4(&c, 1))};
    };
    const int arkTop = inkOf(U'É').first.top();        // the capitals' accents
    const int arkBottom = inkOf(U'g').first.bottom();  // the descenders
    struct Case {
        char32_t letter;
        char32_t base;  // Ark Pixel's letter under the mark
        bool markBelow;
    };
    constexpr std::array cases{Case{U'ș', U's', true},  Case{U'ț', U't', true},  Case{U'ạ', U'a', true},
                               Case{U'ơ', U'o', false}, Case{U'ầ', U'â', false}, Case{U'ế', U'ê', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUcs4(&c.letter, 1).toStdString());
        ASSERT_TRUE(latin.supportsCharacter(c.letter));
        EXPECT_FALSE(ark.supportsCharacter(c.letter));
        const auto [ink, advance] = inkOf(c.letter);
        const auto [baseInk, baseAdvance] = inkOf(c.base);
        EXPECT_GE(ink.left(), 0);
        EXPECT_LE(ink.right(), advance - 2);
        EXPECT_GE(advance, baseAdvance);
        EXPECT_GE(ink.top(), arkTop);
        EXPECT_LE(ink.bottom(), arkBottom + 1);  // a comma below ends one row under the descenders
        // The mark stays on its own side of the base letter: the other edge is the base's.
        EXPECT_EQ(c.markBelow ? ink.top() : ink.bottom(), c.markBelow ? baseInk.top() : baseInk.bottom());
    }
    // Every bundled letter the supplement draws is one of those checked above.
    for (const auto& [c, file] : bundledCharacters()) {
        const bool checked =
            std::any_of(cases.begin(), cases.end(), [c](const Case& k) { return k.letter == c; });
        EXPECT_TRUE(checked || !latin.supportsCharacter(c)) << static_cast<int>(c) << " in " << file;
    }
}

// Every Han character of the bundled content and tables, set in long lines as the views set them, at
// each pixel size the views ask for and on screens of one and two device pixels a pixel: each glyph's
// ink stays in its cell (its advance across, the line's height down) and never touches its
// neighbour's. Neighbours are drawn in two colours, so whose ink a pixel is can be told; a glyph placed
// a pixel off its cell, as when the advances come out a fraction short of the cell, shows as one colour
// in the other's cell.
TEST(PixelFonts, EveryHanCharacterKeepsToItsCell) {
    ensureApplication();
    QString han;
    for (const auto& [c, file] : bundledCharacters())
        if (QChar::script(c) == QChar::Script_Han)
            han += QString::fromUcs4(&c, 1);
    ASSERT_GT(han.size(), 1000);
    constexpr int perLine = 40;
    constexpr int margin = 4;  // pixels of paper around a line, where no ink belongs
    const std::array<QColor, 2> inks{QColor(Qt::red), QColor(Qt::blue)};
    for (const int points : {12, 24})  // the text size and the large card's, headings' and the big numbers'
        for (const int ratio : {1, 2}) {
            const QFont font = PixelFont::font(points);
            const QFontMetrics metrics(font);
            const int cell = PixelFont::pixelSize(points);
            std::set<std::string> faults;
            for (qsizetype start = 0; start < han.size(); start += perLine) {
                const QString line = han.mid(start, perLine);
                const auto count = static_cast<int>(line.size());
                QTextLayout layout(line, font);
                QList<QTextLayout::FormatRange> colours;
                for (int i = 0; i < count; ++i) {
                    QTextCharFormat ink;
                    ink.setForeground(inks[static_cast<std::size_t>(i % 2)]);
                    colours.push_back({i, 1, ink});
                }
                layout.setFormats(colours);
                layout.beginLayout();
                layout.createLine().setLineWidth(1e6);
                layout.endLayout();
                QImage image(QSize(count * cell + 2 * margin, metrics.height() + 2 * margin) * ratio,
                             QImage::Format_RGB32);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::white);
                {
                    QPainter painter(&image);
                    layout.draw(&painter, QPointF(margin, margin));
                }
                // The glyph each device pixel's ink belongs to, -1 for paper: the one of the ink's colour
                // whose cell the pixel is in or, in a cell of the other colour, the nearer neighbour.
                const int width = image.width();
                std::vector<int> owners(static_cast<std::size_t>(width * image.height()), -1);
                for (int y = 0; y < image.height(); ++y) {
                    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                    for (int x = 0; x < width; ++x) {
                        if (row[x] == qRgb(255, 255, 255))
                            continue;
                        const int parity = row[x] == inks[1].rgb() ? 1 : 0;
                        const double across = static_cast<double>(x) / ratio - margin;
                        const int column = static_cast<int>(std::floor(across / cell));
                        owners[static_cast<std::size_t>(y * width + x)] =
                            (column % 2 + 2) % 2 == parity        ? column
                            : across - column * cell < cell / 2.0 ? column - 1
                                                                  : column + 1;
                    }
                }
                const auto owner = [&](int x, int y) {
                    if (x < 0 || x >= width || y < 0 || y >= image.height())
                        return -1;
                    return owners[static_cast<std::size_t>(y * width + x)];
                };
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < width; ++x) {
                        const int glyph = owner(x, y);
                        if (glyph < 0)
                            continue;
                        const std::string character =
                            line.mid(std::clamp(glyph, 0, count - 1), 1).toStdString();
                        const int left = (margin + glyph * cell) * ratio;
                        const bool inLine = y >= margin * ratio && y < (margin + metrics.height()) * ratio;
                        if (x < left || x >= left + cell * ratio || !inLine)
                            faults.insert(character + " leaves its cell");
                        for (const int dy : {-1, 0, 1})  // ink beside, above or below another glyph's
                            if (const int next = owner(x + 1, y + dy); next >= 0 && next != glyph)
                                faults.insert(character + " touches the next one");
                    }
            }
            std::string list;
            for (const std::string& fault : faults)
                list += fault + "\n";
            EXPECT_TRUE(faults.empty())
                << faults.size() << " faults at " << points << " points, " << ratio << "x:\n"
                << list.substr(0, 3000);
        }
}

// A Chinese paragraph never ends on one character alone where the line before can spare it another: the
// line before hands down its last character, and with it punctuation that may not start or end a line.
// Latin text, a last line of two, a line before that would keep only one, and a paragraph that goes on
// after a line break keep the breaks the width gives. No line ends inside a quantity.
TEST(WrappedText, AChineseParagraphEndsOnTwoCharactersWhereTheLineBeforeCanSpareOne) {
    ensureApplication();
    struct Case {
        const char* text;
        int columns;  // the width, in Chinese characters
        std::vector<std::string> lines;
    };
    const std::array cases{
        Case{"湖边有两座桥", 5, {"湖边有两", "座桥"}},
        Case{"白天也很好看。", 6, {"白天也", "很好看。"}},  // the last character's word goes down whole
        Case{"请大家尝糖葫芦。", 6, {"请大家尝糖", "葫芦。"}},
        Case{"我们走吧，路", 5, {"我们走", "吧，路"}},  // never a comma at a line's start
        Case{"看见《长安》", 5, {"看见", "《长安》"}},  // never an opening mark at a line's end
        Case{"湖边有两座桥", 4, {"湖边有两", "座桥"}},  // two already
        Case{"一二三", 2, {"一二", "三"}},              // the line before would keep one
        Case{"Tea at the inn", 5, {}},                  // Latin text: whatever the width gives
        Case{"苏堤上有六座桥\n好", 6, {"苏堤上有", "六座桥\u2028", "好"}},
        // A number keeps its unit, and a unit the number that goes on measuring with it.
        Case{"还能住 5 小时 58 分", 8, {"还能住 ", "5 小时 58 分"}},  // would end "58" and leave "分"
        Case{"还能住 5 小时 58 分", 7, {"还能住 ", "5 小时 58 分"}},  // would end "小时" before "58 分"
        Case{"还有58分钟", 3, {"还有", "58分钟"}},
        Case{"Still 4 h 20 min", 6, {"Still ", "4 h 20 min"}},
    };
    const QFont font = PixelFont::font(12);
    const int cell = QFontMetrics(font).horizontalAdvance(QStringLiteral("桥"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromUtf8(c.text);
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        const double below = WrappedText::placeLines(layout, c.columns * cell, {3, 5}, 2);
        std::vector<std::string> lines;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            lines.push_back(text.mid(line.textStart(), line.textLength()).toStdString());
            EXPECT_LE(line.naturalTextWidth(), c.columns * cell + 0.5) << lines.back();
            EXPECT_EQ(line.position().x(), 3);
        }
        if (!c.lines.empty()) {
            EXPECT_EQ(lines, c.lines);
        }
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        EXPECT_DOUBLE_EQ(below, last.position().y() + last.height() + 2);
    }
}

// A Chinese line ends between words, in both wrap modes the views use: the word that a break between
// any two characters would tear goes down whole ("一串纸灯 / 笼" on the card, "这 / 里。" in the postcard
// widget), unless it is the line's only word, wider than the line, which still breaks.
TEST(WrappedText, ChineseLinesEndBetweenWordsUnlessAWordIsWiderThanTheLine) {
    ensureApplication();
    struct Case {
        const char* text;
        int columns;  // the width, in Chinese characters
        std::vector<std::string> lines;
    };
    const std::array cases{
        Case{"巷子里挂着一串纸灯笼，白天也很好看。", 9, {"巷子里挂着一串纸", "灯笼，白天也", "很好看。"}},
        Case{"还没有明信片：带图片的来信会出现在这里。",
             9,
             {"还没有明信片：带", "图片的来信会出现在", "这里。"}},
        Case{"苏堤上有六座桥", 6, {"苏堤上有", "六座桥"}},
        Case{"明信片", 2, {"明信", "片"}},  // one word wider than the line
    };
    const QFont font = PixelFont::font(12);
    const int cell = QFontMetrics(font).horizontalAdvance(QStringLiteral("桥"));
    for (const QTextOption::WrapMode wrap :
         {QTextOption::WordWrap, QTextOption::WrapAtWordBoundaryOrAnywhere})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) +
                         (wrap == QTextOption::WordWrap ? ", word wrap" : ", anywhere"));
            std::vector<std::string> lines;
            for (const WrappedText::Line& line :
                 WrappedText::lines(QString::fromUtf8(c.text), font, c.columns * cell, wrap)) {
                lines.push_back(line.text.toStdString());
                EXPECT_LE(line.width, c.columns * cell + 0.5) << lines.back();
            }
            EXPECT_EQ(lines, c.lines);
        }
}

// Latin text gets the narrow quotes and middle dot; Chinese text, and a pair of quotes either of which
// stands in it, keeps the full-width ones; the length never changes, so text positions stay valid.
TEST(PixelFonts, PunctuationIsNarrowAmongLatinTextAndFullWidthAmongChinese) {
    struct Case {
        const char* text;
        const char* drawn;
    };
    constexpr std::array cases{
        Case{"I’ll write to Letty’s inn.", "I'll write to Letty's inn."},
        Case{"“Hello,” she said. ‘Fine.’", "\"Hello,\" she said. 'Fine.'"},
        Case{"‘I’ll go,’ said Pip.", "'I'll go,' said Pip."},
        Case{"’Tis the season’", "'Tis the season'"},  // quotes at both edges of the text
        Case{"’", "'"},
        Case{"他说：“你好。”", "他说：“你好。”"},
        Case{"“信”", "“信”"},
        Case{"她说“OK”", "她说“OK”"},  // the closing quote follows a Latin word, its pair stays wide
        Case{"“Tokyo”是东京", "“Tokyo”是东京"},
        Case{"It’s 北京’s tea", "It's 北京’s tea"},  // the second apostrophe touches Chinese
        Case{"“a” 与 “b”", "“a” 与 “b”"},
        Case{"Letter 15 · on the way", "Letter 15 ･ on the way"},
        Case{"北京 · 上海", "北京 · 上海"},
        Case{"“ Road clue", "“ Road clue"},  // a quote that quotes no word is a mark, and keeps its form
        Case{"no quotes at all", "no quotes at all"},
        Case{"", ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString drawn = PixelFont::drawnText(text);
        EXPECT_EQ(drawn.toStdString(), c.drawn) << c.text;
        EXPECT_EQ(drawn.size(), text.size()) << c.text;
    }
}

// A plain label draws what the pixel font draws, narrow quotes among Latin text, while its text, which
// whoever reads the label gets, stays the one it was given.
TEST(PixelFonts, APlainLabelDrawsTheNarrowFormsAndKeepsItsText) {
    ensureApplication();
    const ViewEnvironment light = environment(ThemeScheme::light);
    QLabel* curly = plainText("I’ll go · now", light.theme, ThemeToken::text, 12, false);
    EXPECT_EQ(curly->text().toStdString(), "I’ll go · now");
    const QImage drawn = render(curly, {120, 20}, light);
    const QImage expected =
        render(plainText("I'll go ･ now", light.theme, ThemeToken::text, 12, false), {120, 20}, light);
    EXPECT_EQ(drawn, expected);
    QLabel* system = plainText("I’ll go · now", light.theme, ThemeToken::text, 12, false);
    system->setFont(QFont());
    EXPECT_NE(render(system, {120, 20}, light), expected);  // another font draws the text itself
}

}  // namespace
}  // namespace roam::app
