#pragma once

// Whether the main window offers the couriers collection: while encounters can run at all, and after
// that for as long as one of the journey's letters keeps a courier's photo, so a collection the user
// has started never disappears because the hub stopped offering encounters.

namespace roam::app {

class AppModel;

bool showsCouriers(const AppModel& model);

}  // namespace roam::app
