// card-gallery OUTPUT_DIRECTORY
//
// Renders the floating card in every phase of the journey (home, pending, outbound, staying, returning),
// with its status row and with its detail shown, at the standard and the 1.5x scale, in both languages
// and both schemes: "card-<phase>[-detail]-<scale>-<language>-<scheme>.png". The journeys are the
// snapshot run's phase fixtures; the card is drawn grown to hold its status whole, as on screen.
// Exit status: 0 written, 2 for a wrong command line.

#include <cstdio>
#include <filesystem>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/FloatingLayout.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "tools/support/SourceDir.hpp"

#include <QApplication>

namespace {

namespace fs = std::filesystem;
using namespace roam;
using namespace roam::app;
using Phase = JourneyState::Phase;

// Starts from the source directory macro, so the content is found whatever the working directory
// is.
fs::path content() {
    return fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
}

}  // namespace

// Five nested choices give 2 languages x 2 schemes x 5 phases x 2 scales x 2 detail states = 80
// images. Language and scheme are fixed when a model is built, so each pair gets its own; phase
// and scale are changed on that live model.
int main(int argc, char** argv) {
    // Comes before the argument count is checked because Qt takes its own options out of argc and
    // argv, and before any font or widget work, which needs the application object.
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: card-gallery OUTPUT_DIRECTORY\n");
        return 2;
    }
    const fs::path folder = argv[1];
    Theme::registerFonts();
    const CityCatalog catalog = CityCatalog::load(content());
    const ThemeCatalog themes = ThemeCatalog::load(content() / "themes");
    // Read once and used both for the fixtures and as the model's clock, so the times in a journey
    // and the time it is viewed at agree across the whole run.
    const Instant now = Instant::now();
    fs::create_directories(folder);
    for (Language language : {Language::en, Language::zhHans})
        for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
            // The model is given this object's address, so it is declared first and destroyed
            // last. A new one for each pair keeps stored settings from passing to the next.
            MemoryUserDefaults defaults;
            AppModel model(
                snapshotModelOptions({.languageOverride = language,
                                      .appearanceOverride = scheme,
                                      .defaults = &defaults,
                                      .directory = fs::temp_directory_path() / "card-gallery",  // never read
                                      .catalog = catalog,
                                      .themes = themes,
                                      .now = [now] { return now; },
                                      .runtimeEnabled = false}));
            for (Phase phase :
                 {Phase::home, Phase::pending, Phase::outbound, Phase::staying, Phase::returning}) {
                // The fixture takes the pet's name from the model, so the model has to exist
                // first. Journey and care come from one fixture and are both set before any card
                // of the phase is drawn.
                const Snapshots::FixturePair fixture =
                    Snapshots::journeyPhaseExample(phase, catalog, now, model.petName());
                model.setState(fixture.journey);
                model.setCare(fixture.care);
                for (const auto& [scale, scaleName] :
                     {std::pair{FloatingScale::standard, "1x"}, std::pair{FloatingScale::medium, "1.5x"}}) {
                    // The same scale goes to the model here and to normalSize below; the two must
                    // match for the image size to suit the card drawn.
                    model.setFloatingScale(scale);
                    for (const bool detail : {false, true}) {
                        // Speech and interaction are made anew for each image, so showing the
                        // detail does not carry over. The view receives the address of speech,
                        // which must stay alive until render returns.
                        FloatingSpeech speech(model, {});
                        FloatingInteraction interaction;
                        interaction.showDisplay(detail, false);
                        // Each loop variable is part of the name, which keeps images from
                        // overwriting one another. With raw values "home" and "en", the dark 1.5x
                        // card is "card-home-1.5x-en-dark", or "card-home-detail-1.5x-en-dark"
                        // with its detail.
                        const std::string name = "card-" + std::string(rawValue(phase)) +
                                                 (detail ? "-detail-" : "-") + scaleName + "-" +
                                                 std::string(rawValue(language)) + "-" +
                                                 (scheme == ThemeScheme::dark ? "dark" : "light");
                        Snapshots::render(new FloatingView(model, interaction, {.speech = &speech}),
                                          FloatingLayout::normalSize(petForm(model), scale).toSize(), name,
                                          folder, model);
                    }
                }
            }
        }
    return 0;
}
