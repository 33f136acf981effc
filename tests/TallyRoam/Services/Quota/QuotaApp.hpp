#pragma once

// One launch of the application as far as plan quotas go: a real model over a real data folder with its
// settings in a real defaults file, and the quota link over it, reaching the loopback providers with the
// logins of a test home and the usage-tool double (TALLY_ROAM_RAZIZUZI), on the test's clock and timers.

#include <filesystem>
#include <memory>
#include <optional>

#include "RoamCore/Support/Language.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Services/Quota/QuotaLink.hpp"
#include "tests/TallyRoam/Services/Quota/ProviderServer.hpp"
#include "tests/TallyRoam/Services/Quota/QuotaTestSupport.hpp"

namespace roam::app::testsupport {

struct QuotaAppOptions {
    enum class Model { ready, locked, firstRun, snapshot };

    std::filesystem::path folder;  // holds "home", "data" and "config"
    const ProviderServer* server = nullptr;
    TestClock clock;
    TestSchedule schedule;
    Model model = Model::ready;
    std::optional<Language> language = std::nullopt;
    ThemeScheme scheme = ThemeScheme::light;
};

struct QuotaApp {
    explicit QuotaApp(const QuotaAppOptions& options);

    std::unique_ptr<FileUserDefaults> defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<QuotaLink> quota;

    QuotaRuntime& runtime() const { return quota->quotaRuntime(); }
    // Links the source and waits (bounded) for the read to end.
    void link(QuotaSource source) const;
    void load(bool force) const;
};

}  // namespace roam::app::testsupport
