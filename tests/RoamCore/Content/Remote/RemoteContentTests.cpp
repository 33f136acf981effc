// Hub-delivered city content: the validator's gate, the merge into a catalog and the store's archive.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <sstream>

#include "RoamCore/Content/Remote/RemoteContentStore.hpp"
#include "RoamCore/Content/Remote/RemoteContentValidator.hpp"
#include "RoamCore/Records/Remote/RemoteContentStoreError.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

// Feeds hand-made JSON entries through the validator, the merge and the store, and checks which
// ids and contents come out. Small builders make entries that pass for "kyoto", and each case then
// breaks or changes one with a JSON patch, so a case shows just what differs from a good entry.
// The tests share one validator over the shipped content, and its catalog also serves as the base
// that accepted content is merged into. What one call accepts can be handed to the next as content
// already held, which is how deliveries and the cities of an archive build on each other. Store
// tests work in a directory of their own and compare what the store returns with what a fresh load
// reads from the file.
const fs::path& shipped() {
    return test::shippedContent();
}

// The function-local static loads the shipped catalog once, on first use, and later calls return
// the same object. It is const because tests also keep references into its catalog, such as the
// bundled story in the merge test.
const RemoteContentValidator& validator() {
    static const RemoteContentValidator shared(shipped(), CityCatalog::load(shipped(), shipped()));
    return shared;
}

// Builds a souvenir that "kyoto" accepts. `extra` is a JSON merge patch applied last: objects are
// merged key by key, so {"names":{"en":"x"}} keeps the zh-Hans name, and a patch could replace
// even the id.
std::string souvenir(const std::string& id, const std::string& extra = "") {
    Json json = parseJson(R"({"kind":"souvenir","rarity":"uncommon","icon":"shell","cityId":"kyoto",
        "names":{"en":"Moss jar","zh-Hans":"苔藓瓶"},"descriptions":{"en":"Green in glass.","zh-Hans":"玻璃里的一点绿。"}})");
    json["id"] = id;
    if (!extra.empty())
        json.merge_patch(parseJson(extra));
    return dumpJson(json);
}

// Builds an arrival story that "kyoto" accepts, with two replies named after it: "kyoto-gates"
// gets "kyoto-gates-a" and "kyoto-gates-b". Other entries follow a story up by writing those reply
// ids in "fulfills", so changing the suffixes breaks them.
std::string story(const std::string& id, const std::string& extra = "") {
    Json json =
        parseJson(R"({"version":1,"kind":"arrival","cityId":"kyoto","factIds":["fushimi-inari"],"tags":[],
        "requires":{},"fulfills":[],"text":{"en":"{pet} walks under the gates.","zh-Hans":"{pet}走过鸟居。"},
        "rewards":{"itemIds":[],"menuIds":[]}})");
    json["id"] = id;
    // Set before the patch is applied, so that `extra` can replace it. A merge patch swaps an
    // array as a whole: giving "replies" with one element leaves the story with that one reply,
    // not three.
    json["replies"] = Json::array(
        {Json{{"id", id + "-a"}, {"habit", "talkative"}, {"text", {{"en", "Hi"}, {"zh-Hans", "嗨"}}}},
         Json{{"id", id + "-b"}, {"habit", "observant"}, {"text", {{"en", "Look"}, {"zh-Hans", "看"}}}}});
    if (!extra.empty())
        json.merge_patch(parseJson(extra));
    return dumpJson(json);
}

// A merge patch cannot write a null, so the key is set by hand.
std::string withNullTerrain(const std::string& entry) {
    Json json = parseJson(entry);
    // The key is now present with a null value, which a reader asking for the value alone could
    // mistake for a missing key. The gate has to drop the story because the key is there.
    json["requires"]["terrain"] = nullptr;
    return dumpJson(json);
}

// One delivery and the ids expected to come out of it. `entries` keeps the order of delivery,
// which decides between copies of an id; `accepted` is a set, so it tells which ids stand but not
// which copy of them.
struct GateCase {
    const char* name;
    std::vector<std::string> entries;
    std::set<std::string> accepted;
};

