/*
 * Pairs case names with localisation keys in arrays fixed at compile time. The tables of Entry are
 * searched by name through keyFor or read by position; the plain arrays of keys have no names and
 * are read by position alone. What comes out is still a key, not text to show: the words appear
 * once an L10n has looked it up. The tables are constant, so lookups share no changing state and
 * need no order of calls.
 */
#pragma once

// The fixed tables from the application's own cases to their localisation keys. Views and flows look a
// case up here and hand the key to the ordinary lookup. Tables over cases that the application model
// defines are listed by the case's name, in the case order; the model's enumerations index them.

#include <array>
#include <optional>
#include <string_view>

#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Records/Pets/Stage.hpp"
#include "RoamCore/Support/Language.hpp"

namespace roam::app::L10nKeys {

// Both members are views that own no text. The tables fill them from string literals, which last
// as long as the program; an entry made from a temporary string would dangle. The entries are
// filled by position, so exchanging the two members would still compile and make each lookup
// search the keys.
struct Entry {
    std::string_view name;  // the case
    std::string_view key;
};

// A key cannot be built from the name: "home" gives "nav.postOffice". The array size is written by
// hand in these tables. One entry too many fails to compile, but one too few compiles and leaves
// an empty Entry at the end.
inline constexpr std::array<Entry, 5> tabKeys{{{"home", "nav.postOffice"},
                                               {"journey", "nav.journey"},
                                               {"mail", "nav.mail"},
                                               {"collection", "nav.collection"},
                                               {"data", "nav.data"}}};
// Holds the same names in the same order as mailEmptyKeys, so one filter finds its label and its
// empty text at the same position. Keep the two in step.
inline constexpr std::array<Entry, 6> mailFilterKeys{{{"all", "mail.all"},
                                                      {"travel", "mail.travel"},
                                                      {"postcards", "mail.postcards"},
                                                      {"weekly", "mail.weekly"},
                                                      {"serial", "mail.serial"},
                                                      {"memory", "mail.memory"}}};
// "all" breaks the pattern of the others: its key is "mail.empty", where "travel" has
// "mail.travelEmpty".
inline constexpr std::array<Entry, 6> mailEmptyKeys{{{"all", "mail.empty"},
                                                     {"travel", "mail.travelEmpty"},
                                                     {"postcards", "mail.postcardsEmpty"},
                                                     {"weekly", "mail.weeklyEmpty"},
                                                     {"serial", "mail.serialEmpty"},
                                                     {"memory", "mail.memoryEmpty"}}};
// The keys come from several groups. Four are under "collection.", "passport" borrows from "nav.",
// and friends, couriers and rides each use the title key of their own group.
inline constexpr std::array<Entry, 8> collectionTabKeys{{{"passport", "nav.passport"},
                                                         {"bag", "collection.bag"},
                                                         {"souvenirs", "collection.souvenirs"},
                                                         {"menus", "collection.menus"},
                                                         {"friends", "friends.title"},
                                                         {"couriers", "couriers.title"},
                                                         {"rides", "rides.title"},
                                                         {"memories", "collection.memories"}}};
// Where a table is read by position, a case inserted in the middle shifts those after it: "route"
// is at 3 only while three tiers precede it.
inline constexpr std::array<Entry, 4> courierTierKeys{{{"common", "couriers.tier.common"},
                                                       {"rare", "couriers.tier.rare"},
                                                       {"epic", "couriers.tier.epic"},
                                                       {"route", "couriers.tier.route"}}};
inline constexpr std::array<Entry, 2> dataTabKeys{{{"dashboard", "nav.dashboard"}, {"quota", "nav.quota"}}};
// A name is unique only within its table. "all" is "period.all" here, "mail.all" in mailFilterKeys
// and "mail.empty" in mailEmptyKeys, so the caller must pick the right table.
inline constexpr std::array<Entry, 6> periodKeys{{{"today", "period.today"},
                                                  {"week", "period.week"},
                                                  {"month", "period.month"},
                                                  {"quarter", "period.quarter"},
                                                  {"year", "period.year"},
                                                  {"all", "period.all"}}};
inline constexpr std::array<Entry, 4> metricKeys{{{"total", "metric.total"},
                                                  {"fuel", "metric.fuel"},
                                                  {"cost", "metric.cost"},
                                                  {"messages", "metric.messages"}}};
// The theme case of the appearance preference has no entry: its name is the theme's own.
inline constexpr std::array<Entry, 3> appearanceKeys{
    {{"system", "appearance.system"}, {"dark", "appearance.dark"}, {"light", "appearance.light"}}};
// Looking up "logbook" gives "onboarding.logbook" whatever the state of the flow; the caller has
// to choose onboardingWelcomeKey itself.
inline constexpr std::array<Entry, 5> onboardingTitleKeys{{{"eggs", "onboarding.eggs"},
                                                           {"home", "onboarding.home"},
                                                           {"hatch", "onboarding.hatch"},
                                                           {"logbook", "onboarding.logbook"},
                                                           {"depart", "onboarding.depart"}}};
// The logbook page's title while the first-run flow has no logbook yet.
inline constexpr std::string_view onboardingWelcomeKey = "onboarding.welcome";
inline constexpr std::array<Entry, 2> habitKeys{
    {{"talkative", "habit.talkative"}, {"observant", "habit.observant"}}};
// Read at the habit's band: none, emerging, growing, established.
inline constexpr std::array<std::string_view, 4> talkativeDescriptionKeys{
    "habit.talkative.0", "habit.talkative.1", "habit.talkative.2", "habit.talkative.3"};
// Position and suffix agree, so band 2 reads "habit.observant.2". The valid bands are 0 to 3, and
// the array's subscript operator does not check them.
inline constexpr std::array<std::string_view, 4> observantDescriptionKeys{
    "habit.observant.0", "habit.observant.1", "habit.observant.2", "habit.observant.3"};
// The floating arrays differ in length, so bound an index by the size of the array being read: 2
// is the last position here but past the end of floatingPendingKeys.
inline constexpr std::array<std::string_view, 3> floatingHomeKeys{"floating.home.0", "floating.home.1",
                                                                  "floating.home.2"};
inline constexpr std::array<std::string_view, 2> floatingPendingKeys{"floating.pending.0",
                                                                     "floating.pending.1"};
inline constexpr std::array<std::string_view, 2> floatingOutboundKeys{"floating.outbound.0",
                                                                      "floating.outbound.1"};
inline constexpr std::array<std::string_view, 2> floatingStayingKeys{"floating.staying.0",
                                                                     "floating.staying.1"};
inline constexpr std::array<std::string_view, 2> floatingReturningKeys{"floating.returning.0",
                                                                       "floating.returning.1"};
inline constexpr std::array<std::string_view, 4> workBreakSignKeys{"floating.sign.0", "floating.sign.1",
                                                                   "floating.sign.2", "floating.sign.3"};
// Names are matched letter for letter, capitals included: "teaTable" is found, "teatable" is not.
inline constexpr std::array<Entry, 5> roomSlotKeys{{{"windowsill", "room.slot.windowsill"},
                                                    {"cabinet", "room.slot.cabinet"},
                                                    {"wall", "room.slot.wall"},
                                                    {"floor", "room.slot.floor"},
                                                    {"teaTable", "room.slot.teaTable"}}};
// Two-word names carry a hyphen, in the name and in the key alike. There are six entries, so
// "antarctica" is absent.
inline constexpr std::array<Entry, 6> continentKeys{{{"africa", "continent.africa"},
                                                     {"asia", "continent.asia"},
                                                     {"europe", "continent.europe"},
                                                     {"north-america", "continent.north-america"},
                                                     {"oceania", "continent.oceania"},
                                                     {"south-america", "continent.south-america"}}};
// Each key is "wish.tag." followed by the name, yet the table still matters: keyFor reports an
// unknown tag as absent, where joining the strings would produce a key that nothing here lists.
inline constexpr std::array<Entry, 12> wishTagKeys{{{"coast", "wish.tag.coast"},
                                                    {"island", "wish.tag.island"},
                                                    {"mountain", "wish.tag.mountain"},
                                                    {"river", "wish.tag.river"},
                                                    {"lake", "wish.tag.lake"},
                                                    {"desert", "wish.tag.desert"},
                                                    {"capital", "wish.tag.capital"},
                                                    {"heritage", "wish.tag.heritage"},
                                                    {"food", "wish.tag.food"},
                                                    {"art", "wish.tag.art"},
                                                    {"market", "wish.tag.market"},
                                                    {"nature", "wish.tag.nature"}}};

// What a start that cannot go on says (on standard error and in its window or notification), each
// taking the data folder's path but noDisplay: the folder of another user, a link that leads nowhere, a
// lock that could not be taken (and the error, second), a running copy that did not answer, no display.
inline constexpr std::string_view launchForeignFolderKey = "launch.foreignDataFolder";
inline constexpr std::string_view launchDanglingFolderKey = "launch.danglingDataFolder";
inline constexpr std::string_view launchLockFailedKey = "launch.lockFailed";
inline constexpr std::string_view launchUnreachableKey = "launch.instanceUnreachable";
inline constexpr std::string_view launchNoDisplayKey = "launch.noDisplay";
// Gathers the constants above, in the order they are declared, so the five can be walked as one
// set. A new launch key has to be added here too, and the size raised with it.
inline constexpr std::array<std::string_view, 5> launchKeys{launchForeignFolderKey, launchDanglingFolderKey,
                                                            launchLockFailedKey, launchUnreachableKey,
                                                            launchNoDisplayKey};

// The key of a case by its name in one of the tables above; absent for a name the table lacks.
template <std::size_t N>
constexpr std::optional<std::string_view> keyFor(const std::array<Entry, N>& table, std::string_view name) {
    // Goes through the entries in order and the first match wins, so a duplicate name further down
    // would never be reached. For "mail" in tabKeys it passes "home" and "journey" and returns
    // "nav.mail" from the third entry.
    for (const auto& entry : table)
        if (entry.name == name)
            return entry.key;
    // Absence is an expected answer, not only a mistake: "theme" in appearanceKeys ends here. Test
    // the result before reading it.
    return std::nullopt;
}

// Unlike keyFor, this and languageKey return a plain view, so a caller gets no separate sign that
// a case has no key.
std::string_view stageKey(Stage stage);                       // "stage.egg" …
// Takes the preference rather than a resolved language, since "system" is a choice with a label of
// its own.
std::string_view languageKey(LanguagePreference preference);  // "language.system", "language.zhHans", …

}  // namespace roam::app::L10nKeys
