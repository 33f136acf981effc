#pragma once

// The note record lives with the rest of the usage-event records.
#include "RoamCore/Usage/UsageEvents.hpp"
