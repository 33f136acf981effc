#pragma once

#include "RoamCore/Engines/Save/SaveStore.hpp"

namespace roam::JourneySave {

// The journey save record as the save store plugs it in: "journey.json" read with every check of the
// record and written as one line of JSON, straight into the file.
JourneyCodec codec();

}  // namespace roam::JourneySave