TEST(RemoteContentValidator, AcceptsOnlyEntriesThatPassEveryRule) {
    // Nothing but plain letters, so the id stands out by its length and not by its characters.
    const std::string longID(129, 'a');
    // The count must follow the list: one case too many does not compile, but a count left too
    // high does, and adds an empty case with a null name.
    const std::array<GateCase, 16> cases{{
        {"a souvenir and a story",
         {souvenir("kyoto-moss"), story("kyoto-gates")},
         {"kyoto-moss", "kyoto-gates"}},
        {"another city in the entry", {souvenir("kyoto-moss", R"({"cityId":"Kyoto"})")}, {}},
        {"a nested sponsor", {souvenir("kyoto-moss", R"({"names":{"sponsor":"x"}})")}, {}},
        {"a sponsor that does not decode", {souvenir("kyoto-moss", R"({"sponsor":{"id":"-"}})")}, {}},
        {"bad ids",
         {souvenir(""), souvenir(longID), souvenir("with space"), souvenir(".hidden"),
          story("kyoto-twice", R"({"replies":[{"id":"kyoto-twice"}]})")},
         {}},
        {"a reserved id", {souvenir("sketchbook"), souvenir("q2196")}, {}},
        {"the first of two copies wins",
         {souvenir("kyoto-moss"), souvenir("kyoto-moss", R"({"rarity":"rare"})")},
         {"kyoto-moss"}},
        {"a box souvenir", {souvenir("kyoto-moss", R"({"source":"box","rarity":"common"})")}, {}},
        // Texts are shown as plain text, so angle brackets are only characters.
        {"angle brackets in a text",
         {souvenir("kyoto-moss", R"({"names":{"en":"<moss & glass>"}})")},
         {"kyoto-moss"}},
        {"a wish tag", {story("kyoto-a", R"({"tags":["food"]})")}, {"kyoto-a"}},
        {"a revisit and a postcard",
         {story("kyoto-a", R"({"kind":"revisit"})"), story("kyoto-b", R"({"kind":"postcard"})")},
         {}},
        {"three replies",
         {story("kyoto-a",
                R"({"replies":[{"id":"x1","habit":"talkative","text":{"en":"a","zh-Hans":"甲"}}]})")},
         {}},
        {"a terrain, even null", {withNullTerrain(story("kyoto-a", R"({"kind":"transit"})"))}, {}},
        {"no facts for a city with facts", {story("kyoto-a", R"({"factIds":[]})")}, {}},
        {"a follower of a story that fails",
         {story("kyoto-a", R"({"tags":["moon"]})"), story("kyoto-b", R"({"fulfills":["kyoto-a-a"]})")},
         {}},
        {"a follower of a story that passes",
         {story("kyoto-a"), story("kyoto-b", R"({"fulfills":["kyoto-a-a"]})")},
         {"kyoto-a", "kyoto-b"}},
    }};
    // Each case starts from empty content, so ids such as "kyoto-a" can be used again from case to
    // case without counting as already held.
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(validator().accepting(c.entries, "kyoto", {}).ids(), c.accepted);
    }
    // City ids are compared with their case: the entry says "kyoto", so a delivery for "KYOTO"
    // takes nothing from it, just as a delivery for an unknown city does.
    EXPECT_TRUE(validator().accepting({souvenir("kyoto-moss")}, "KYOTO", {}).ids().empty());
    EXPECT_TRUE(validator().accepting({souvenir("kyoto-moss")}, "atlantis", {}).ids().empty());
    // Entries already held are not taken again.
    const RemoteCityContent held = validator().accepting({souvenir("kyoto-moss")}, "kyoto", {});
    const RemoteCityContent again =
        validator().accepting({souvenir("kyoto-moss", R"({"rarity":"rare"})")}, "kyoto", held);
    // Compares whole contents rather than ids. The ids would be the same even if the "rare" copy
    // had replaced the "uncommon" one that was held.
    EXPECT_EQ(again, held);
}

