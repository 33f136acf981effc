// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Snapshot/SurfaceWriters.hpp"
#include "TallyRoam/Snapshot/Writers/CollectionWriters.hpp"
#include "TallyRoam/Snapshot/Writers/MailWriters.hpp"
#include "TallyRoam/Snapshot/Writers/PetWriters.hpp"
#include "TallyRoam/Snapshot/Writers/RoomWriters.hpp"
#include "TallyRoam/Snapshot/Writers/SettingsWriters.hpp"
#include "TallyRoam/Snapshot/Writers/TripWriters.hpp"
#include "TallyRoam/Snapshot/Writers/WorldWriters.hpp"

namespace roam::app::Snapshots {

// Gives fixed measures rather than reading a screen, so two calls compare equal field by field: a
// notch 180 wide and 37 high under a menu bar of the same 37, with a chip on the left alone. The
// initialisers name their fields, and C++ requires them to keep the order in which NotchMetrics
// declares them.
NotchMetrics standardNotchMetrics() {
    return {.notchSize = {180, 37},
            .menuBarHeight = 37,
            .leftChipWidth = 82,
            .rightChipWidth = 0,
            .notchCenterOffsetX = 0,
            .expandedHeight = 163};
}

// Only looks the writer up: nothing is written until the caller invokes the result with its Run.
// Surface::festival, for example, gives writeFestival, which takes a Run& and returns nothing.
SurfaceWriter writerFor(Surface surface) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a Surface added without a case here. A new surface needs its case and, if its writer is
    // declared in another header, that include above.
    switch (surface) {
        case Surface::tripSurfaces: return writeTripSurfaces;
        case Surface::travelerFootprints: return writeTravelerFootprints;
        case Surface::petForms: return writePetForms;
        case Surface::wardrobe: return writeWardrobe;
        case Surface::roadClueNotch: return writeRoadClueNotch;
        case Surface::notchCollapsed: return writeNotchCollapsed;
        case Surface::nearArrival: return writeNearArrival;
        case Surface::longDestination: return writeLongDestination;
        case Surface::notchExpanded: return writeNotchExpanded;
        case Surface::riding: return writeRiding;
        case Surface::fullHearts: return writeFullHearts;
        case Surface::revisits: return writeRevisits;
        case Surface::friends: return writeFriends;
        case Surface::mailRoute: return writeMailRoute;
        case Surface::festival: return writeFestival;
        case Surface::companionVoices: return writeCompanionVoices;
        case Surface::homePhases: return writeHomePhases;
        case Surface::postOfficeStages: return writePostOfficeStages;
        case Surface::windowWeather: return writeWindowWeather;
        case Surface::windowSunset: return writeWindowSunset;
        case Surface::nightcap: return writeNightcap;
        case Surface::rituals: return writeRituals;
        case Surface::shareCards: return writeShareCards;
        case Surface::momentShareCards: return writeMomentShareCards;
        case Surface::momentPostcardBorders: return writeMomentPostcardBorders;
        case Surface::encounters: return writeEncounters;
        case Surface::memories: return writeMemories;
        case Surface::collection: return writeCollection;
        case Surface::bagGift: return writeBagGift;
        case Surface::strayLetters: return writeStrayLetters;
        case Surface::transitAndPenPals: return writeTransitAndPenPals;
        case Surface::companionMail: return writeCompanionMail;
        case Surface::weeklyMail: return writeWeeklyMail;
        case Surface::usageEvents: return writeUsageEvents;
        case Surface::updates: return writeUpdates;
        case Surface::homePicker: return writeHomePicker;
        case Surface::notificationsDenied: return writeNotificationsDenied;
        case Surface::quotaAccounts: return writeQuotaAccounts;
        case Surface::localMetrics: return writeLocalMetrics;
    }
    // Reached when no case matches, such as an integer cast to Surface outside the listed values.
    // The result is then a value-initialised SurfaceWriter that names none of the writers.
    return {};
}

}  // namespace roam::app::Snapshots
