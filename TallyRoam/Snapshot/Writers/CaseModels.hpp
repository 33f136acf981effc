#pragma once

// The surfaces drawn in all four languages and schemes, whatever the command line chose: the four
// cases, and a snapshot model of its own for one of them.
//
//     for (const LanguageCase& each : languageCases()) {
//         CaseModel page(run.model, each.language, each.scheme, run.model.now());
//         render(new MainWindowView(&*page), size, "mail-festival-" + each.suffix, run.folder, *page);
//     }

#include <string>
#include <vector>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"

namespace roam::app::Snapshots {

// "light" or "dark".
std::string schemeName(ThemeScheme scheme);

struct LanguageCase {
    Language language;
    ThemeScheme scheme;
    std::string suffix;  // "zh-Hans-dark", …
};

// Chinese first, dark before light.
const std::vector<LanguageCase>& languageCases();

// A snapshot model over the run's content in one language and scheme, its clock standing at `now`. It
// starts where the run's model starts, from the home fixture, so the overrides have a journey and a
// pet's record to replace. Its settings live in memory, so nothing it changes reaches the run's own
// model or the user's; the run's model is only read.
class CaseModel {
  public:
    CaseModel(const AppModel& base, Language language, ThemeScheme scheme, Instant now);
    // Its clock is `clock`, for a case that follows the run's own clock as it moves.
    CaseModel(const AppModel& base, Language language, ThemeScheme scheme, AppModel::Clock clock);
    AppModel& operator*() { return model_; }
    AppModel* operator->() { return &model_; }

  private:
    MemoryUserDefaults defaults_;  // before the model, which reads it while it is made
    AppModel model_;
};

}  // namespace roam::app::Snapshots