// An entry's size is judged before it is read: a good souvenir padded out to exactly the largest size is
// taken, one byte more or ten times as much and it is dropped, however good it is.
TEST(RemoteContentValidator, AnEntryIsTakenUpToTheLargestSizeAndNotAByteBeyond) {
    const std::string entry = souvenir("kyoto-moss");
    for (const std::size_t size :
         {RemoteContentValidator::maxEntryBytes, RemoteContentValidator::maxEntryBytes + 1,
          RemoteContentValidator::maxEntryBytes * 10}) {
        SCOPED_TRACE(size);
        // Spaces after a JSON document leave what it holds as it was.
        const std::string padded = entry + std::string(size - entry.size(), ' ');
        const bool taken = size <= RemoteContentValidator::maxEntryBytes;
        EXPECT_EQ(validator().accepting({padded}, "kyoto", {}).ids(),
                  taken ? std::set<std::string>{"kyoto-moss"} : std::set<std::string>{});
    }
}

// The first reply of a story the app ships.
std::string bundledReplyID() {
    // Takes the first match in catalog order, passing over stories without replies and those the
    // catalog lists as remote. An empty string means that there was none.
    for (const Story& story : validator().catalog.stories().all())
        if (!story.replies.empty() && !validator().catalog.stories().remoteIDs().contains(story.id))
            return story.replies.front().id;
    return {};
}

// A followed reply may come from the validator's own catalog and need not be in the delivery or
// the held content. The second story has the same shape but names a reply found in neither place,
// so the unknown reply is what makes it fall.
TEST(RemoteContentValidator, ARemoteStoryMayFollowABundledOne) {
    const std::string reply = bundledReplyID();
    ASSERT_FALSE(reply.empty());
    // The id is pasted into the JSON text as it is, which works as long as reply ids hold no
    // quotes or backslashes.
    const std::string follower = story("kyoto-after", R"({"fulfills":[")" + reply + R"("]})");
    EXPECT_EQ(validator().accepting({follower}, "kyoto", {}).ids(), std::set<std::string>{"kyoto-after"});
    const std::string stranger = story("kyoto-lost", R"({"fulfills":["no-such-reply"]})");
    EXPECT_TRUE(validator().accepting({stranger}, "kyoto", {}).ids().empty());
}

// Merges two accepted stories and a third, planted under the id of a bundled one, to see that the
// catalog's own story wins and is not listed twice.
TEST(RemoteCityContent, MergingAddsStoriesBehindTheCatalogsOwn) {
    const std::string reply = bundledReplyID();
    const RemoteCityContent content = validator().accepting(
        {story("kyoto-after", R"({"fulfills":[")" + reply + R"("]})"), story("kyoto-gates")}, "kyoto", {});
    ASSERT_EQ(content.stories.size(), 2u);
    RemoteCityContent colliding = content;
    const Story& bundled = validator().catalog.stories().all().front();
    // The planted story gets the bundled id both as its map key and, on the next line, as its own
    // id, so the two agree. The rest is the text of "kyoto-gates", which makes it differ from the
    // bundled story if it were to slip through.
    colliding.stories[bundled.id] = content.stories.at("kyoto-gates");
    colliding.stories[bundled.id].id = bundled.id;

    const CityCatalog& own = validator().catalog;
    const CityCatalog merged = colliding.merging(own, validator().pictures);
    const std::vector<Story>& all = merged.stories().all();
    // Three stories go in and one collides, so the catalog grows by two.
    ASSERT_EQ(all.size(), own.stories().all().size() + 2);
    // Counts in the merged list itself, since a story added twice would not show in a set of ids.
    const auto told = [&all](const std::string& id) {
        return std::count_if(all.begin(), all.end(), [&id](const Story& story) { return story.id == id; });
    };
    EXPECT_EQ(told("kyoto-after"), 1);
    EXPECT_EQ(told(bundled.id), 1);
    EXPECT_EQ(
        *std::find_if(all.begin(), all.end(), [&](const Story& story) { return story.id == bundled.id; }),
        bundled)
        << "the catalog keeps its own story under a shared id";
    // The shared id must not turn up here: a bundled story does not become remote because a
    // delivery used its id.
    EXPECT_EQ(merged.stories().remoteIDs(), (std::set<std::string>{"kyoto-after", "kyoto-gates"}));
    EXPECT_EQ(merged.items().all(), own.items().all()) << "no souvenir came, the items stay";
    // Merging again into the merged catalog adds nothing.
    EXPECT_EQ(content.merging(merged, validator().pictures).stories().all().size(), all.size());
}

