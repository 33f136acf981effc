/*
 * Turns the state of the quota accounts into plain texts and choices, without touching a widget or
 * changing an account. The page is built afresh from its two arguments at each call, and the view
 * draws the result.
 */
#include "TallyRoam/Views/Accounts/AccountsPage.hpp"

#include "TallyRoam/Views/Accounts/QuotaTexts.hpp"

namespace roam::app {

AccountsPage accountsPage(const QuotaAccounts& accounts, const L10n& l10n) {
    AccountsPage page{.title = l10n("accounts.title"),
                      .closeTitle = l10n("action.close"),
                      .privacy = l10n("accounts.privacy"),
                      .cards = {}};
    for (QuotaSource source : quotaSources) {
        const QuotaAccountState& account = accounts.at(source);
        AccountCard card;
        card.source = source;
        card.name = QuotaTexts::sourceName(l10n, source);
        card.linkState = l10n(account.linked ? "accounts.linked" : "accounts.notLinked");
        // A first link still being read has linked false and isRefreshing true: it offers
        // disconnect, yet still shows "accounts.notLinked" and the consent texts below.
        card.action = account.linked || account.isRefreshing ? AccountCard::Action::disconnect
                                                             : AccountCard::Action::link;
        card.actionTitle =
            l10n(card.action == AccountCard::Action::disconnect ? "accounts.disconnect" : "accounts.link");
        card.status = QuotaTexts::status(l10n, account.status, source);
        // Independent of the link: a linked account that refreshes shows this too.
        if (account.isRefreshing)
            card.loading = l10n("quota.loading");
        if (!account.linked) {
            if (source == QuotaSource::otherTools)
                card.consent.push_back(l10n("accounts.razizuziConsent"));
            else
                card.consent.push_back(l10n("accounts.localConsent", card.name));
            // Added after the local consent, so this source lists two texts while not linked.
            if (source == QuotaSource::claude)
                card.consent.push_back(l10n("accounts.keychainConsent"));
        }
        page.cards.push_back(std::move(card));
    }
    return page;
}

}  // namespace roam::app
