#pragma once

// What the accounts page shows, built from the quota accounts alone: a card per source, in the order
// codex, claude, otherTools, with whether it is linked, the one action it offers, its status line and,
// while it is not linked, what linking will read.

#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Services/Quota/QuotaRuntime.hpp"

namespace roam::app {

struct AccountCard {
    enum class Action { link, disconnect };

    QuotaSource source = QuotaSource::codex;
    std::string name;
    std::string linkState;         // linked or not linked
    Action action = Action::link;  // disconnect also while a first link is being read, to abandon it
    std::string actionTitle;
    std::string status;
    std::optional<std::string> loading;  // while a read runs
    std::vector<std::string> consent;    // while not linked

    bool operator==(const AccountCard&) const = default;
};

struct AccountsPage {
    std::string title;
    std::string closeTitle;
    std::string privacy;
    std::vector<AccountCard> cards;

    bool operator==(const AccountsPage&) const = default;
};

AccountsPage accountsPage(const QuotaAccounts& accounts, const L10n& l10n);

}  // namespace roam::app