// `count` stories in which each follows up a reply of the next; the last one has a bad tag when
// `brokenEnd` is set.
std::vector<std::string> followUpChain(int count, bool brokenEnd) {
    // With a count of 3, c0 follows "kyoto-c1-a", c1 follows "kyoto-c2-a" and c2 follows nothing.
    // Followers come before the stories they follow, so a bad end has to be carried back against
    // the order of delivery, link by link, up to c0.
    std::vector<std::string> entries;
    for (int link = 0; link < count; ++link) {
        const std::string next = "kyoto-c" + std::to_string(link + 1) + "-a";
        if (link + 1 < count)
            entries.push_back(story("kyoto-c" + std::to_string(link), R"({"fulfills":[")" + next + R"("]})"));
        else
            entries.push_back(
                story("kyoto-c" + std::to_string(link), brokenEnd ? R"({"tags":["moon"]})" : ""));
    }
    return entries;
}

// The ids that followUpChain gives its stories for the same count, for when the whole chain
// stands; the two must name links alike.
std::set<std::string> chainIDs(int count) {
    std::set<std::string> ids;
    for (int link = 0; link < count; ++link)
        ids.insert("kyoto-c" + std::to_string(link));
    return ids;
}

// The results are those of starting with the stories that pass on their own, then dropping
// followers of fallen stories until nothing more falls. Two stories following each other therefore
// stay, as neither gives the other a reason to fall. In the ring with "kyoto-z", z falls for its
// tag, a falls because it needs "kyoto-z-a", and b falls because it needs "kyoto-a-a".
TEST(RemoteContentValidator, AFollowerStandsOnlyWhileEveryStoryItFollowsStands) {
    const std::array<GateCase, 9> cases{{
        {"a chain whose last story fails", followUpChain(40, true), {}},
        {"a chain whose last story passes", followUpChain(40, false), chainIDs(40)},
        {"two stories following each other",
         {story("kyoto-a", R"({"fulfills":["kyoto-b-a"]})"),
          story("kyoto-b", R"({"fulfills":["kyoto-a-b"]})")},
         {"kyoto-a", "kyoto-b"}},
        {"a story following its own reply", {story("kyoto-a", R"({"fulfills":["kyoto-a-a"]})")}, {"kyoto-a"}},
        {"a reply nobody sent", {story("kyoto-a", R"({"fulfills":["kyoto-z-a"]})")}, {}},
        {"one of two followed stories fails",
         {story("kyoto-a"), story("kyoto-b", R"({"tags":["moon"]})"),
          story("kyoto-c", R"({"fulfills":["kyoto-a-a","kyoto-b-a"]})")},
         {"kyoto-a"}},
        {"a ring hanging from a story that fails",
         {story("kyoto-a", R"({"fulfills":["kyoto-b-a","kyoto-z-a"]})"),
          story("kyoto-b", R"({"fulfills":["kyoto-a-a"]})"), story("kyoto-z", R"({"tags":["moon"]})")},
         {}},
        {"a follower before the story it follows, whose copy loses",
         {story("kyoto-b", R"({"fulfills":["kyoto-a-a"]})"), story("kyoto-a"),
          story("kyoto-a", R"({"tags":["moon"]})")},
         {"kyoto-a", "kyoto-b"}},
        // The second copy lost its id to the first in the one judgement every story gets; it does
        // not come back when the first falls with the chain it follows.
        {"a copy that lost to a falling follower",
         {story("kyoto-d", R"({"fulfills":["kyoto-z-a"]})"), story("kyoto-d"),
          story("kyoto-z", R"({"tags":["moon"]})")},
         {}},
    }};
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(validator().accepting(c.entries, "kyoto", {}).ids(), c.accepted);
    }
}

