#pragma once

// What the tests, the mail benchmarks and the letter-reading tool add to the mail simulation
// (RoamCore/Display/Simulation/MailSimulation.hpp) when they run it from the checkout: a scratch folder
// for its saves, the bundled content and letters worded by the shipped string tables.

#include <filesystem>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Display/Simulation/MailSimulation.hpp"
#include "RoamCore/Support/Language.hpp"

namespace roam::test {

// A private folder for a run's saves, removed with the value: in memory where the system offers it, so
// the daily saves of a long run cost no disk flushes.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The content bundled with the application, loaded once.
const CityCatalog& bundledCatalog();

// fixtures::composedText in one language through the shipped localisation tables.
std::string composedText(const Letter& letter, const fixtures::ComposedInput& input, Language language);

}  // namespace roam::test
