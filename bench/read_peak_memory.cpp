// The memory a large usage report or journey file takes to read, for `/usr/bin/time -v` ("Maximum
// resident set size"). Writing the input and reading it are separate runs, so the reading run holds only
// what the application's own read holds:
//
//     bench_read_peak_memory report-file 40 /tmp/report.json   # a 40 MB daily usage report
//     /usr/bin/time -v bench_read_peak_memory report /tmp/report.json
//     bench_read_peak_memory journey-file 300 /tmp/journey      # a save folder with a 300 MB journey
//     /usr/bin/time -v bench_read_peak_memory journey /tmp/journey
//
// "report-tree", "journey-tree" (the document's whole tree first, as both were read before) and
// "journey-text" (the codec alone, without the save store) read the same inputs for comparison;
// "journey-app" builds the application's model over the folder, as a start does (the content loaded,
// the saves read, the letters settled):
//
//     /usr/bin/time -v bench_read_peak_memory journey-app /tmp/journey
//
// "journey-start" builds it as the application's start does (the letters settled when asked and written
// on the save worker), then runs its event loop for 12 s, with no window.
// The real application's start over the same folder, its peak and the resident memory it settles to,
// from outside (a data folder of its own, no desktop; SIGTERM ends it as the menu's quit does):
//
//     TALLY_ROAM_DATA_DIR=/tmp/start QT_QPA_PLATFORM=offscreen /usr/bin/time -v timeout 45 tallyroam
//
// with /tmp/start a private folder holding a copy of the journey (and of "care.json" for a start as a
// run leaves the files), made afresh for each run; the settled figure is the last VmRSS read from
// /proc/PID/status (every 0.25 s) before the quit. Over the 300,051,794-byte journey ("journey-file
// 300"), "Maximum resident set size" in KiB (the "kbytes" of time), min / median / max of three runs:
//
//     first start over the journey alone, encoded whole:  1,383,244 / 1,413,200 / 1,413,244
//                                              settled:      694,912 /   694,976 /   698,424
//     the same, streamed into the file:                     917,032 /   917,712 /   917,904
//                                              settled:      696,972 /   698,024 /   717,276
//     the same, the decoders' freed pools trimmed at once:  906,280 /   906,436 /   906,788
//                                              settled:      696,408 /   696,412 /   696,896
//     a start over files a run left (no write), before:     890,920 /   891,236 /   891,908
//                                              settled:      578,672 /   599,560 /   599,596
//     the same, streaming built:                            890,564 /   891,628 /   891,748
//                                              settled:      599,464 /   599,984 /   600,152
//
// Measured again later over a journey of 300,060,033 bytes (three times the file: 879,082 KiB), on a
// machine shared with other builds (load 25 to 30):
//
//     first start over the journey alone:                 1,179,752 / 1,179,792 / 1,180,220
//                                              settled:      835,748 /   838,708 /   864,280
//     a start over files a run left:                        891,336 /   891,604 /   892,904
//                                              settled:      747,588 /   747,652 /   747,968
//     "journey-app" (the model alone), either folder:       873,764 /   874,088 /   875,500
//
// Measured again over the same journey (18,996 letters), load 20 to 30, the quit 30 s into the start:
//
//     first start over the journey alone:                 1,179,044 / 1,191,520 / 1,211,704
//                                              settled:      840,736 /   926,992 /   959,556
//     a start over files a run left:                        894,304 /   894,436 /   896,088
//                                              settled:      698,256 /   699,384 /   722,304
//     "journey-app" over the journey alone, one run:        877,472
//     "journey-start" over the journey alone:               877,528 /   877,556 /   878,228
//
// Measured again over the same journey, load 30 to 50, before and after the start counted as settling
// from its first change on (the main window's reading copy had been started by the settling's own
// change of the pet's record, beside the loaded journey and the settling's copy):
//
//     first start over the journey alone, before:         1,038,544 / 1,039,492 / 1,039,940
//                                              after:        917,108 /   917,456 /   918,012
//     over files a run left, the same day, before:           897,876 /   899,548 /   899,568
//                                              after:        897,596 /   898,104 /   898,560
//
// The first start's peak is now three journeys at once, within the settling: the loaded one (the
// store's, until the next write ends), the one the trips' content claim made just before the settling
// (the model's, on the save worker being written) and the settling's own copy. A copy costs about 7.5 KB
// a letter here, some 4 KB of it the letter's optional parts held on the heap one by one.
//
// Measured again over a journey of 300,060,342 bytes (three times the file: 879,083 KiB), load 12 to 30,
// the quit 30 s into the start, before and after the letter's ten largest optional parts (the identity
// settlement, weekly summary, companion, festival visits, driver postcard, bag combination, barter,
// logbook, interaction and reply arc) were shared by the journey's copies:
//
//     first start over the journey alone, before:           920,660 /   920,792 /   921,360
//                                              after:        899,772 /   900,212 /   900,920
//     over files a run left, the same day, before:           899,520 /   899,708 /   901,620
//                                              after:        905,564 /   905,944 /   906,708
//
// The settling's copies now rise to about 827 MB, so both starts peak at the read: the file's text
// (293 MB) beside the journey decoded from it, which each shared part makes 16 bytes a letter larger
// (the counts a shared value carries). Shared the same way, the twenty-one heap parts that cost more
// than 64 bytes to copy took the first start to 905,696 / 905,896 / 907,192, the other to 910,076 /
// 910,088 / 911,376.
//
// Measured again over the same journey of 300,060,342 bytes (three times the file: 879,083 KiB), load 40
// to 55, the quit 45 s into the start, once the start's read-ahead maps the file and hands its pages
// back as its letters are decoded (before: the figures just above, load 12 to 30, quit at 30 s):
//
//     first start over the journey alone, before:           899,772 /   900,212 /   900,920
//                                              after:        853,652 /   853,960 /   854,360
//     over files a run left, the same day, before:           905,564 /   905,944 /   906,708
//                                              after:        729,256 /   729,296 /   729,444
//
// The read now rises to about 610 MB (it was about 896 MB), the mapped text (at most some 310 MB)
// falling as the decoded journey rises: the first start peaks at the settling's copies (2.91 times the
// file), the start over files a run left after its read (2.49 times). Under a heavier load (55, a test
// run of our own beside it) one first start of three reached 931,180 at the settling's copies, which
// then overlapped longer, and one was ended at 30 s before it settled.
//
// The model on the application's own start path stays at its read's peak (and, over the journey
// alone, writes only the pet's first record), so the first start's extra half gigabyte is the
// application's beside it. With no tray (as offscreen) the main window stands in for it and is shown,
// which marks today's day as one the main window opened: a change of the journey written at once. The
// threads at the peak (the running process's stacks, taken once it passes 800 MB after the read): the
// main thread copying the journey for the settling, a pooled worker copying it as the mail's reading
// copy (`PreparedJourney`, which the main window keeps while it shows unread mail), another letting an
// earlier reading copy go, and the save worker streaming a journey into its file, while the store
// still holds the loaded one. A start over files a run left peaks at its read: the file's text beside
// the journey decoded from it.
//
// The model alone, the letters' settling and its copy of the journey included, stays within three
// times the file; the application's first start rises about 520 MB within two seconds once the journey
// is read (the main thread and several pooled workers busy at once), about twice the copy alone.
//
// Three times the file is 879,058 KiB: the first start went from 4.82 to 3.09 times the file, the start
// over files a run left stays at 3.04. Streamed, the first start's peak is the letters' settling, which
// copies the whole journey (about 280 MB), a little above the read's own (the file's bytes beside the
// journey decoded from them, about 870 MB), which a start over files a run left peaks at.
// Each reading run prints what it read; "journey" prints the save store's state of the journey file.
// Run with no mode (or as the test script runs every benchmark, with --benchmark_min_time), it writes a
// small report and journey into a temporary folder and reads both in one process: a brief check that
// every mode still works, with the process's peak so far.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Records/Usage/RazizuziGraph.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "tools/support/SourceDir.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QCoreApplication>
#include <QTimer>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t reportByteCap = 64 << 20;  // the application's cap on a usage report