// The souvenir counterpart of the story merge: one accepted item that is new to the catalog and
// one whose id the catalog already holds.
TEST(RemoteCityContent, MergingAddsSouvenirsWithArtAndKeepsTheCatalogsOwn) {
    const RemoteCityContent content = validator().accepting({souvenir("kyoto-moss")}, "kyoto", {});
    RemoteCityContent colliding = content;
    // Put in by hand, because the gate drops a souvenir with this reserved id and the merge would
    // never meet the collision. Indexing creates the item under its key, and its own id is then
    // set to match.
    Item& stranger = colliding.items["sketchbook"];
    stranger.id = "sketchbook";
    stranger.kind = "souvenir";
    stranger.rarity = "rare";
    const CityCatalog merged = colliding.merging(validator().catalog, validator().pictures);
    const Item* moss = merged.items().find("kyoto-moss");
    ASSERT_NE(moss, nullptr);
    EXPECT_TRUE(moss->sprite);
    EXPECT_TRUE(merged.items().isRemote("kyoto-moss"));
    // The planted item is a "souvenir", so finding "bag" here shows that the catalog's item was
    // kept and not overwritten.
    EXPECT_EQ(merged.items().find("sketchbook")->kind, "bag");
    EXPECT_FALSE(merged.items().isRemote("sketchbook"));
    // A delivered souvenir becomes an item but does not change what the boxes hold.
    EXPECT_EQ(merged.items().boxes(), validator().catalog.items().boxes());
    // Two items go in and "sketchbook" collides, which leaves one more than before.
    EXPECT_EQ(merged.items().all().size(), validator().catalog.items().all().size() + 1);
}

// `entry` moved to another city; a story takes `facts` there.
std::string elsewhere(std::string entry, const std::string& city, const Json& facts = Json::array()) {
    Json json = parseJson(entry);
    json["cityId"] = city;
    // Only a story carries "factIds", so a souvenir is left without the key. A story needs its
    // facts changed along with its city, since "fushimi-inari" from the base story is refused for
    // "q1010", for example.
    if (json.contains("factIds"))
        json["factIds"] = facts;
    return dumpJson(json);
}

// An entry as JSON text, with whether it should stand once the whole archive has been judged.
struct SpreadEntry {
    std::string entry;
    bool accepted;
};

// An archive spread over cities, judged city by city in id order: "auckland", "kyoto", then "q1010"
// (a city without facts). What a city accepts stays taken for the cities after it and may be
// followed up or given as a reward there; what a city judges and drops leaves nothing behind.
std::vector<SpreadEntry> spreadArchive() {
    // A story is dropped when it names no facts in a city that has some, so the "auckland" stories
    // carry this one. Those expected to fall then do so for the reason their row is about.
    const Json tower = Json::array({"sky-tower"});
    // Position in this list does not matter, as the test sorts by city and id. "auckland-early"
    // falls although "kyoto-gates" is accepted, because "kyoto" is judged later; "kyoto-after"
    // stands because "auckland-tale" was taken before it. Souvenir "auckland-tale-a" falls because
    // that id is already a reply of "auckland-tale": items and replies share one pool of ids.
    return {
        {elsewhere(souvenir("auckland-shell"), "auckland"), true},
        {elsewhere(story("auckland-tale"), "auckland", tower), true},
        {elsewhere(story("auckland-thanks", R"({"rewards":{"itemIds":["auckland-shell"]}})"), "auckland",
                   tower),
         true},
        {elsewhere(story("auckland-moon", R"({"tags":["moon"]})"), "auckland", tower), false},
        {elsewhere(story("auckland-echo", R"({"fulfills":["auckland-moon-a"]})"), "auckland", tower), false},
        {elsewhere(story("auckland-early", R"({"fulfills":["kyoto-gates-a"]})"), "auckland", tower), false},
        {elsewhere(story("auckland-gift", R"({"rewards":{"itemIds":["kyoto-moss"]}})"), "auckland", tower),
         false},
        {elsewhere(souvenir("sketchbook"), "auckland"), false},
        {elsewhere(souvenir("kyoto"), "auckland"), false},
        {souvenir("kyoto-moss"), true},
        {souvenir("auckland-tale-a"), false},
        {souvenir("kyoto-legend", R"({"rarity":"legendary"})"), false},
        {story("kyoto-gates"), true},
        {story("kyoto-after", R"({"fulfills":["auckland-tale-b"]})"), true},
        {story("kyoto-echo", R"({"fulfills":["auckland-echo-a"]})"), false},
        {story("kyoto-moonlit", R"({"fulfills":["auckland-moon-a"]})"), false},
        {story("kyoto-gift", R"({"rewards":{"itemIds":["auckland-shell"]}})"), true},
        {story("kyoto-twice", R"({"replies":[{"id":"kyoto-twice"}]})"), false},
        {elsewhere(souvenir("kyoto-upper"), "Kyoto"), false},
        {elsewhere(story("q1010-bridge"), "q1010"), true},
        {elsewhere(story("q1010-facts"), "q1010", Json::array({"fushimi-inari"})), false},
        {elsewhere(souvenir("q1010-jar"), "q1010"), true},
        {elsewhere(story("q1010-after", R"({"fulfills":["kyoto-gates-a","auckland-tale-a"]})"), "q1010"),
         true},
        {elsewhere(souvenir("atlantis-pearl"), "atlantis"), false},
    };
}

