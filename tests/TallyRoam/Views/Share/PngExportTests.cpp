/*
 * Checks that PngExport::write replaces an existing file with an owner-only PNG that loads back
 * with the same size and colours, and refuses unusable targets without creating anything.
 * PngExport::encode must depend on the pixels alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "TallyRoam/Views/Share/PngExport.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QImage>

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

QImage picture() {
    // One odd pixel off centre makes the picture lopsided: mirrored left to right it moves from x
    // = 3 to x = 44, so the encoded bytes must differ.
    QImage image(48, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x2a, 0x6f, 0x4e));
    image.setPixelColor(3, 5, QColor(0xf4, 0xe9, 0xd0));
    return image;
}

TEST(PngExport, WritingKeepsAPrivatePngInOneStepAndOnlyUnderAPlainName) {
    ensureApplication();
    TemporaryFolder folder;
    const QImage shared = picture();
    const fs::path target = folder.path() / "Pikkapak-moment-2026-03-14.png";
    // An older file is already there, so the write has to replace it and not merely create it.
    writeBytes(target, "an older picture");
    ASSERT_TRUE(PngExport::write(shared, target));
    EXPECT_EQ(modeOf(target), 0600u);
    QImage back;
    ASSERT_TRUE(back.load(QString::fromStdString(target.string())));
    EXPECT_EQ(back.size(), shared.size());
    EXPECT_EQ(back.pixelColor(3, 5), shared.pixelColor(3, 5));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "no staging file is left behind";

    // The first three end in no file name of their own; the fourth has a parent that does not
    // exist and must not be created on the way.
    for (const fs::path& refused : {folder.path() / "", folder.path() / ".", folder.path() / "..",
                                    folder.path() / "missing" / "moment.png", fs::path("")})
        EXPECT_FALSE(PngExport::write(shared, refused)) << refused;
    EXPECT_FALSE(PngExport::write(QImage(), folder.path() / "empty.png"));
    EXPECT_FALSE(fs::exists(folder.path() / "empty.png"));
    EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

TEST(PngExport, EqualPicturesGiveEqualBytes) {
    ensureApplication();
    const std::string first = PngExport::encode(picture());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, PngExport::encode(picture()));
    EXPECT_NE(first, PngExport::encode(picture().mirrored(true, false)));
    EXPECT_TRUE(PngExport::encode(QImage()).empty());
}

}  // namespace
}  // namespace roam::app
