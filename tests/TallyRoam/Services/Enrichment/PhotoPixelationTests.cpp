#include "TallyRoam/Services/Enrichment/PhotoPixelation.hpp"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QtEndian>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "../../QtTestSupport.hpp"

namespace roam::app {
namespace {

constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xFFFFFF;

// The day theme's photo palette as the bundled content ships it.
const std::vector<std::uint32_t> dayPalette{0x2A201A, 0x5B4633, 0x8E6C4F, 0xC9A27E, 0xF3E4C9, 0xFFF9EE,
                                            0x34536F, 0x6B98BF, 0xB7D6E8, 0x3A6A3E, 0x7DA35A, 0xC7C58B,
                                            0xA33D2E, 0xD8804A, 0xE7C15A, 0x8B8E92};

std::string encoded(const QImage& image, const char* format = "PNG", int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes.toStdString();
}

std::string uniform(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return encoded(image);
}

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims a size and whose data is a few bytes: what a decompression bomb looks like
// to a reader that trusts the header.
std::string claimedPng(std::uint32_t width, std::uint32_t height) {
    const auto chunk = [](const std::string& type, const std::string& data) {
        std::string out(4, '\0');
        qToBigEndian<quint32>(static_cast<quint32>(data.size()), out.data());
        std::string body = type + data;
        std::string crc(4, '\0');
        qToBigEndian<quint32>(crc32(body), crc.data());
        return out + body + crc;
    };
    std::string header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8;  // bit depth
    header[9] = 2;  // truecolour
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", "");
}

std::uint32_t at(const PixelBuffer& picture, int column, int row) {
    return picture.pixels.at(static_cast<std::size_t>(row * picture.width + column)).value_or(0xDEADBEEF);
}

TEST(PhotoPixelation, OutsideBytesThatAreNoPhotoGiveNoPicture) {
    const std::string photo = uniform(30, 20, QColor(128, 128, 128));
    std::string padded = photo;
    padded.resize(Enricher::largestPhotoBytes, '\0');  // trailing bytes after the image end are ignored
    std::string tooLong = padded + '\0';

    struct Case {
        const char* name;
        std::optional<std::string> bytes;
        bool picture;
    };
    const std::vector<Case> cases{
        {"a photo", photo, true},
        {"exactly the largest input", padded, true},
        {"one byte longer", tooLong, false},
        {"no bytes", std::nullopt, false},
        {"empty", std::string(), false},
        {"text", std::string("not an image at all"), false},
        {"html", std::string("<!DOCTYPE html><html><body><img src=x></body></html>"), false},
        {"svg",
         std::string(R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                     R"(<rect width="10" height="10"/></svg>)"),
         false},
        {"truncated", photo.substr(0, photo.size() / 2), false},
        {"a bomb's header", claimedPng(30000, 30000), false},
        {"more pixels than a photo", claimedPng(4100, 4100), false},
        {"a strip a million pixels long", claimedPng(1, 1'000'000), false},
        {"a strip past the side limit", encoded(QImage(8193, 1, QImage::Format_RGB32)), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Enricher::pixelatedPhoto(c.bytes, dayPalette).has_value(), c.picture) << c.name;
}

TEST(PhotoPixelation, MidGreyDithersIntoTheSameFourByFourPatternEverywhere) {
    const auto picture =
        Enricher::pixelatedPhoto(uniform(96, 48, QColor(128, 128, 128)), std::vector{black, white});
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 96);
    ASSERT_EQ(picture->height, 48);
    // Black where the offset is negative, white where it is zero or positive.
    const std::array<const char*, 4> pattern{"#W#W", "W#WW", "#W#W", "W#WW"};
    for (int row = 0; row < 48; ++row)
        for (int column = 0; column < 96; ++column)
            ASSERT_EQ(at(*picture, column, row), pattern[row % 4][column % 4] == 'W' ? white : black)
                << column << "," << row;
}

TEST(PhotoPixelation, PaletteRulesHoldForEveryPixel) {
    const std::string grey = uniform(20, 10, QColor(128, 128, 128));
    // One colour: everything is that colour.
    const auto single = Enricher::pixelatedPhoto(grey, std::vector<std::uint32_t>{0xFF123456});
    ASSERT_TRUE(single);
    for (const auto& pixel : single->pixels)
        ASSERT_EQ(pixel, 0x123456u);

    // No colours: a fully transparent picture, still 96 by 48.
    const auto empty = Enricher::pixelate(grey, {});
    ASSERT_TRUE(empty);
    const QImage decoded = QImage::fromData(empty->data(), static_cast<int>(empty->size()));
    ASSERT_EQ(decoded.size(), QSize(96, 48));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 96; ++x)
            ASSERT_EQ(qAlpha(decoded.pixel(x, y)), 0);