// Takes the same entries along three routes, which must agree: loading the file, passing each
// city's delivery in turn, and handing over the deliveries together.
TEST(RemoteContentStore, EachCityOfAnArchiveIsJudgedAfterTheOnesBeforeIt) {
    const std::vector<SpreadEntry> spread = spreadArchive();
    Json entries = Json::object();
    RemoteContentValidator::Deliveries byCity;
    std::set<std::string> accepted;
    for (const SpreadEntry& entry : spread) {
        const Json json = parseJson(entry.entry);
        // Keyed by id, as in the file, so two rows with the same id would silently become one; ids
        // in the list have to differ.
        entries[json.at("id").get<std::string>()] = json;
        if (entry.accepted)
            accepted.insert(json.at("id").get<std::string>());
    }
    // The archive hands each city its entries in id order.
    for (const auto& [id, json] : entries.items())
        byCity[json.at("cityId").get<std::string>()].push_back(dumpJson(json));
    const test::ContentDirectory root;
    root.write("remote-content.json", dumpJson(Json{{"schemaVersion", 1}, {"entries", entries}}));

    const RemoteCityContent loaded =
        RemoteContentStore::load(root.path() / "remote-content.json", validator());
    EXPECT_EQ(loaded.ids(), accepted);
    RemoteCityContent oneByOne;
    // Each city is given what the cities before it left and hands back the enlarged content.
    // Starting each one from empty content would lose "auckland-tale-b", and "kyoto-after", which
    // follows it, would fall. The cities must come in id order for the same reason.
    for (const auto& [city, cityEntries] : byCity)
        oneByOne = validator().accepting(cityEntries, city, std::move(oneByOne));
    EXPECT_EQ(oneByOne, loaded) << "the archive is judged as its cities' deliveries one after another";
    EXPECT_EQ(validator().accepting(byCity, {}), loaded);
}

// The mask keeps the permission bits and drops the file type. The struct starts zeroed, so a path
// that cannot be read gives mode 0, which matches neither of the modes expected below.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string rather than an error.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(RemoteContentStore, FirstDeliveryCreatesAPrivateFileAndRepeatsAddNothing) {
    const test::ContentDirectory root;
    const fs::path url = root.path() / "data/remote-content.json";
    // A file that is not there yet counts as empty content and not as a failure, so a first start
    // needs no preparation.
    EXPECT_TRUE(RemoteContentStore::load(url, validator()).ids().empty());
    RemoteContentStore store(url, validator(), {});
    // One bad entry does not cost the delivery its good one: the id with a space is dropped and
    // the moss is stored.
    const auto first = store.accept({souvenir("kyoto-moss"), souvenir("bad id")}, "kyoto");
    EXPECT_EQ(first.ids, std::vector<std::string>{"kyoto-moss"});
    EXPECT_EQ(modeOf(root.path() / "data"), 0700U);
    EXPECT_EQ(modeOf(url), 0600U);
    const auto second = store.accept({souvenir("kyoto-moss", R"({"rarity":"rare"})")}, "kyoto");
    // The returned ids name delivered entries that are held, not just newly added ones, so a
    // repeat is still reported although nothing was added.
    EXPECT_EQ(second.ids, std::vector<std::string>{"kyoto-moss"});
    EXPECT_EQ(second.content.items.at("kyoto-moss").rarity, "uncommon");  // the first copy stays
    EXPECT_EQ(RemoteContentStore::load(url, validator()), second.content);

    const std::optional<std::string> exported = store.exportArchiveData();
    ASSERT_TRUE(exported);
    EXPECT_EQ(parseJson(*exported)["entries"].size(), 1U);
    // Read after both deliveries and right before the merge, so mergeArchive is the one call that
    // could move the time.
    const auto before = fs::last_write_time(url);
    EXPECT_EQ(store.mergeArchive(*exported), second.content);  // all archived: nothing written
    EXPECT_EQ(fs::last_write_time(url), before);
}

