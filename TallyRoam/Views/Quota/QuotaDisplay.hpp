#pragma once

// What the plan-quota tab shows, as plain values: one card per source in the fixed order, each with
// its title, the loading mark, the status line and then its lines (a tool's name, a window row, when
// a reading was taken, or a note on why nothing is shown). The tab draws these and nothing more.
//
//     const QuotaPage page = quotaPage(runtime.accounts(), model.now(), l10n);
//     for (const QuotaCard& card : page.cards) …

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Services/Quota/QuotaRuntime.hpp"

namespace roam::app {

// One quota window: its label, how much is left and when it resets.
struct QuotaWindowRow {
    std::string label;
    double percent = 0;  // as read; the bar clamps it
    bool low = false;    // below 20 %
    std::string remaining;
    std::string reset;

    bool operator==(const QuotaWindowRow&) const = default;
};

// A line of a card below its status: a text in a colour, or a window row.
struct QuotaCardLine {
    std::string text = {};
    ThemeToken token = ThemeToken::textMuted;
    std::optional<QuotaWindowRow> window = {};

    bool operator==(const QuotaCardLine&) const = default;
};

struct QuotaCard {
    QuotaSource source = QuotaSource::codex;
    std::string title;
    bool refreshing = false;
    std::string status;
    std::vector<QuotaCardLine> lines;

    bool operator==(const QuotaCard&) const = default;
};

struct QuotaPage {
    bool empty = false;  // no source is linked
    std::vector<QuotaCard> cards;
    bool operator==(const QuotaPage&) const = default;
};

QuotaPage quotaPage(const QuotaAccounts& accounts, Instant now, const L10n& l10n,
                    const Calendar& calendar = Calendar::current());
QuotaWindowRow quotaWindowRow(const QuotaWindow& window, Instant now, const L10n& l10n, const Calendar& calendar);

// The lit width of a bar `width` points wide at `percent`: clamped to 0…100, rounded half away from
// zero; a figure that is not finite lights nothing.
int quotaBarFill(int width, double percent);

}  // namespace roam::app
