#pragma once

// What the moment views' tests share: a real model over a real data folder holding a journey and a
// pet record, shown as the main window would (home tab, room page), and where the pictures to look at
// go (only when TALLYROAM_MOMENT_PNG names a folder).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Snapshot/SnapshotModelSupport.hpp"

namespace roam::app::testsupport {

struct MomentModel {
    MomentModel(std::optional<JourneyState> journey, std::optional<CareState> care, bool snapshot = false) {
        ensureApplication();
        writeSaves(data(), journey, care);
        model = std::make_unique<AppModel>(
            snapshotModelOptionsIf(snapshot, {.defaults = &defaults,
                                              .directory = data(),
                                              .now = fixedNow,
                                              .applicationContent = shippedContent()}));
        model->setNow(fixedNow());
        model->setMainWindowPresented(true);
        // Snapshot mode reads no saves: its records are handed in.
        if (snapshot) {
            model->setState(journey);
            model->setCare(care);
        }
    }
    std::filesystem::path data() const { return folder.path() / "data"; }

    ScopedEnvironment timeZone{"TZ", "UTC"};
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
};

// A pet record that has spent `days` days with the user.
inline CareState petWithDays(const std::string& species, int days) {
    CareState care = petRecord(species);
    for (int day = 0; day < days; ++day)
        care.companionDays.push_back("day-" + std::to_string(day));
    return care;
}

inline void keepPicture(const QImage& image, const std::string& name) {
    if (const char* folder = std::getenv("TALLYROAM_MOMENT_PNG"))
        std::ofstream(std::filesystem::path(folder) / (name + ".png"), std::ios::binary)
            << PngExport::encode(image);
}

}  // namespace roam::app::testsupport
