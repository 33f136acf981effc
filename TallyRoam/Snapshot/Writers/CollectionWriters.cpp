// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include <array>
#include <cstdio>
#include <set>

#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/ModelServices.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Snapshot/Fixtures/CollectionFixtures.hpp"
#include "TallyRoam/Snapshot/Fixtures/EncounterLetters.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/SnapshotOverrides.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/CaseModels.hpp"
#include "TallyRoam/Snapshot/Writers/CollectionWriters.hpp"
#include "TallyRoam/Views/Encounters/ConsentSheets.hpp"
#include "TallyRoam/Views/Letters/LetterView.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Moments/MomentShareCard.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"
#include "TallyRoam/Views/Settings/SettingsView.hpp"
#include "TallyRoam/Views/Share/ShareCardView.hpp"
#include "TallyRoam/Views/Share/ShareImageExport.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QVBoxLayout>

namespace roam::app::Snapshots {

namespace {

namespace fs = std::filesystem;

// The scheme comes from the definition that was found, not from the argument, so the pair agrees
// with itself.
AppTheme standardTheme(const ThemeCatalog& themes, ThemeScheme scheme) {
    const ThemeDefinition& standard = themes.standard(scheme);
    return {standard, standard.scheme};
}

// Adds no line end, so callers finish their text with one. The flush puts the line out at once,
// even where stderr is redirected to a buffered file.
void complain(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// A card exported as the share sheet exports it, twice its size, into "<name>.png"; throws what the
// export throws. A write the folder refuses (a full disk) counts as the run's failed write, as a view's
// does, and the run goes on with its next card.
void exportCard(QWidget* card, const ViewEnvironment& environment, const fs::path& folder,
                const std::string& name) {
    // Drawing stays outside the try, so its exceptions reach the caller, which reports them; only
    // a refused save is counted here. The settle options are read at each call and so follow what
    // was chosen for the run.
    const std::string png = ShareImageExport::png(card, environment, exportSettle());
    try {
        ShareImageExport::write(png, folder / (name + ".png"));
    } catch (const ShareImageExport::SaveError&) {
        countFailedWrite();
    }
}

// The default pet's name in `language`, or its id when it has no name there.
std::string defaultPetName(const CityCatalog& catalog, Language language) {
    // Without a default pet the result is an empty string. A default whose definition is missing,
    // or whose name is absent or empty in this language, falls back to the raw id, so a card still
    // has something to print.
    const std::optional<PetID> id = catalog.pets().defaultID();
    if (!id)
        return {};
    if (const PetDefinition* pet = catalog.pets().find(*id))
        if (const std::optional<std::string> name = LetterComposer::localized(pet->names, L10n(language));
            name && !name->empty())
            return *name;
    return id->rawValue;
}

// The main window on `tab` with the journey edited and brought up to today's usage, as the run's own
// main-window renders draw it.
void mainStep(Run& run, MainTab tab, const std::string& name, QSize size,
              const std::function<void(JourneyState&)>& update) {
    // The shared path of the main-window pictures below: the first callback prepares the journey,
    // the second navigates and renders while that journey is in place. Callers that also need a
    // pet's record wrap this call in withSnapshotCare.
    AppModel& model = run.model;
    withSnapshotState(
        model,
        [&](JourneyState& journey) {
            // An empty function is allowed and leaves the journey as it stands. The edit must come
            // before the sync: a fixture that replaces the whole journey would otherwise wipe out
            // what the sync had just applied.
            if (update)
                update(journey);
            syncWithToday(model, run.today, journey);
        },
        [&] {
            model.navigate(tab);
            // A new default selection for each picture, so a dashboard choice made for one render
            // cannot carry over into the next.
            auto* binding = new DashboardSelectionBinding(DashboardSelection{});
            auto* view = new MainWindowView(
                &model, {.quota = run.quota, .dashboard = run.dashboard, .dashboardSelection = binding});
            // The view needs the binding's pointer while it is constructed, so the parent can only
            // be set afterwards. From here the binding is freed together with the view, which
            // render disposes of.
            binding->setParent(view);
            render(view, size, name, run.folder, model);
        });
}

// Keeps a reference, not a copy: the fixture must outlive the returned function. The callers below
// pass a local that lasts through the whole mainStep call. The assignment replaces the entire
// journey, not selected fields.
std::function<void(JourneyState&)> replacing(const JourneyState& fixture) {
    return [&fixture](JourneyState& journey) { journey = fixture; };
}

// A view inside a 16-point margin; the root behind it paints the theme's background.
QWidget* framed(QWidget* view) {
    // Adding the view to the layout makes it a child of the frame, so whoever deletes the frame
    // deletes both. The trailing stretch takes up spare height and keeps the view at the top
    // instead of spreading it over the picture.
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(view);
    layout->addStretch(1);
    return frame;
}

// The image folder is passed only for letters whose picture lies outside the content, as with the
// encounter art fixture.
QWidget* postcard(const Letter& letter, const CityCatalog& catalog, const std::string& petName,
                  std::optional<fs::path> images = std::nullopt) {
    return framed(new LetterView(letter, catalog, petName, std::move(images)));
}

std::optional<SceneArt> sceneArt(const std::optional<EncounterArtFixture>& fixture) {
    if (!fixture)
        return std::nullopt;
    return SceneArt{.directory = fixture->directory, .reference = fixture->reference};
}

// Draws the encounter and courier pictures of one language and scheme. Fixtures are built from the
// run's model, but views are shown through a model made for this case alone, which goes away at
// the end together with the tabs chosen on it.
void encounterCase(Run& run, const LanguageCase& which) {
    AppModel& main = run.model;
    // Dereferenced without a check: the caller must have made sure that the catalog exists, as
    // writeEncounters does.
    const CityCatalog& catalog = *main.catalog();
    const Instant now = main.now();
    const std::string petName = main.petName();
    // This clock asks the run's model at each reading, while the fixtures below share the single
    // instant taken above. The reference is good because the run's model outlives this local one.
    CaseModel shown(main, which.language, which.scheme, [&main] { return main.now(); });
    AppModel& model = *shown;
    const auto named = [&](const std::string& stem) { return stem + which.suffix; };
    // Goes through the case's model, so language and theme are those of the case and not of the
    // run. A stem ends in a hyphen and the suffix completes it: "courier-postcard-set-" becomes
    // "courier-postcard-set-en-dark".
    const auto show = [&](QWidget* view, QSize size, const std::string& stem) {
        render(view, size, named(stem), run.folder, model);
    };

    // The availability override encloses the journey override, so both hold while the settings
    // page is built and drawn.
    withSnapshotEncountersAvailable(model, [&] {
        const Calendar calendar = Calendar::current();
        withSnapshotState(
            model,
            [&](JourneyState& journey) {
                // The journey starts yesterday and opens today: at noon on 2 March the keys are
                // those of 1 March and 2 March. Both are made with the same calendar, and if the
                // day before cannot be worked out, the start falls back to today.
                journey.startDate = DayKey::string(calendar.addingDays(-1, now).value_or(now), calendar);
                journey.openDate = DayKey::string(now, calendar);
            },
            [&] {
                // The process's encounter controls answer for the main model's hub; this page asks its own.
                SettingsRuntime runtime = run.settings ? *run.settings : SettingsRuntime{};
                // Cleared on a local copy, so the runtime the run carries keeps its own function
                // for the surfaces drawn later.
                runtime.encounters.available = {};
                show(framed(new SettingsView(model, runtime)), {760, 2300}, "settings-encounters-");
            });
    });
    // Drawn after the overrides have ended, since the sheet is given only its strings and two
    // callbacks that do nothing.
    show(new EncounterConsentView(
             L10n(which.language), [] {}, [] {}),
         {480, 520}, "encounter-consent-");

    struct Meeting {
        const char* stem;
        const char* city;
        bool unknown;
    };
    // The first two meetings share a city and differ only in the flag, so their pictures can be
    // compared directly; the third changes the city instead.
    for (const Meeting& meeting : {Meeting{"encounter-postcard-known-", "quanzhou", false},
                                   Meeting{"encounter-postcard-unknown-", "quanzhou", true},
                                   Meeting{"encounter-postcard-prague-", "prague", false}}) {
        // A letter that cannot be built costs only its own picture: the line on stderr names the
        // file and what was lacking, and the loop goes on with the next meeting.
        const BuiltLetter built = encounterExample(catalog, now, meeting.unknown, meeting.city);
        if (!built.letter) {
            complain("Encounter snapshot " + named(meeting.stem) + " skipped: the content lacks " +
                     built.missing + "\n");
            continue;
        }
        show(postcard(*built.letter, catalog, petName), {580, 560}, meeting.stem);
    }
    // Without the art fixture this picture is left out with no message. Inside the check sceneArt
    // cannot come back empty, which is what makes its dereference valid. The same directory goes
    // to the letter view, so that it can find the image the letter refers to.
    if (run.encounterArt) {
        const BuiltLetter built = encounterArtLetter(catalog, now, *sceneArt(run.encounterArt));
        if (built.letter)
            show(postcard(*built.letter, catalog, petName, run.encounterArt->directory), {580, 560},
                 "encounter-postcard-v2-");
        else
            complain("Encounter snapshot " + named("encounter-postcard-v2-") +
                     " skipped: the content lacks " + built.missing + "\n");
    }

    // Both letters are needed, as they are read by index and shown together on the collection
    // page. With fewer than two, the return drops the three courier pictures of this case; other
    // cases still run.
    const BuiltLetters couriers = courierExamples(catalog, now);
    if (couriers.letters.size() < 2) {
        complain("Courier snapshots " + which.suffix + " skipped: the content lacks " + couriers.missing +
                 "\n");
        return;
    }
    show(postcard(couriers.letters[0], catalog, petName), {580, 640}, "courier-postcard-common-");
    show(postcard(couriers.letters[1], catalog, petName), {580, 680}, "courier-postcard-set-");
    withSnapshotState(
        model,
        [&](JourneyState& journey) {
            // Appended to the letters the home fixture already has, so the couriers page is drawn
            // from a mixed mailbox.
            journey.letters.insert(journey.letters.end(), couriers.letters.begin(), couriers.letters.end());
        },
        [&] {
            model.setCollectionTab(CollectionTab::couriers);
            model.navigate(MainTab::collection);
            show(new MainWindowView(&model), {760, 1500}, "collection-couriers-");
        });
}

}  // namespace

// Draws each share card in every language and both schemes, whatever the run was started with.
// That is why the environments are put together here and not taken from the model.
void writeShareCards(Run& run) {
    const std::optional<CityCatalog>& catalog = run.model.catalog();
    const std::optional<ThemeCatalog>& themes = run.model.themes();
    if (!catalog || !themes)
        return;
    // Stays a null image when the catalog names no default pet; the cards are still made with it.
    // One picture serves all languages and schemes.
    QImage pet;
    if (const std::optional<PetID> species = catalog->pets().defaultID())
        pet = Sprites::image({.pet = *species,
                              .form = PetForm::teen,
                              .identity = TravellerIdentity::gourmet,
                              .frame = PetFrame::rest},
                             catalog->pets());
    // The contents depend on the language but not on the scheme, so they are composed once and
    // drawn twice. A kind "x" gives files such as "share-x-en-dark.png" and
    // "share-x-en-light.png".
    for (Language language : allLanguages) {
        const std::vector<std::pair<std::string, ShareCardContent>> cards =
            shareCards(*catalog, run.model.now(), run.model.petName(), language, sceneArt(run.encounterArt));
        for (ThemeScheme scheme : {ThemeScheme::dark, ThemeScheme::light}) {
            const ViewEnvironment environment{
                .theme = standardTheme(*themes, scheme), .language = language, .pets = catalog->pets()};
            // The try encloses the whole loop: an exception from one card also drops the cards
            // after it in this language and scheme, and the next scheme starts afresh. A refused
            // save does not get here, as exportCard counts it and returns.
            try {
                for (const auto& [kind, content] : cards)
                    exportCard(
                        new ShareCardView(content, pet, *catalog), environment, run.folder,
                        "share-" + kind + "-" + std::string(rawValue(language)) + "-" + schemeName(scheme));
            } catch (const std::exception& error) {
                complain(std::string("Share snapshot failed: ") + error.what() + "\n");
            }
        }
    }
}

// Two cards, one on the road and one in a city, in the run's own language and theme only. Their
// file names carry no language or scheme, so a second run into the same folder with other settings
// writes to the same names.
void writeMomentShareCards(Run& run) {
    const std::optional<CityCatalog>& catalog = run.model.catalog();
    if (!catalog)
        return;
    const Language language = run.model.language();
    // The cards print the default pet's name, while the fixtures below are built with the name the
    // model holds.
    const std::string petName = defaultPetName(*catalog, language);
    const Instant now = run.model.now();
    FixturePair road = homePhaseExample(JourneyState::Phase::outbound, *catalog, now, run.model.petName());
    // Puts the traveller near the end of the leg: a cost of 2000 gives a fuel of 1900. The
    // multiplication has to come first, since 95 / 100 on its own is an integer division that
    // yields 0.
    road.journey.legFuel = road.journey.legCost * 95 / 100;
    const FixturePair city =
        homePhaseExample(JourneyState::Phase::staying, *catalog, now, run.model.petName());
    struct Moment {
        const char* name;
        // Refers to the journeys of the two pairs above, which must stay alive until the loop is
        // done.
        const JourneyState& journey;
        TravellerIdentity identity;
        bool nightcap;
    };
    for (const Moment& moment :
         {Moment{"share-moment-road", road.journey, TravellerIdentity::pathfinder, false},
          Moment{"share-moment-city", city.journey, TravellerIdentity::gourmet, true}}) {
        // One try for each card, so a failure on the road card still leaves the city card to be
        // written.
        try {
            const MomentShareCardContent content = MomentShareCardContent::make({.journey = moment.journey,
                                                                                 .catalog = *catalog,
                                                                                 .petName = petName,
                                                                                 .form = PetForm::teen,
                                                                                 .identity = moment.identity,
                                                                                 .nightcap = moment.nightcap,
                                                                                 .wearing = {},
                                                                                 .now = now,
                                                                                 .theme = run.model.theme(),
                                                                                 .l10n = L10n(language)});
            exportCard(new MomentShareCardView(content), run.model.viewEnvironment(), run.folder,
                       moment.name);
        } catch (const std::exception& error) {
            complain(std::string("Moment snapshot ") + moment.name + " failed: " + error.what() + "\n");
        }
    }
}

// One card for each region's border, with the same pet name, form and identity throughout, so that
// the city, the scheme and the clothing are what differ between the pictures.
void writeMomentPostcardBorders(Run& run) {
    const std::optional<CityCatalog>& catalog = run.model.catalog();
    const std::optional<ThemeCatalog>& themes = run.model.themes();
    if (!catalog || !themes)
        return;
    const Language language = run.model.language();
    const std::string petName = defaultPetName(*catalog, language);
    const Instant now = run.model.now();
    // A single journey serves all the borders; the loop changes nothing but its city, so anything
    // set here shows on every card.
    JourneyState journey = freshJourney(*catalog, now);
    journey.phase = JourneyState::Phase::staying;
    struct Border {
        // Goes into the file name alone. The card is told the city, so a row whose region and city
        // do not belong together would still be drawn, under a misleading name.
        const char* region;
        const char* city;
        ThemeScheme scheme;
        std::map<WardrobeSlot, std::string> wearing;
    };
    // The array's size is part of its type: a new row needs the count raised as well. The dark row
    // is also the one drawn with the nightcap, because the loop derives that flag from the scheme.
    const std::array<Border, 7> borders{{
        {"asia", "jingdezhen", ThemeScheme::light, {{WardrobeSlot::head, "bamboo-hat"}}},
        {"europe", "prague", ThemeScheme::light, {}},
        {"north-america", "vancouver", ThemeScheme::dark, {{WardrobeSlot::neck, "bandana"}}},
        {"south-america", "cusco", ThemeScheme::light, {}},
        {"africa", "windhoek", ThemeScheme::light, {}},
        {"oceania", "suva", ThemeScheme::light, {}},
        {"default", "", ThemeScheme::light, {}},
    }};
    for (const Border& border : borders) {
        const std::string name = std::string("share-moment-") + border.region;
        journey.currentCityId = border.city;
        // The same theme goes into the card's content and into the environment it is drawn in.
        // Taking either one from the run's model would mix two themes in the dark picture, or in
        // all the light ones of a dark run.
        const AppTheme theme = standardTheme(*themes, border.scheme);
        try {
            const MomentShareCardContent content =
                MomentShareCardContent::make({.journey = journey,
                                              .catalog = *catalog,
                                              .petName = petName,
                                              .form = PetForm::teen,
                                              .identity = TravellerIdentity::pathfinder,
                                              .nightcap = border.scheme == ThemeScheme::dark,
                                              .wearing = border.wearing,
                                              .now = now,
                                              .theme = theme,
                                              .l10n = L10n(language)});
            const ViewEnvironment environment{.theme = theme, .language = language, .pets = catalog->pets()};
            exportCard(new MomentShareCardView(content), environment, run.folder, name);
        } catch (const std::exception& error) {
            complain("Moment snapshot " + name + " failed: " + error.what() + "\n");
        }
    }
}

// Checks the catalog once for all the cases, which dereference it freely. Each case makes its own
// model, so nothing set for one language or scheme is seen by the next.
void writeEncounters(Run& run) {
    if (!run.model.catalog())
        return;
    for (const LanguageCase& each : languageCases())
        encounterCase(run, each);
}

void writeMemories(Run& run) {
    const std::optional<CityCatalog>& catalog = run.model.catalog();
    if (!catalog)
        return;
    const FixturePair memory = memoryExamples(*catalog, run.model.now(), run.model.petName());
    // Set on the run's model outside any override, so it is still set when this writer returns.
    // The other collection writers choose their own tab before drawing and do not rely on what was
    // left here.
    run.model.setCollectionTab(CollectionTab::memories);
    // The care override is the outer one and mainStep adds the journey inside it, so the window
    // sees both halves of the same fixture.
    withSnapshotCare(
        run.model, [&](CareState& care) { care = memory.care; },
        [&] {
            mainStep(run, MainTab::collection, "collection-memories", {760, 1040}, replacing(memory.journey));
        });
    withSnapshotCare(
        run.model,
        [&](CareState& care) {
            // The full record is assigned first and then emptied, so the page differs from the one
            // above only in its missing memories and special days; the journey is the same.
            care = memory.care;
            care.memories.clear();
            care.specialDays.clear();
        },
        [&] {
            mainStep(run, MainTab::collection, "collection-memories-empty", {760, 620},
                     replacing(memory.journey));
        });
}

void writeCollection(Run& run) {
    const std::optional<CityCatalog>& catalog = run.model.catalog();
    if (!catalog)
        return;
    AppModel& model = run.model;
    const FixturePair collection = collectionExamples(*catalog, model.now(), model.petName());
    // One care override spans all the pictures of this writer, while mainStep puts the journey in
    // place anew for each, so no edit made for one page reaches the next.
    withSnapshotCare(
        model, [&](CareState& care) { care = collection.care; },
        [&] {
            for (const auto& [page, name] : {std::pair{CollectionTab::bag, "collection-bag"},
                                             std::pair{CollectionTab::souvenirs, "collection-souvenirs"},
                                             std::pair{CollectionTab::menus, "collection-menus"}}) {
                model.setCollectionTab(page);
                mainStep(run, MainTab::collection, name, {760, 620}, replacing(collection.journey));
            }
            // Resets whatever filter was chosen earlier, so the letters picked below are looked up
            // in the unfiltered mail.
            model.setMailFilter(MailFilter::all);
            // The numbers are letter ids within the collection fixture. If its letters are
            // renumbered, these must follow, or the file names no longer match what is shown.
            for (const auto& [letter, name] :
                 {std::pair{3, "mail-brought"}, std::pair{5, "mail-duplicate"}}) {
                model.setSelectedLetterID(letter);
                mainStep(run, MainTab::mail, name, {760, 780}, replacing(collection.journey));
            }
            // Skipped without a message when the content cannot supply the combination. The loop
            // above ended on letter 5, so letter 3 has to be selected again.
            if (const std::optional<JourneyState> combo = bagComboJourney(collection.journey, *catalog)) {
                model.setSelectedLetterID(3);
                mainStep(run, MainTab::mail, "mail-bag-combo", {760, 780}, replacing(*combo));
            }
        });
}

void writeBagGift(Run& run) {
    const std::optional<CityCatalog>& catalog = run.model.catalog();
    if (!catalog)
        return;
    AppModel& model = run.model;
    const FixturePair collection = collectionExamples(*catalog, model.now(), model.petName());
    const std::optional<JourneyState> gift = bagGiftJourney(collection.journey, *catalog, model.now());
    if (!gift)
        return;
    // Relies on the gift letter being the last one and on its gift being set, both of which
    // bagGiftJourney has to provide. The id is copied, as the care override below needs it by
    // itself.
    const std::string item = gift->letters.back().friendGift->giftId;
    model.setCollectionTab(CollectionTab::bag);
    withSnapshotCare(
        model,
        [&](CareState& care) {
            // The assignment must come before the two edits, which it would otherwise overwrite.
            // The gift becomes both today's item and the sole entry of the gift list, so the bag
            // agrees with the letter in the journey.
            care = collection.care;
            care.bag.todayItem = item;
            care.bag.gifts = std::vector<std::string>{item};
        },
        [&] {
            mainStep(run, MainTab::collection, "collection-bag-gift", {760, 620}, replacing(*gift));
        });
}

}  // namespace roam::app::Snapshots