// The file is written with "\/" for each slash, an escape JSON allows but does not require, so a
// file with either form must load to the same content.
TEST(RemoteContentStore, TheFileEscapesForwardSlashesAndIsReadEitherWay) {
    const test::ContentDirectory root;
    const fs::path url = root.path() / "data/remote-content.json";
    RemoteContentStore store(url, validator(), {});
    const auto accepted =
        store.accept({souvenir("kyoto-moss", R"({"names":{"en":"Moss / glass"}})")}, "kyoto");
    ASSERT_EQ(accepted.ids, std::vector<std::string>{"kyoto-moss"});
    const std::string written = readText(url);
    // The pattern is a raw string, so it looks for a real backslash in front of the slash.
    EXPECT_NE(written.find(R"(Moss \/ glass)"), std::string::npos) << written;
    // Looking one character back is within bounds because the file opens with a brace, so no slash
    // can be at position 0.
    for (std::size_t at = written.find('/'); at != std::string::npos; at = written.find('/', at + 1))
        EXPECT_EQ(written[at - 1], '\\') << "an unescaped slash at " << at;

    // A file with plain slashes holds the same entries.
    std::string plain = written;
    // Erasing the backslash moves the slash to `at`, and the search goes on from there: "Moss \/
    // glass" becomes "Moss / glass" and the bare slash is not matched again.
    for (std::size_t at = plain.find("\\/"); at != std::string::npos; at = plain.find("\\/", at))
        plain.erase(at, 1);
    root.write("data/remote-content.json", plain);
    EXPECT_EQ(RemoteContentStore::load(url, validator()), accepted.content);
}

// Covers an unexpected schema version, a missing "entries" object and broken JSON. Loading gives
// empty content for these, just as for a missing file, so an empty result does not mean that the
// file may be replaced. Accepting has to throw instead, since writing would put the new entry in
// place of whatever the file held.
TEST(RemoteContentStore, AnUnreadableFileIsNeverOverwritten) {
    const test::ContentDirectory root;
    const fs::path url = root.path() / "remote-content.json";
    for (const char* text : {R"({"schemaVersion":2,"entries":{}})", R"({"schemaVersion":1})", "{"}) {
        SCOPED_TRACE(text);
        root.write("remote-content.json", text);
        EXPECT_TRUE(RemoteContentStore::load(url, validator()).ids().empty());
        // Built anew in each round, after that round's text is on disk, so nothing is carried over
        // from the previous file.
        RemoteContentStore store(url, validator(), {});
        EXPECT_THROW(store.accept({souvenir("kyoto-moss")}, "kyoto"), RemoteContentStoreError);
        EXPECT_EQ(readText(url), text);
        // Exporting reports the unreadable file by an empty optional, where accepting throws.
        EXPECT_FALSE(store.exportArchiveData());
    }
}

TEST(RemoteContentStore, ArchivedEntriesNeedTheirOwnIdAndACity) {
    const test::ContentDirectory root;
    Json entries = Json::object();
    // The key and the id inside disagree, which is enough to drop the entry although the souvenir
    // itself is a good one.
    entries["kyoto-moss"] = parseJson(souvenir("kyoto-other"));
    entries["kyoto-jar"] = parseJson(souvenir("kyoto-jar"));
    entries["kyoto-jar"].erase("cityId");
    // The sound entry beside two bad ones: they are dropped one by one and do not make the whole
    // archive unreadable.
    entries["kyoto-ok"] = parseJson(souvenir("kyoto-ok"));
    root.write("remote-content.json", dumpJson(Json{{"schemaVersion", 1}, {"entries", entries}}));
    EXPECT_EQ(RemoteContentStore::load(root.path() / "remote-content.json", validator()).ids(),
              std::set<std::string>{"kyoto-ok"});
}

}  // namespace
}  // namespace roam
