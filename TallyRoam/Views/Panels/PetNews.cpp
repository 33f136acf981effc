/*
 * Listens to the model's digest and to the bond flows, and passes on to the shared interaction
 * what the pet should react to. Construction takes the digest's present stamp and unread count as
 * already heard, so only later changes count. The bond side is a single callback slot, filled here
 * and emptied on destruction.
 */
#include "TallyRoam/Views/Panels/PetNews.hpp"

#include <utility>

#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"

namespace roam::app {

bool wearsNightcap(const AppModel& model) {
    return model.state() && nightcapNote(*model.state(), model.now(), Calendar::current()).has_value();
}

PetNews::PetNews(AppModel& model, FloatingInteraction& interaction, Sources sources, QObject* parent)
    : QObject(parent),
      model_(model),
      interaction_(interaction),
      sources_(std::move(sources)),
      seen_(model.digest().stamp),
      unread_(model.digest().unreadCount) {
    connect(&model_, &AppModel::digestChanged, this, &PetNews::followDigest);
    if (sources_.bond != nullptr)
        sources_.bond->onIncrease = [this](const BondIncrease& increase) {
            // Asked at each increase, not once at construction, so a change of setting or surface
            // counts from the next bond point.
            const bool mayMove =
                sources_.mayMove ? sources_.mayMove() : !DisplaySleepMonitor::shared().reducesMotion();
            if (mayMove && !wearsNightcap(model_))
                interaction_.bonded(increase.filledToday);
        };
}

PetNews::~PetNews() {
    // The callback holds `this` and must not outlive it; the digest connection ends with the
    // QObject by itself.
    if (sources_.bond != nullptr)
        sources_.bond->onIncrease = nullptr;
}

void PetNews::followDigest() {
    const JourneyDigest& digest = model_.digest();
    // The exchange stores the new stamp while the old one is compared, so the stamp moves on even
    // when the unread part did not change.
    const bool moved = (digest.changedSince(std::exchange(seen_, digest.stamp)) & JourneyDigest::unread) != 0;
    if (!moved || digest.unreadCount == unread_)
        return;
    // Stored first: the pet's cheer comes back to the surfaces through the interaction's change, and what
    // they read then must be the count already told.
    const std::int64_t before = std::exchange(unread_, digest.unreadCount);
    interaction_.unreadChanged(before, unread_);
}

}  // namespace roam::app