    // A tie keeps the earlier colour: at offset 0 both are 800 away from (128, 128, 128).
    const std::uint32_t above = 0x948080;
    const std::uint32_t below = 0x6C8080;
    EXPECT_EQ(at(*Enricher::pixelatedPhoto(grey, std::vector{above, below}), 3, 1), above);
    EXPECT_EQ(at(*Enricher::pixelatedPhoto(grey, std::vector{below, above}), 3, 1), below);

    // A transparent photo lies on black: each pixel is the colour nearest the grey of its offset.
    const auto clear = Enricher::pixelatedPhoto(uniform(40, 20, Qt::transparent),
                                                std::vector<std::uint32_t>{0x000000, 0x0A0A0A});
    ASSERT_TRUE(clear);
    EXPECT_EQ(at(*clear, 0, 0), 0x000000u);  // -6
    EXPECT_EQ(at(*clear, 3, 0), 0x000000u);  // 4
    EXPECT_EQ(at(*clear, 1, 2), 0x000000u);  // 5: a tie, the first colour
    EXPECT_EQ(at(*clear, 0, 1), 0x0A0A0Au);  // 6
    EXPECT_EQ(at(*clear, 2, 3), 0x0A0A0Au);  // 9
}

// Three bands across the long side: the outer quarters red and blue, the middle half green.
std::string banded(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    const bool wide = width >= height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int along = wide ? x : y;
            const int length = wide ? width : height;
            image.setPixel(x, y,
                           along < length / 4        ? qRgb(255, 0, 0)
                           : along >= length * 3 / 4 ? qRgb(0, 0, 255)
                                                     : qRgb(0, 255, 0));
        }
    return encoded(image);
}

TEST(PhotoPixelation, ThePhotoFillsThePictureAndIsCroppedEvenly) {
    const std::vector<std::uint32_t> rgb{0xFF0000, 0x00FF00, 0x0000FF};
    struct Case {
        int width, height;
        std::set<std::uint32_t> colors;
    };
    // 400 by 100 is drawn at scale 1 from a 192 by 48 thumbnail: only its middle 96 columns show.
    // 100 by 400 is drawn at scale 2 from 48 by 192: only its middle 48 rows show. A small photo is
    // scaled up and shows all three bands.
    for (const auto& c : {Case{400, 100, {0x00FF00}}, Case{100, 400, {0x00FF00}},
                          Case{24, 12, {0xFF0000, 0x00FF00, 0x0000FF}}}) {
        const auto picture = Enricher::pixelatedPhoto(banded(c.width, c.height), rgb);
        ASSERT_TRUE(picture) << c.width << "x" << c.height;
        EXPECT_EQ(picture->width * picture->height, 96 * 48);
        std::set<std::uint32_t> seen;
        for (const auto& pixel : picture->pixels)
            seen.insert(pixel.value_or(0));
        EXPECT_EQ(seen, c.colors) << c.width << "x" << c.height;
    }
}

