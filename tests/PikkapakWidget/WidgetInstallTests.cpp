// The widget program installed beside the application: its launchers, named and described in both
// languages exactly as the program's own tables have it, and a program that finds its fonts there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "PikkapakWidget/LinkOpener.hpp"
#include "PikkapakWidget/WidgetTexts.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam::widget {
namespace {

namespace fs = std::filesystem;

// The keys of a desktop entry's main group.
std::map<std::string, std::string> desktopEntry(const fs::path& file) {
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    // True only while the reading is inside the main group. Any other header, such as one for an
    // action, switches it off, so a Name or Exec there can't replace the main one.
    bool main = false;
    // Each line is split at its first '=', so a value may hold further ones: "Exec=a --b=c" gives
    // the key "Exec" and the value "a --b=c". A translated key keeps its suffix, as in
    // "Name[zh_CN]". Spaces around the '=' are kept, and a repeated key takes its last value.
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("["))
            main = line == "[Desktop Entry]";
        else if (main && line.find('=') != std::string::npos)
            keys[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
    // A file that can't be opened gives an empty map; the at() calls in the test below then throw,
    // which fails the test.
    return keys;
}

TEST(WidgetTexts, EveryKeyHasBothLanguagesAndTheLaunchersSayTheSame) {
    for (const std::string& key : WidgetTexts::keys()) {
        // An unknown key comes back as itself, so a text equal to its key means the English entry
        // is missing.
        EXPECT_NE(WidgetTexts::text(key, "en"), key);
        // This also fails for a text that is deliberately the same in both languages.
        EXPECT_NE(WidgetTexts::text(key, "zh-Hans"), WidgetTexts::text(key, "en")) << key;
    }
    EXPECT_EQ(WidgetTexts::text("widget.unknown", "en"), "widget.unknown");
    const fs::path desktop = fs::path(::roam::test::sourceDir()) / "Resources" / "Desktop";
    // The prefix completes the table key: "widget.postcard." and "name" look up
    // "widget.postcard.name".
    for (const auto& [file, prefix] :
         {std::pair{"zaza.quon.pikkapak.widget.journey.desktop", "widget."},
          std::pair{"zaza.quon.pikkapak.widget.postcard.desktop", "widget.postcard."}}) {
        SCOPED_TRACE(file);
        const auto keys = desktopEntry(desktop / file);
        EXPECT_EQ(keys.at("Name"), WidgetTexts::text(std::string(prefix) + "name", "en"));
        EXPECT_EQ(keys.at("Name[zh_CN]"), WidgetTexts::text(std::string(prefix) + "name", "zh-Hans"));
        EXPECT_EQ(keys.at("Comment"), WidgetTexts::text(std::string(prefix) + "description", "en"));
        EXPECT_EQ(keys.at("Comment[zh_CN]"),
                  WidgetTexts::text(std::string(prefix) + "description", "zh-Hans"));
        EXPECT_TRUE(keys.at("Exec").starts_with("tallyroam-widget --kind "));
    }
}

// The build tree keeps each program in its own folder; a folder with neither program beside it, or with
// a "tallyroam" that is no program, has no application to start.
TEST(LinkOpener, TheApplicationBesideTheWidgetInTheBuildTree) {
    const fs::path built = fs::path(TALLYROAM_WIDGET).parent_path();
    EXPECT_EQ(LinkOpener::applicationBeside(built), built.parent_path() / "TallyRoam" / "tallyroam");
    // A writable array, because mkdtemp puts the folder's real name over the X's in place.
    char pattern[] = "/tmp/tallyroam-widget-beside-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    EXPECT_FALSE(LinkOpener::applicationBeside(folder));
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // next check. A file made this way has no execute permission.
    std::ofstream(folder / "tallyroam") << "not a program";
    EXPECT_FALSE(LinkOpener::applicationBeside(folder));
    // Only the permission changes, not the text inside, and that is enough for the file to count
    // as the application.
    fs::permissions(folder / "tallyroam", fs::perms::owner_all);
    EXPECT_EQ(LinkOpener::applicationBeside(folder), folder / "tallyroam");
    fs::remove_all(folder);
}

TEST(WidgetInstall, TheProgramAndItsLaunchersInstallBesideTheApplication) {
    char pattern[] = "/tmp/tallyroam-widget-install-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path prefix = pattern;
    // Up from the program to its own folder, then to the build tree's root, which is what cmake
    // installs from.
    const fs::path build = fs::path(TALLYROAM_WIDGET).parent_path().parent_path();
    QProcess install;
    // Error output joins the normal output, so the failure message below shows both.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start("cmake", {"--install", QString::fromStdString(build.string()), "--prefix",
                            QString::fromStdString(prefix.string())});
    ASSERT_TRUE(install.waitForFinished(120'000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();

    const fs::path program = prefix / "bin" / "tallyroam-widget";
    ASSERT_TRUE(fs::is_regular_file(program));
    // Where no link handler is registered, a click starts the application installed beside it.
    EXPECT_EQ(LinkOpener::applicationBeside(program.parent_path()), prefix / "bin" / "tallyroam");
    const fs::path applications = prefix / "share" / "applications";
    for (const char* file :
         {"zaza.quon.pikkapak.widget.journey.desktop", "zaza.quon.pikkapak.widget.postcard.desktop"}) {
        ASSERT_TRUE(fs::is_regular_file(applications / file)) << file;
        // The validator is optional: a machine without it still checks that the launchers were
        // installed.
        if (!QStandardPaths::findExecutable("desktop-file-validate").isEmpty()) {
            QProcess check;
            check.setProcessChannelMode(QProcess::MergedChannels);
            check.start("desktop-file-validate", {QString::fromStdString((applications / file).string())});
            ASSERT_TRUE(check.waitForFinished(30'000));
            EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
        }
    }
    // The installed program draws with the installed fonts: its empty state in the pixel font, whose
    // glyphs have no grey edge.
    QProcess picture;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A folder that is never created, so data in the user's own folder can't replace the empty
    // state expected here.
    environment.insert("XDG_DATA_HOME", QString::fromStdString((prefix / "nothing").string()));
    picture.setProcessEnvironment(environment);
    picture.setProcessChannelMode(QProcess::MergedChannels);
    const QString file = QString::fromStdString((prefix / "empty.png").string());
    picture.start(QString::fromStdString(program.string()),
                  {"--png", file, "--kind", "journey", "--appearance", "dark"});
    ASSERT_TRUE(picture.waitForFinished(30'000));
    ASSERT_EQ(picture.exitCode(), 0) << picture.readAll().toStdString();
    const QImage image(file);
    // An image that failed to load has size 0 by 0 and stops the test here.
    ASSERT_EQ(image.size(), QSize(340, 340));
    int colours = 0;
    // Counts how often each colour was met; only a first meeting adds to the total, so pixels A,
    // A, B add 1, 0 and 1.
    std::map<QRgb, int> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours += seen[image.pixel(x, y)]++ == 0 ? 1 : 0;
    // Smoothed glyph edges would add blended colours and exceed two; a picture with no text drawn
    // would have just one.
    EXPECT_EQ(colours, 2) << "the background and the muted text only";
    fs::remove_all(prefix);
}

}  // namespace
}  // namespace roam::widget