std::size_t megabytes(const char* text) {
    return static_cast<std::size_t>(std::strtoull(text, nullptr, 10)) * 1'000'000;
}

// Days of twelve rows shaped like the usage tool's, written until the file holds `bytes`.
int writeReport(std::size_t bytes, const fs::path& file) {
    const char* clients[] = {"claude", "codex", "gemini", "cursor", "opencode", "amp"};
    const char* models[] = {"claude-opus-4-5", "claude-sonnet-4-5", "gpt-5-codex", "gemini-2.5-pro"};
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << R"({"meta":{"version":"2.1.0"},"contributions":[)";
    std::size_t written = 0;
    for (int day = 0; written < bytes; ++day) {
        std::string text = day > 0 ? "," : "";
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2000 + day / 365, (day % 365) / 31 + 1,
                      day % 28 + 1);
        text += R"({"date":")" + std::string(date) + R"(","activeTimeMs":3600000,"clients":[)";
        for (int row = 0; row < 12; ++row) {
            text += row > 0 ? "," : "";
            text +=
                R"({"client":")" + std::string(clients[row % 6]) + R"(","modelId":")" +
                models[(row + day) % 4] + R"(","tokens":{"input":)" + std::to_string(1000 + day) +
                R"(,"output":)" + std::to_string(500 + row) +
                R"(,"cacheRead":90000000,"cacheWrite":4000000,"reasoning":300000},"cost":12.5,"messages":)" +
                std::to_string(row) + R"(,"percentage":12.5})";
        }
        text += "]}";
        out << text;
        written += text.size();
    }
    out << "]}";
    return out ? 0 : 1;
}

