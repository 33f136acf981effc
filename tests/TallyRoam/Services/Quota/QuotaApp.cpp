#include "tests/TallyRoam/Services/Quota/QuotaApp.hpp"

#include <gtest/gtest.h>

#include "TallyRoam/Scanning/UsageSource.hpp"
#include "TallyRoam/Services/Quota/LocalCredentials.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Snapshot/SnapshotModelSupport.hpp"

namespace roam::app::testsupport {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

QuotaApp::QuotaApp(const QuotaAppOptions& options) {
    ensureApplication();
    const fs::path home = options.folder / "home";
    const fs::path data = options.folder / "data";
    if (!fs::exists(home))
        writeLogins(home);
    fs::remove_all(data);
    using Model = QuotaAppOptions::Model;
    if (options.model == Model::ready || options.model == Model::snapshot)
        writeSaves(data, journeyFrom("kyoto"), petRecord("pigeon"));
    if (options.model == Model::locked) {
        writeSaves(data, std::nullopt, petRecord("pigeon"));
        writeBytes(data / "journey.json", "{\"version\": 9, \"seed\": ");
    }
    defaults = std::make_unique<FileUserDefaults>(options.folder / "config/defaults.json");
    model = std::make_unique<AppModel>(
        snapshotModelOptionsIf(options.model == Model::snapshot, {.languageOverride = options.language,
                                                                  .systemScheme = options.scheme,
                                                                  .defaults = defaults.get(),
                                                                  .directory = data,
                                                                  .now = fixedNow,
                                                                  .applicationContent = shippedContent()}));
    quota = std::make_unique<QuotaLink>(
        *model,
        QuotaRuntime::Options{
            .credentials = [login = LocalCredentials::forHome(home, "")](
                               QuotaSource source,
                               const Cancellation& cancellation) { return login.read(source, cancellation); },
            .transport = options.server->transport(),
            .otherReader =
                [](const Cancellation& cancellation) {
                    UsageReadOptions usage;
                    usage.cancellation = cancellation;
                    return UsageSource::fetchQuotas(usage);
                },
            .now = options.clock.clock(),
            .schedule = options.schedule.schedule(),
        });
}

void QuotaApp::link(QuotaSource source) const {
    bool done = false;
    quota->linkQuota(source, [&] { done = true; });
    EXPECT_TRUE(waitUntil([&] { return done; }, 60s));
}

void QuotaApp::load(bool force) const {
    bool done = false;
    quota->loadQuotas(force, [&] { done = true; });
    EXPECT_TRUE(waitUntil([&] { return done; }, 60s));
}

}  // namespace roam::app::testsupport
