// The widget program as it runs: its command line, and what it does to the machine. Over a shared folder
// with a record and a postcard in it, in both of its modes, the program reads and draws but makes no
// network connection and writes no file but the picture it was asked for: traced system call by system
// call, with its home mounted read-only and no network but its own loopback where the machine allows it.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "PikkapakWidget/WidgetOptions.hpp"
#include "PikkapakWidget/WidgetViews.hpp"
#include "tests/PikkapakWidget/WidgetTestSupport.hpp"

namespace roam::widget {
namespace {

namespace fs = std::filesystem;

TEST(WidgetOptions, TheCommandLineIsCheckedWhole) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;  // nullptr: accepted
    };
    const std::vector<Case> cases{
        {{"--kind", "journey"}, nullptr},
        {{"--kind", "postcard", "--size", "medium"}, nullptr},
        {{"--png", "a.png", "--kind", "postcard", "--at", "2027-01-01T23:59:30Z", "--appearance", "dark"},
         nullptr},
        {{}, "--kind journey or --kind postcard is needed"},
        {{"--kind", "weather"}, "--kind is journey or postcard, not weather"},
        {{"--kind", "journey", "--size", "medium"}, "The journey widget comes in the small size only"},
        {{"--kind", "postcard", "--size", "large"}, "--size is small or medium, not large"},
        {{"--kind", "postcard", "--at", "2027-01-01T23:59:30Z"}, "--at and --appearance go with --png"},
        {{"--png", "a.png", "--kind", "journey", "--at", "tomorrow"}, "--at is an ISO 8601 time"},
        {{"--png", "a.png", "--kind", "journey", "--appearance", "sepia"}, "--appearance is light or dark"},
        {{"--kind"}, "--kind needs a value"},
        {{"--kind", "journey", "--verbose", "1"}, "Unknown argument: --verbose"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"tallyroam-widget"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto parsed = WidgetOptions::parse(arguments);
        if (c.error == nullptr) {
            EXPECT_TRUE(std::holds_alternative<WidgetOptions>(parsed)) << std::get<std::string>(parsed);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.error;
            EXPECT_TRUE(std::get<std::string>(parsed).starts_with(c.error)) << std::get<std::string>(parsed);
        }
    }
    const auto at = std::get<WidgetOptions>(WidgetOptions::parse(
        {"w", "--png", "a.png", "--kind", "journey", "--at", "2027-01-01T23:59:30+08:00"}));
    EXPECT_EQ(at.at->unix(), 1798761600 + 86370 - 8 * 3600);
}

struct Finished {
    int status = -1;
    std::string output;
};

// A wrong command line ends with status 2 and the help, which offers the medium size to the postcard
// widget alone.
TEST(WidgetOptions, AMediumJourneyWidgetEndsWithTheHelpAndStatusTwo) {
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(TALLYROAM_WIDGET, {"--kind", "journey", "--size", "medium"});
    ASSERT_TRUE(program.waitForFinished(30'000));
    EXPECT_EQ(program.exitCode(), 2);
    const std::string said = program.readAll().toStdString();
    EXPECT_NE(said.find("The journey widget comes in the small size only"), std::string::npos) << said;
    EXPECT_NE(said.find(usage), std::string::npos) << said;
    EXPECT_EQ(std::string(usage).find("journey|postcard [--size small|medium]"), std::string::npos)
        << "the help offers no medium journey widget";
    EXPECT_NE(std::string(usage).find("--kind journey [--size small]\n"), std::string::npos);
}

class ProgramRun : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(home() / ".config");
        fs::create_directories(runtime());
        fs::permissions(runtime(), fs::perms::owner_all);
        WidgetSnapshot record = test::travelling();
        shared_.writeRecord(record);
        const std::string name = "postcard-" + std::string(64, 'a') + ".png";
        shared_.write(name, test::picturePNG(60, 40, QColor(0x20, 0x80, 0xC0)));
        shared_.writePostcards(PostcardWidgetSnapshot({{.letterID = 7,
                                                        .title = "Tea",
                                                        .locationDate = "Kyoto",
                                                        .credit = std::nullopt,
                                                        .imageName = name}},
                                                      std::nullopt, "en", false, std::nullopt));
    }
    fs::path home() const { return shared_.root() / "home"; }
    fs::path runtime() const { return shared_.root() / "run"; }
    fs::path output() const { return shared_.root() / "out" / "widget.png"; }

    // The program under strace (and, where it may, in a namespace with the home read-only and no network);
    // a window-mode run is ended after `seconds`.
    Finished run(const QStringList& arguments, int seconds, const fs::path& trace, bool& isolated) {
        fs::create_directories(output().parent_path());
        const QString strace = QStringLiteral(
            "strace -f -qq -o %1 -e trace=%network,open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,"
            "unlink,unlinkat,link,linkat,symlink,symlinkat,truncate,chmod,fchmodat");
        QString command = strace.arg(QString::fromStdString(trace.string())) + " " + TALLYROAM_WIDGET;
        for (const QString& argument : arguments)
            command += " '" + argument + "'";
        if (seconds > 0)
            command = QString("timeout -s TERM %1 ").arg(seconds) + command;
        const QString home = QString::fromStdString(this->home().string());
        const QString readOnly = "mount -o bind " + home + " " + home + " && mount -o remount,bind,ro " +
                                 home + " && exec " + command;
        isolated = QProcess::execute("unshare", {"-m", "-n", "true"}) == 0;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", home + "/.config");
        environment.insert("XDG_CACHE_HOME", home + "/.cache");
        environment.insert("XDG_DATA_HOME", QString::fromStdString(shared_.root().string()));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime().string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.remove("DISPLAY");  // its window stays off any desktop, and claims none
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (isolated)
            process.start("unshare", {"-m", "-n", "sh", "-c", readOnly});
        else
            process.start("sh", {"-c", command});
        if (!process.waitForFinished(60'000))
            process.kill();
        return {process.exitCode(), process.readAll().toStdString()};
    }

    test::SharedFolderFixture shared_;
};

// What in a trace reached the network or changed a file, each line in words.
std::vector<std::string> trespasses(const fs::path& trace, const fs::path& allowedFile) {
    std::vector<std::string> found;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const bool failed = line.find(" = -1 ") != std::string::npos;
        const bool network =
            (line.find("socket(") != std::string::npos && line.find("AF_UNIX") == std::string::npos) ||
            (line.find("connect(") != std::string::npos && line.find("AF_UNIX") == std::string::npos);
        const bool writes =
            (line.find("open") != std::string::npos &&
             (line.find("O_WRONLY") != std::string::npos || line.find("O_RDWR") != std::string::npos ||
              line.find("O_CREAT") != std::string::npos)) ||
            line.find("creat(") != std::string::npos || line.find("rename") != std::string::npos ||
            line.find("unlink") != std::string::npos || line.find("mkdir") != std::string::npos ||
            line.find("link(") != std::string::npos || line.find("truncate(") != std::string::npos ||
            line.find("chmod") != std::string::npos;
        if (network && !failed)
            found.push_back("network: " + line);
        // The font library brings its cache of the system's fonts up to date when it is stale, for every
        // program that draws text; the cache is the system's (or the user's ~/.cache), not the widget's.
        else if (writes && !failed && line.find("\"" + allowedFile.string() + "\"") == std::string::npos &&
                 line.find("\"/dev/") == std::string::npos && line.find("/fontconfig/") == std::string::npos)
            found.push_back("writes: " + line);
    }
    return found;
}

TEST_F(ProgramRun, NeitherModeTouchesTheNetworkOrWritesAFileButThePicture) {
    if (QStandardPaths::findExecutable("strace").isEmpty())
        GTEST_SKIP() << "strace is not installed";
    // The reading of a trace first: what it must catch, and what it must let through.
    const fs::path planted = shared_.root() / "planted-trace";
    std::ofstream(planted)
        << "1 socket(AF_INET, SOCK_STREAM|SOCK_CLOEXEC, 0) = 5\n"
           "1 openat(AT_FDCWD, \"/home/u/.cache/x\", O_WRONLY|O_CREAT, 0600) = 6\n"
           "1 renameat2(AT_FDCWD, \"a\", AT_FDCWD, \"b\", 0) = 0\n"
           "1 socket(AF_UNIX, SOCK_STREAM|SOCK_CLOEXEC, 0) = 4\n"
           "1 mkdir(\"/run/user/0\", 0700) = -1 EEXIST (File exists)\n"
           "1 openat(AT_FDCWD, \"/etc/fonts/fonts.conf\", O_RDONLY|O_CLOEXEC) = 3\n"
           "1 openat(AT_FDCWD, \"/var/cache/fontconfig/x.NEW\", O_RDWR|O_CREAT, 0666) = 6\n"
           "1 openat(AT_FDCWD, \""
        << output().string() << "\", O_WRONLY|O_CREAT|O_TRUNC, 0666) = 4\n";
    EXPECT_EQ(trespasses(planted, output()).size(), 3u);
    struct Case {
        const char* what;
        QStringList arguments;
        int seconds;  // a window runs until it is ended
    };
    const QString png = QString::fromStdString(output().string());
    const std::vector<Case> cases{
        {"journey picture", {"--png", png, "--kind", "journey", "--at", "2027-01-01T12:00:00Z"}, 0},
        {"postcard picture", {"--png", png, "--kind", "postcard", "--size", "medium"}, 0},
        {"journey window", {"--kind", "journey"}, 3},
        {"postcard window", {"--kind", "postcard", "--size", "medium"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(output());
        const fs::path trace = shared_.root() / "trace";
        bool isolated = false;
        const Finished result = run(c.arguments, c.seconds, trace, isolated);
        if (c.seconds == 0) {
            EXPECT_EQ(result.status, 0) << result.output;
            EXPECT_FALSE(QImage(png).isNull());
        } else {
            EXPECT_EQ(result.status, 124) << "the window did not stay up: " << result.output;
        }
        std::ifstream in(trace);
        const std::string traced((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The program did read the shared folder: the status record, or the postcards and their picture.
        for (const char* read : c.arguments.contains("journey")
                                    ? std::vector<const char*>{"snapshot.json"}
                                    : std::vector<const char*>{"postcard.json", "postcard-aaaa"})
            EXPECT_NE(traced.find(read), std::string::npos) << read;
        const std::vector<std::string> found = trespasses(trace, output());
        std::string lines;
        for (const std::string& line : found)
            lines += "\n  " + line;
        EXPECT_TRUE(found.empty()) << (isolated ? "(home read-only, no network)" : "(traced only)") << lines;
        fs::remove(trace);
    }
    // Nothing appeared in the shared folder or the home.
    for (const fs::path& folder : {shared_.folder(), home()})
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            EXPECT_TRUE(entry.is_directory() || entry.path().filename() == "snapshot.json" ||
                        entry.path().filename() == "postcard.json" ||
                        entry.path().filename().string().starts_with("postcard-"))
                << entry.path();
}

}  // namespace
}  // namespace roam::widget