// The whole document's tree first, as the report was read before it streamed its days: for comparison.
int readReportTree(const fs::path& file) {
    const std::string bytes = roam::readRegularFile(file, reportByteCap, "usage report");
    const roam::Json tree = roam::parseJson(bytes);
    const std::vector<roam::DayDetail> days = roam::RazizuziGraph::parseDetails(bytes);
    std::printf("usage report, with its tree: %zu days, %zu keys\n", days.size(), tree.size());
    return 0;
}

int readReport(const fs::path& file) {
    const std::vector<roam::DayDetail> days =
        roam::RazizuziGraph::parseDetails(roam::readRegularFile(file, reportByteCap, "usage report"));
    std::printf("usage report: %zu days\n", days.size());
    return 0;
}

roam::SaveStore::Options storeOptions() {
    return {.now = [] { return roam::Instant::now(); },
            .journeyMigrations = roam::SaveMigrations(roam::JourneyState::currentVersion),
            .careMigrations = roam::SaveMigrations(roam::CareState::currentVersion),
            .journeyCodec = roam::JourneySave::codec()};
}

std::string fixture(std::string_view name) {
    return roam::readRegularFile(
        fs::path(TALLYROAM_SOURCE_DIR) / "tests/RoamCore/Engines/Journey/fixtures" / name, 1 << 20,
        "fixture");
}

// The test fixtures' journey with letters like their full letter until the file holds `bytes`.
int writeJourney(std::size_t bytes, const fs::path& folder) {
    roam::JourneyState journey = roam::JourneySave::decodeText(fixture("journey-full.json"));
    journey.version = roam::JourneyState::currentVersion;
    const roam::Letter letter = roam::decodeJsonText<roam::Letter>(fixture("letter-full.json"));
    const std::size_t letterBytes = roam::encodeJsonText(letter).size() + 1;
    for (std::size_t size = roam::JourneySave::encodeText(journey).size(); size < bytes;
         size += letterBytes) {
        journey.letters.push_back(letter);
        journey.letters.back().id = static_cast<std::int64_t>(journey.letters.size()) + 1000;
    }
    roam::PrivateStorage::createDirectory(folder);
    roam::SaveStore store(folder, storeOptions());
    store.load();
    store.save(journey);
    std::printf("journey file: %ju bytes\n",
                static_cast<std::uintmax_t>(fs::file_size(folder / "journey.json")));
    return 0;
}

// The journey's file decoded from the whole document's tree, as before its letters streamed: for comparison.
int readJourneyTree(const fs::path& folder) {
    const std::string bytes = roam::readRegularFile(folder / "journey.json", SIZE_MAX, "journey");
    const roam::JourneyState journey = roam::JourneySave::decode(roam::parseJson(bytes));
    std::printf("journey, from its tree: %zu letters\n", journey.letters.size());
    return 0;
}

