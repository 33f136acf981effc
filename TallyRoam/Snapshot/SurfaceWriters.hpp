#pragma once

// The surface writers the dispatcher calls by topic. Each takes the run (the snapshot model, the output
// folder and what the dispatcher found), writes its files through `Snapshots::render` and reports
// nothing. A topic whose writer is not written yet has none here, and the run goes on without its files;
// giving it one is one entry in `writerFor`.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "RoamCore/Records/Encounters/EncounterSceneSnapshot.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "TallyRoam/Views/Notch/NotchMetrics.hpp"

namespace roam::app {

class AppModel;
class DashboardStore;
class QuotaLink;
struct SettingsRuntime;

namespace Snapshots {

// The fixture image of the encounter scenes, copied into a private temporary folder for the run.
struct EncounterArtFixture {
    std::filesystem::path directory;
    EncounterSceneImage reference;
};

// The notch every notch render of a run is drawn with: a 180 × 37 notch under a 37-point menu bar, the
// journey chip 82 wide, no mail chip, centred, 163 tall when expanded.
NotchMetrics standardNotchMetrics();

struct Run {
    AppModel& model;
    std::filesystem::path folder;
    QuotaLink* quota = nullptr;
    DashboardStore* dashboard = nullptr;
    SettingsRuntime* settings = nullptr;              // none: the pages' own, with the desktop's defaults
    std::optional<EncounterArtFixture> encounterArt;  // none when it could not be made
    std::optional<DayUsage> today;                    // the day's usage, once the dispatcher found it
    NotchMetrics metrics = standardNotchMetrics();
};

using SurfaceWriter = std::function<void(Run&)>;

// In the order the run reaches them.
enum class Surface {
    updates,                // "update-badge", "settings-about-update", "update-badge-critical"
    homePhases,             // "home-phase-…"
    tripSurfaces,
    petForms,
    revisits,
    friends,
    mailRoute,
    postOfficeStages,       // "room-stages" and the stage surfaces
    windowWeather,          // "room-weather-light", "room-weather-dark" and the weather surfaces
    windowSunset,
    festival,
    strayLetters,
    transitAndPenPals,
    companionVoices,
    shareCards,
    momentShareCards,
    momentPostcardBorders,
    roadClueNotch,          // "notch-road-clue"
    travelerFootprints,     // "journey-traveler-footprints"
    companionMail,
    weeklyMail,
    usageEvents,            // "mail-first-roam", … with tea and without
    nightcap,               // "floating-nightcap", "home-nightcap", "notch-nightcap"
    memories,               // "collection-memories", "collection-memories-empty"
    collection,
    bagGift,                // "collection-bag-gift"
    rituals,                // "ritual", "ritual-multi"
    localMetrics,
    encounters,
    homePicker,             // "settings-home-picker"
    notificationsDenied,    // "settings-denied"
    quotaAccounts,          // "quota-linked", "accounts"
    notchCollapsed,         // "notch-collapsed"
    nearArrival,            // "notch-near-arrival"
    longDestination,        // "notch-long-destination", "notch-long-destination-expanded"
    notchExpanded,          // "notch-expanded"
    riding,                 // "notch-riding", "notch-riding-expanded", "road-strip-riding", "floating-riding"
    wardrobe,
    fullHearts,             // "floating-full-hearts"
};

// The application's own writer of a topic; none while it has none.
SurfaceWriter writerFor(Surface surface);

}  // namespace Snapshots

}  // namespace roam::app
