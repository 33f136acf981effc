// The snapshot stage's check of a run against its manifest, run as the stage runs it: a run that lacks
// a picture, wrote one of another size or one of a single flat colour fails with a line naming it, and a
// good run passes.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using testsupport::TemporaryFolder;

// A picture of two colours, so it is not flat unless asked to be.
void writePicture(const fs::path& file, int width, int height, bool flat = false) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(40, 90, 160));
    if (!flat)
        image.setPixelColor(0, 0, QColor(240, 200, 40));
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
}

struct Checked {
    int status;
    std::string output;
};

Checked check(const fs::path& manifest, const fs::path& first, const fs::path& second) {
    QProcess process;
    process.start(QString::fromUtf8(test::snapshotCheckPath()),
                  {QString::fromStdString(manifest.string()), "en-light",
                   QString::fromStdString(first.string()), QString::fromStdString(second.string())});
    EXPECT_TRUE(process.waitForFinished(60'000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString()};
}

TEST(SnapshotCheck, ARunMissingAPictureOrWithOneOfAnotherSizeOrOneFlatColourFails) {
    testsupport::ensureApplication();
    struct Case {
        const char* name;
        std::function<void(const fs::path& first)> spoil;  // none: the run is good
        std::string line;                                  // what the check says
    };
    const Case cases[] = {
        {"a good run", {}, ""},
        {"a picture missing", [](const fs::path& first) { fs::remove(first / "card.png"); },
         "en-light: card: missing\n"},
        {"a picture of another size", [](const fs::path& first) { writePicture(first / "card.png", 5, 3); },
         "en-light: card: 5 x 3, the manifest says 4 x 3\n"},
        {"a flat picture", [](const fs::path& first) { writePicture(first / "card.png", 4, 3, true); },
         "en-light: card: one flat colour\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const fs::path manifest = folder.path() / "manifest.txt";
        std::ofstream(manifest) << "# name width height [case prefix]\nroom 6 2\ncard 4 3\n";
        for (const char* run : {"first", "second"}) {
            fs::create_directories(folder.path() / run);
            writePicture(folder.path() / run / "room.png", 6, 2);
            writePicture(folder.path() / run / "card.png", 4, 3);
        }
        if (c.spoil) {
            c.spoil(folder.path() / "first");
            // The second run spoiled alike, so only the first run's fault is told.
            fs::remove(folder.path() / "second" / "card.png");
            if (fs::exists(folder.path() / "first" / "card.png"))
                fs::copy_file(folder.path() / "first" / "card.png", folder.path() / "second" / "card.png");
        }
        const Checked checked = check(manifest, folder.path() / "first", folder.path() / "second");
        EXPECT_EQ(checked.status, c.spoil ? 1 : 0);
        EXPECT_EQ(checked.output, c.line);
    }
}

}  // namespace
}  // namespace roam::app
