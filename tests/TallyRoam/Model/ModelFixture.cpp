/*
 * Gives the model's tests shipped content, fixed records, save files made by a real store, folders
 * that refuse writes and ways to wait for the save worker. Save files are written before the model
 * under test is made, so that it finds them as it loads. After a step that saves, a test calls
 * settleSaves or deliverSaves before it looks at the model, because the replies arrive as posted
 * events.
 */
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "tools/support/SourceDir.hpp"

#include <QCoreApplication>

namespace roam::app::testsupport {

std::filesystem::path shippedContent() {
    return std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
}

const CityCatalog& shippedCatalog() {
    // Loaded at the first call and then shared by the whole test process, so the reference stays
    // valid and tests must not depend on changing it.
    static const CityCatalog catalog = CityCatalog::load(shippedContent());
    return catalog;
}

const ThemeCatalog& shippedThemes() {
    static const ThemeCatalog themes = ThemeCatalog::load(shippedContent() / "themes");
    return themes;
}

Instant fixedNow() {
    return Instant::fromUnix(1773482400);  // 2026-03-14 10:00 UTC
}

JourneyState journeyFrom(const std::string& city) {
    return JourneyState::newJourney(7, city, std::nullopt, "2026-03-01", fixedNow(), std::nullopt, std::nullopt,
                                    shippedCatalog());
}

CareState petRecord(const std::string& species) {
    return CareState("Mochi", PetID{species}, "2026-03-01", Calendar::current());
}

// These have to stay in step with the options the model uses, or the files written here would not
// be what an earlier run leaves behind.
SaveStore::Options saveStoreOptions() {
    const CityCatalog& catalog = shippedCatalog();
    return {.now = [] { return fixedNow(); },
            .pets = SavePetRules::from(catalog.pets()),
            .items = catalog.items(),
            .journeyMigrations = JourneyMigrations::saveMigrations(catalog),
            .careMigrations = SaveMigrations(1),
            .journeyCodec = JourneySave::codec()};
}

void writeSaves(const std::filesystem::path& folder, const std::optional<JourneyState>& journey,
                const std::optional<CareState>& care) {
    SaveStore store(folder, saveStoreOptions());
    store.load();
    if (journey)
        store.save(*journey);
    if (care)
        store.save(*care);
    // The store writes a first pet record for a journey alone at its next load; an earlier run that
    // wrote only a journey left none, so take it away again.
    if (journey && !care)
        std::filesystem::remove(folder / "care.json");
}

// Throws for a file that cannot be opened, so a missing file is not mistaken for an empty one.
std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, flushed and closed at the end of this statement, so the bytes can
    // be read back right after.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Only the permission bits, without the file type. A path that cannot be examined gives 0.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

HostileFolder::HostileFolder(const std::filesystem::path& at) : at_(at) {
    std::filesystem::create_directories(at_);
    // Mounting needs privileges; a refusal is no error here and only selects the fallback to mode
    // bits.
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=512k,mode=0700") == 0;
}

HostileFolder::~HostileFolder() {
    if (mounted_)
        ::umount2(at_.c_str(), MNT_DETACH);
    else
        std::filesystem::permissions(at_, std::filesystem::perms::owner_all);
}

// A test asks this before it expects a save to fail: without a mount, root would write past the
// mode bits.
bool HostileFolder::canFail() const {
    return mounted_ || ::geteuid() != 0;
}

// The fallback keeps the execute bit, so files in the folder can still be reached while none can
// be created or removed.
void HostileFolder::makeReadOnly() {
    if (mounted_)
        ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=512k,mode=0700");
    else
        std::filesystem::permissions(at_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
}

void HostileFolder::makeWritable() {
    if (mounted_)
        ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT, "size=512k,mode=0700");
    else
        std::filesystem::permissions(at_, std::filesystem::perms::owner_all);
}

bool HostileFolder::fill() {
    // Without a mount the loops below would fill the machine's own disk.
    if (!mounted_)
        return false;
    std::ofstream filler(at_ / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    // Whole blocks go first, at most 128 of them in 512 KiB, until a write fails.
    while (filler.write(block.data(), block.size()))
        ;
    filler.close();
    std::ofstream tail(at_ / "filler-tail", std::ios::binary);
    // Single bytes then use up what a block no longer fitted into. Each is flushed, since a
    // buffered byte would not show that the disk is full.
    while (tail.put('x') && tail.flush())
        ;
    return true;
}

// Removing a file that is not there does nothing, so this may be called without a fill() before
// it.
void HostileFolder::empty() {
    std::filesystem::remove(at_ / "filler");
    std::filesystem::remove(at_ / "filler-tail");
}

void deliverSaves(AppModel& model) {
    // The saves have to finish first, as their replies are posted only then.
    model.finishSaves();
    // The save worker replies through events posted to the model.
    QCoreApplication::sendPostedEvents(&model, QEvent::MetaCall);
}

void settleSaves(AppModel& model) {
    // Quiet twice in a row: a reply handled in one round may have asked for a write that finished at once.
    for (int quiet = 0; quiet < 2;) {
        // Unlike deliverSaves, each round handles all waiting events. A busy round sets the count
        // back to 0, so busy, idle, busy, idle, idle takes five rounds.
        model.finishSaves();
        QCoreApplication::processEvents();
        quiet = model.savesIdle() ? quiet + 1 : 0;
    }
}

}  // namespace roam::app::testsupport