int readJourneyText(const fs::path& folder) {
    const std::string bytes = roam::readRegularFile(folder / "journey.json", SIZE_MAX, "journey");
    const roam::JourneyState journey = roam::JourneySave::decodeText(bytes);
    std::printf("journey, from its text: %zu letters\n", journey.letters.size());
    return 0;
}

int readJourney(const fs::path& folder) {
    roam::SaveStore store(folder, storeOptions());
    store.load();
    const auto& journey = store.journey();
    std::printf("journey: state %d, %zu letters\n", static_cast<int>(journey.state()),
                journey.record() != nullptr ? journey.record()->letters.size() : 0);
    return 0;
}

// The model as the application's start builds it: the loaded letters settled once it is built and
// written on the save worker, then its event loop running for a while, with no window.
int startJourneyModel(const fs::path& folder, char* program) {
    int argc = 1;
    QCoreApplication application(argc, &program);
    roam::app::MemoryUserDefaults defaults;
    roam::app::AppModel model({.defaults = &defaults,
                               .directory = folder,
                               .runtimeEnabled = false,
                               .applicationContent = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content",
                               .writesStartInBackground = true,
                               .settlesLoadedLettersWhenAsked = true});
    model.settleLoadedLetters();
    QTimer::singleShot(12'000, &application, &QCoreApplication::quit);
    application.exec();
    model.finishSaves();
    std::printf("journey in the started model: %s, %zu letters\n", model.isLocked() ? "locked" : "open",
                model.state() ? model.state()->letters.size() : 0);
    return model.state() ? 0 : 1;
}

// The application's model over the folder, as the application's start builds it.
int readJourneyInModel(const fs::path& folder) {
    roam::app::MemoryUserDefaults defaults;
    const roam::app::AppModel model(
        {.defaults = &defaults,
         .directory = folder,
         .runtimeEnabled = false,
         .applicationContent = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content"});
    std::printf("journey in the model: %s, %zu letters\n", model.isLocked() ? "locked" : "open",
                model.state() ? model.state()->letters.size() : 0);
    return model.state() ? 0 : 1;
}

}  // namespace

// The brief run: small inputs written and read by the modes themselves.
int briefRun() {
    const fs::path folder = fs::temp_directory_path() / ("read-peak-memory-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path report = folder / "report.json";
    const fs::path journey = folder / "journey";
    int status = writeReport(2'000'000, report);
    if (status == 0)
        status = readReport(report);
    if (status == 0)
        status = writeJourney(2'000'000, journey);
    if (status == 0)
        status = readJourney(journey);
    if (status == 0)
        status = readJourneyInModel(journey);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("brief run over a 2 MB report and a 2 MB journey: peak %ld MB\n", usage.ru_maxrss / 1024);
    return status;
}

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode.empty() || mode.starts_with("--benchmark"))
        return briefRun();
    if (mode == "report-file" && argc == 4)
        return writeReport(megabytes(argv[2]), argv[3]);
    if (mode == "report" && argc == 3)
        return readReport(argv[2]);
    if (mode == "report-tree" && argc == 3)
        return readReportTree(argv[2]);
    if (mode == "journey-tree" && argc == 3)
        return readJourneyTree(argv[2]);
    if (mode == "journey-text" && argc == 3)
        return readJourneyText(argv[2]);
    if (mode == "journey-file" && argc == 4)
        return writeJourney(megabytes(argv[2]), argv[3]);
    if (mode == "journey" && argc == 3)
        return readJourney(argv[2]);
    if (mode == "journey-app" && argc == 3)
        return readJourneyInModel(argv[2]);
    if (mode == "journey-start" && argc == 3)
        return startJourneyModel(argv[2], argv[0]);
    std::fprintf(stderr,
                 "usage: %s report-file MB FILE | report[-tree] FILE | journey-file MB FOLDER | "
                 "journey[-tree|-text|-app|-start] FOLDER\n",
                 argv[0]);
    return 2;
}
