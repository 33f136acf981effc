#pragma once

// What the dashboard's tests share: an application that can also show widgets, a fixed calendar and a
// small synthetic history.

#include <gtest/gtest.h>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSyntheticData.hpp"

#include <QApplication>

namespace roam::app::dashboardtest {

// A widget application, made once; false when the process already runs one without widgets.
inline bool ensureWidgetApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "TallyRoamTests";
        static char* argv[] = {name, nullptr};
        static auto* application = new QApplication(argc, argv);  // lives until the process ends
        (void)application;
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

inline const Calendar& berlin() {
    static const Calendar calendar = Calendar::gregorian("Europe/Berlin");
    return calendar;
}

// Noon of a day in Berlin.
inline Instant noon(const char* dayKey) {
    return DayKey::date(dayKey, berlin())->advanced(12 * 3600);
}

// `count` synthetic days up to 2024-03-10.
inline DashboardSyntheticData history(std::int64_t count = 60) {
    return DashboardSyntheticData::make(count, noon("2024-03-10"), berlin());
}

}  // namespace roam::app::dashboardtest
