/*
 * Checks the texts of the accounts page without any widget: account states go in, and whole cards
 * or sentences come out to be compared. The card cases each set one account and leave the other
 * two at their defaults. The quota texts are mostly compared with the same localized entries
 * looked up directly, so rewording an entry does not break them, while a few English sentences are
 * spelled out to pin how the parts join.
 */
#include "TallyRoam/Views/Accounts/AccountsPage.hpp"

#include <gtest/gtest.h>

#include <array>

#include "TallyRoam/Views/Accounts/QuotaTexts.hpp"

namespace roam::app {
namespace {

using Action = AccountCard::Action;

// Starts with a default entry for all three sources, so the page has its three cards whichever
// source a case is about, and then replaces one entry with the given state.
QuotaAccounts accountsWith(QuotaSource source, QuotaAccountState state) {
    QuotaAccounts accounts{
        {QuotaSource::codex, {}}, {QuotaSource::claude, {}}, {QuotaSource::otherTools, {}}};
    accounts[source] = std::move(state);
    return accounts;
}

TEST(AccountsPage, EachCardShowsItsLinkItsActionItsStatusAndWhatLinkingReads) {
    const L10n en(Language::en);
    const QuotaAccountState linkedOk{
        .linked = true, .status = QuotaStatus::ok(), .readings = {}, .failure = {}, .isRefreshing = false};
    // Refreshing while not yet linked is the state of a first link. Its card offers to disconnect
    // although it still reads as not linked.
    const QuotaAccountState linking{.linked = false,
                                    .status = QuotaStatus::notLinked(),
                                    .readings = {},
                                    .failure = {},
                                    .isRefreshing = true};
    // The expected card is compared as a whole, so a new field in AccountCard has to be thought of
    // in each case here.
    struct Case {
        QuotaSource source;
        QuotaAccountState state;
        AccountCard card;
    };
    // The last member of each card lists what linking reads. It is empty for the linked cases and
    // filled for the unlinked ones, including the one still being checked.
    const std::array<Case, 5> cases{{
        {QuotaSource::codex,
         linkedOk,
         {QuotaSource::codex,
          "Codex",
          "Linked",
          Action::disconnect,
          "Disconnect",
          "Up to date",
          std::nullopt,
          {}}},
        {QuotaSource::claude,
         {},
         {QuotaSource::claude,
          "Claude",
          "Not linked",
          Action::link,
          "Link",
          "Not linked yet",
          std::nullopt,
          {"Linking reads the login that Claude saved on this computer and asks its provider how much of "
           "your "
           "plan is left.",
           en("accounts.keychainConsent")}}},
        {QuotaSource::otherTools,
         {},
         {QuotaSource::otherTools,
          "Other coding tools",
          "Not linked",
          Action::link,
          "Link",
          "Not linked yet",
          std::nullopt,
          {en("accounts.razizuziConsent")}}},
        // A first link being read can be abandoned, and still says what it reads.
        {QuotaSource::codex,
         linking,
         {QuotaSource::codex,
          "Codex",
          "Not linked",
          Action::disconnect,
          "Disconnect",
          "Not linked yet",
          "Checking…",
          {en("accounts.localConsent", "Codex")}}},
        {QuotaSource::otherTools,
         {.linked = true,
          .status = QuotaStatus::expired(),
          .readings = {},
          .failure = {},
          .isRefreshing = false},
         {QuotaSource::otherTools,
          "Other coding tools",
          "Linked",
          Action::disconnect,
          "Disconnect",
          "The sign-in for your other coding tools has expired. Sign in again in that tool, then link it again.",
          std::nullopt,
          {}}},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card.name + " " + c.card.status);
        const AccountsPage page = accountsPage(accountsWith(c.source, c.state), en);
        // An assertion, because the next line indexes the cards.
        ASSERT_EQ(page.cards.size(), 3u);
        // Uses the enum's value as the index, so the cards must stand in the order in which
        // QuotaSource numbers its sources. Reordering either one alone breaks this line.
        EXPECT_EQ(page.cards[static_cast<std::size_t>(c.source)], c.card);
    }
    const AccountsPage page = accountsPage(accountsWith(QuotaSource::codex, {}), en);
    EXPECT_EQ(page.title, "Accounts");
    EXPECT_EQ(page.closeTitle, "Close");
    EXPECT_EQ(page.cards[0].source, QuotaSource::codex);
    EXPECT_EQ(page.cards[2].source, QuotaSource::otherTools);
}

TEST(QuotaTexts, StatusesReadAsSentencesInBothLanguages) {
    // This is 14 October 2026, 17:46:40 UTC. It lies far enough from New Year that the year reads
    // 2026 in every time zone, which the last check of this test needs.
    const Instant at = Instant::fromUnix(1'792'000'000);
    for (Language language : {Language::en, Language::zhHans}) {
        SCOPED_TRACE(std::string(rawValue(language)));
        const L10n l10n(language);
        // A rate limit may come without an end time, and then has a sentence of its own instead of
        // one with a gap.
        EXPECT_EQ(QuotaTexts::status(l10n, QuotaStatus::rateLimited(std::nullopt), QuotaSource::codex),
                  l10n("quota.rateLimited"));
        EXPECT_EQ(QuotaTexts::status(l10n, QuotaStatus::rateLimited(at), QuotaSource::codex),
                  l10n("quota.rateLimitedUntil", QuotaTexts::timestamp(l10n, at)));
        EXPECT_EQ(QuotaTexts::status(l10n, QuotaStatus::stale(at), QuotaSource::claude),
                  l10n("quota.stale", QuotaTexts::timestamp(l10n, at)));
        // The name put into the sentence depends on the source: the other tools have a
        // running-text form, unlike the title on their card.
        EXPECT_EQ(QuotaTexts::status(l10n, QuotaStatus::expired(), QuotaSource::otherTools),
                  l10n("quota.expired", l10n("accounts.otherToolsRunning")));
        // Every reason and window has words of its own, not its key.
        for (QuotaUnavailable reason :
             {QuotaUnavailable::missingLogin, QuotaUnavailable::invalidResponse, QuotaUnavailable::network,
              QuotaUnavailable::timedOut, QuotaUnavailable::service, QuotaUnavailable::localSource}) {
            // The text keys start with "quota.", so finding that in the result means that a key
            // was shown in place of words.
            const std::string text = QuotaTexts::reason(l10n, reason);
            EXPECT_EQ(text.find("quota."), std::string::npos) << text;
            EXPECT_EQ(QuotaTexts::status(l10n, QuotaStatus::unavailable(reason), QuotaSource::codex),
                      l10n("quota.failed", text));
        }
        for (QuotaWindowKind kind :
             {QuotaWindowKind::session, QuotaWindowKind::weekly, QuotaWindowKind::daily,
              QuotaWindowKind::monthly, QuotaWindowKind::weeklySonnet, QuotaWindowKind::weeklyOpus,
              QuotaWindowKind::other})
            EXPECT_EQ(QuotaTexts::window(l10n, kind).find("quota."), std::string::npos);
    }
    // Spelled out in full to show the join: the reason becomes the second sentence inside the
    // general failure text.
    EXPECT_EQ(QuotaTexts::status(L10n(Language::en), QuotaStatus::unavailable(QuotaUnavailable::timedOut),
                                 QuotaSource::otherTools),
              "No quota right now. The check took too long and was stopped.");
    // The same instant must be written differently in the two languages, so the timestamp has to
    // follow the L10n it is given.
    EXPECT_NE(QuotaTexts::timestamp(L10n(Language::en), at),
              QuotaTexts::timestamp(L10n(Language::zhHans), at));
    EXPECT_NE(QuotaTexts::timestamp(L10n(Language::en), at).find("2026"), std::string::npos);
}

}  // namespace
}  // namespace roam::app
