// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Model/ModelServices.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "TallyRoam/Snapshot/Writers/CaseModels.hpp"

namespace roam::app::Snapshots {

namespace {

// What a case model needs of the shell: the home fixture it starts from, as the run's own model does.
class CaseServices final : public ModelServices {
  public:
    std::optional<JourneyAndPet> homeExamples(const CityCatalog& catalog, Instant now,
                                              const std::string& petName) override {
        // The qualified name is needed: inside this member an unqualified homeExamples would find
        // the member itself and call it without end. The fixture pair is local, so both halves are
        // moved out of it.
        FixturePair home = Snapshots::homeExamples(catalog, now, petName);
        return JourneyAndPet{std::move(home.journey), std::move(home.care)};
    }
};

}  // namespace

std::string schemeName(ThemeScheme scheme) {
    return scheme == ThemeScheme::dark ? "dark" : "light";
}

const std::vector<LanguageCase>& languageCases() {
    // Built once on the first call and kept for the life of the process, so the returned reference
    // stays valid. The nested loops give zh-Hans-dark, zh-Hans-light, en-dark and en-light, in
    // that order.
    static const std::vector<LanguageCase> cases = [] {
        std::vector<LanguageCase> all;
        for (Language language : {Language::zhHans, Language::en})
            for (ThemeScheme scheme : {ThemeScheme::dark, ThemeScheme::light})
                all.push_back({language, scheme, std::string(rawValue(language)) + "-" + schemeName(scheme)});
        return all;
    }();
    return cases;
}

// The clock holds a copy of the instant, so each reading gives the same time however long a render
// takes.
CaseModel::CaseModel(const AppModel& base, Language language, ThemeScheme scheme, Instant now)
    : CaseModel(base, language, scheme, [now] { return now; }) {}

// The options carry the address of defaults_, which is why that member must stay declared ahead of
// model_: members are made in declaration order, whatever this list says. Content, themes and data
// directory are those of the base.
CaseModel::CaseModel(const AppModel& base, Language language, ThemeScheme scheme, AppModel::Clock clock)
    : model_(snapshotModelOptions({.languageOverride = language,
                                   .appearanceOverride = scheme,
                                   .defaults = &defaults_,
                                   .directory = base.dataDirectory(),
                                   .catalog = base.catalog(),
                                   .themes = base.themes(),
                                   .now = std::move(clock),
                                   .runtimeEnabled = false,
                                   .services = std::make_shared<CaseServices>()})) {}

}  // namespace roam::app::Snapshots
