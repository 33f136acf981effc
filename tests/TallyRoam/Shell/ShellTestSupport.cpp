// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "tests/TallyRoam/Shell/ShellTestSupport.hpp"

namespace roam::app::testsupport {

namespace fs = std::filesystem;

// Lays out the folders a test shell runs in, fills them with saves and describes them to a child
// process. The base SetUp runs before writeJourney, which needs the data folder to exist.
void ShellFolders::SetUp() {
    ensureApplication();
    fs::create_directories(data);
    fs::create_directories(config);
    fs::create_directories(runtime);
    // Replaces the mode the umask left with 0700, as the XDG specification requires of a runtime
    // folder.
    fs::permissions(runtime, fs::perms::owner_all);
}

void ShellFolders::writeJourney(std::optional<JourneyState> journey) const {
    const JourneyState written = journey ? *journey : journeyFrom("shanghai");
    // The pet record is made from the journey's own pet, so both saves name the same one.
    writeSaves(data, written, petRecord(written.pet.rawValue));
}

QProcessEnvironment ShellFolders::environment() const {
    QProcessEnvironment result = QProcessEnvironment::systemEnvironment();
    result.insert("TALLY_ROAM_DATA_DIR", QString::fromStdString(data.string()));
    result.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    result.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    result.insert("QT_QPA_PLATFORM", "offscreen");
    // Replaces the inherited PATH, so a child looks up programs by name only in the system
    // folders, not the developer's own.
    result.insert("PATH", "/usr/bin:/bin");
    return result;
}

}  // namespace roam::app::testsupport
