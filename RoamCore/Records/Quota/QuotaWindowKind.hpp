#pragma once

#include "RoamCore/Support/Json.hpp"

namespace roam {

// Which usage window of a plan a figure belongs to. Built from its raw text with
// enumFromText<QuotaWindowKind>, which accepts exactly the seven texts below (case-sensitive).
enum class QuotaWindowKind {
    session,       // the short window: five hours, or the Codex provider's unclassified primary window
    weekly,        // seven days
    daily,         // one day
    monthly,       // thirty days
    weeklySonnet,  // the Claude provider's separate seven days of its Sonnet models
    weeklyOpus,    // the Claude provider's separate seven days of its Opus models
    other,         // anything else (other tools' windows with an unknown label)
};

constexpr auto enumTexts(QuotaWindowKind) {
    return enumTextTable<QuotaWindowKind>("QuotaWindowKind", {{QuotaWindowKind::session, "session"},
                                                              {QuotaWindowKind::weekly, "weekly"},
                                                              {QuotaWindowKind::daily, "daily"},
                                                              {QuotaWindowKind::monthly, "monthly"},
                                                              {QuotaWindowKind::weeklySonnet, "weeklySonnet"},
                                                              {QuotaWindowKind::weeklyOpus, "weeklyOpus"},
                                                              {QuotaWindowKind::other, "other"}});
}

}  // namespace roam