// A harbour at dusk, painted as a photo would show it (gradients, soft edges, JPEG noise): what the
// letters' pictures have to read as.
std::string harbourPhoto(int width, int height, bool night) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height * 0.6);
    sky.setColorAt(0, night ? QColor(12, 20, 52) : QColor(70, 130, 200));
    sky.setColorAt(1, night ? QColor(60, 50, 90) : QColor(250, 190, 120));
    painter.fillRect(QRectF(0, 0, width, height * 0.6), sky);
    painter.setBrush(night ? QColor(240, 240, 210) : QColor(255, 230, 150));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(width * 0.75, height * 0.2), height * 0.08, height * 0.08);
    std::srand(7);
    double x = 0;
    while (x < width) {
        const double w = width * (0.04 + 0.05 * (std::rand() % 100) / 100.0);
        const double h = height * (0.15 + 0.3 * (std::rand() % 100) / 100.0);
        const int shade = 40 + std::rand() % 60;
        painter.setBrush(night ? QColor(shade / 2, shade / 2, shade)
                               : QColor(shade + 60, shade + 40, shade + 20));
        painter.drawRect(QRectF(x, height * 0.6 - h, w, h));
        painter.setBrush(night ? QColor(255, 210, 110) : QColor(200, 220, 235));
        for (double wy = height * 0.6 - h + 4; wy < height * 0.6 - 6; wy += 9)
            painter.drawRect(QRectF(x + 3, wy, 3, 4));
        x += w + 2;
    }
    QLinearGradient water(0, height * 0.6, 0, height);
    water.setColorAt(0, night ? QColor(30, 40, 80) : QColor(60, 110, 150));
    water.setColorAt(1, night ? QColor(5, 10, 25) : QColor(20, 50, 80));
    painter.fillRect(QRectF(0, height * 0.6, width, height * 0.4), water);
    painter.end();
    return encoded(image, "JPEG", 85);
}

TEST(PhotoPixelation, APhotoOfAPlaceReadsAsPixelArtOfIt) {
    const auto picture = Enricher::pixelatedPhoto(harbourPhoto(640, 360, false), dayPalette);
    ASSERT_TRUE(picture);
    std::set<std::uint32_t> used;
    for (const auto& pixel : picture->pixels) {
        ASSERT_TRUE(pixel);
        ASSERT_NE(std::find(dayPalette.begin(), dayPalette.end(), *pixel), dayPalette.end());
        used.insert(*pixel);
    }
    EXPECT_GE(used.size(), 6u);  // sky, sun, buildings and water each keep their colours
    // The top row is sky and the bottom row water: blue colours of the palette, not the buildings' browns.
    const std::set<std::uint32_t> blues{0x34536F, 0x6B98BF, 0xB7D6E8, 0x2A201A};
    for (const int row : {0, 47}) {
        int blue = 0;
        for (int column = 0; column < 96; ++column)
            blue += blues.contains(at(*picture, column, row)) ? 1 : 0;
        EXPECT_GT(blue, 80) << "row " << row;
    }

    // Set TALLYROAM_LOOK_DIR to look at the pictures (enlarged four times, without smoothing).
    if (const char* folder = std::getenv("TALLYROAM_LOOK_DIR")) {
        for (const bool night : {false, true}) {
            const std::string photo = harbourPhoto(640, 360, night);
            const auto png = Enricher::pixelate(photo, dayPalette);
            ASSERT_TRUE(png);
            const QImage small = QImage::fromData(png->data(), static_cast<int>(png->size()));
            const std::string name = night ? "harbour-night" : "harbour-day";
            small.scaled(384, 192, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .save(QString::fromStdString(std::string(folder) + "/" + name + "-pixels.png"));
            QImage::fromData(reinterpret_cast<const uchar*>(photo.data()), static_cast<int>(photo.size()))
                .save(QString::fromStdString(std::string(folder) + "/" + name + "-photo.png"));
        }
    }
}

}  // namespace
}  // namespace roam::app
