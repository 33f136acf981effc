#include "RoamCore/Content/Remote/RemoteContentValidator.hpp"

#include <algorithm>
#include <optional>

#include "RoamCore/Records/Pets/ItemIcons.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"

namespace roam {

namespace {

namespace fs = std::filesystem;

// The ids of an entry without anything inside its partner attribution.
std::vector<std::string> entryIDs(const Json& entry) {
    Json copy = entry;
    copy.erase("sponsor");
    return ContentValidator::draftIDs(copy);
}

struct Survivor {
    const std::string* bytes;
    Json object;
    std::vector<std::string> ids;
};

std::optional<Survivor> parsedEntry(const std::string& bytes, std::string_view cityID) {
    if (bytes.size() > RemoteContentValidator::maxEntryBytes)
        return std::nullopt;
    Json object;
    try {
        object = parseJson(bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!object.is_object())
        return std::nullopt;
    const auto city = object.find("cityId");
    if (city == object.end() || !city->is_string() || city->get_ref<const std::string&>() != cityID)
        return std::nullopt;
    Json withoutSponsor = object;
    withoutSponsor.erase("sponsor");
    if (ContentValidator::containsSponsor(withoutSponsor))
        return std::nullopt;
    if (const auto sponsor = object.find("sponsor"); sponsor != object.end()) {
        try {
            decodeJson<Sponsor>(*sponsor, JsonPath{});
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    std::vector<std::string> ids = entryIDs(object);
    const std::set<std::string> distinct(ids.begin(), ids.end());
    if (ids.empty() || distinct.size() != ids.size() ||
        !std::all_of(ids.begin(), ids.end(),
                     [](const std::string& id) { return RemoteContentValidator::isValidID(id); }))
        return std::nullopt;
    return Survivor{&bytes, std::move(object), std::move(ids)};
}

std::string rawText(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

struct Candidate {
    Story story;
    std::vector<std::string> ids;
};

// The indices, in order, of the stories of `passing` that stand: every reply a story follows up is
// `known` or belongs to a story of `passing` that stands. The stories share no id, so each reply
// has one owner; stories that follow up each other in a ring hold each other up.
std::vector<std::size_t> standingFollowers(const std::vector<Candidate>& passing,
                                           const std::set<std::string>& known) {
    std::map<std::string_view, std::size_t> owners;
    for (std::size_t index = 0; index < passing.size(); ++index)
        for (const StoryReply& reply : passing[index].story.replies)
            owners.emplace(reply.id, index);
    std::vector<std::vector<std::size_t>> followers(passing.size());
    std::vector<bool> fallen(passing.size(), false);
    std::vector<std::size_t> falling;
    for (std::size_t index = 0; index < passing.size(); ++index) {
        for (const std::string& reply : passing[index].story.fulfills) {
            if (known.contains(reply))
                continue;
            const auto owner = owners.find(reply);
            if (owner == owners.end()) {
                if (!fallen[index]) {
                    fallen[index] = true;
                    falling.push_back(index);
                }
            } else {
                followers[owner->second].push_back(index);
            }
        }
    }
    while (!falling.empty()) {
        const std::size_t index = falling.back();
        falling.pop_back();
        for (const std::size_t follower : followers[index])
            if (!fallen[follower]) {
                fallen[follower] = true;
                falling.push_back(follower);
            }
    }
    std::vector<std::size_t> standing;
    for (std::size_t index = 0; index < passing.size(); ++index)
        if (!fallen[index])
            standing.push_back(index);
    return standing;
}

// A run of deliveries, city after city, over content that grows as they are taken in. What the
// content has spoken for is kept up as it grows, so a city costs its own entries, never the content
// gathered before it: the content's ids with its stories' replies, the replies a story may follow up
// and the items a story may name.
class Judging {
  public:
    Judging(const RemoteContentValidator& gate, RemoteCityContent& content)
        : gate_(gate), content_(content), replies_(gate.bundledReplies) {
        for (const auto& [id, story] : content.stories) {
            held_.insert(id);
            for (const StoryReply& reply : story.replies) {
                held_.insert(reply.id);
                replies_.insert(reply.id);
            }
        }
        for (const auto& [id, item] : content.items)
            held_.insert(id);
        // The catalog's own item wins an id the content shares.
        for (const Item& item : gate.catalog.items().all())
            items_.emplace(item.id, item);
        for (const auto& [id, item] : content.items)
            items_.emplace(id, item);
    }

    // Adds the accepted souvenirs and stories of `entries` for `cityID` to the content. A fault
    // leaves whatever was accepted before it.
    void accept(const std::vector<std::string>& entries, std::string_view cityID) {
        try {
            judge(entries, cityID);
        } catch (const std::exception&) {
            // Nothing of a delivery may break the content.
        }
    }

  private:
    bool held(const std::string& id) const { return gate_.reserved.contains(id) || held_.contains(id); }

    void judge(const std::vector<std::string>& entries, std::string_view cityID) {
        const std::optional<City> city = gate_.catalog.find(cityID);
        if (!city || city->id != cityID)
            return;

        std::vector<Survivor> survivors;
        for (const std::string& bytes : entries)
            if (std::optional<Survivor> survivor = parsedEntry(bytes, cityID))
                survivors.push_back(std::move(*survivor));

        // Every id of the souvenir entries this city takes, which the city's stories may not use.
        std::set<std::string> taken;
        const auto isTaken = [&](const std::string& id) { return held(id) || taken.contains(id); };
        for (const Survivor& entry : survivors) {
            if (rawText(entry.object, "kind") != "souvenir" ||
                std::any_of(entry.ids.begin(), entry.ids.end(), isTaken))
                continue;
            Item item;
            try {
                item = decodeJson<Item>(entry.object, JsonPath{});
            } catch (const std::exception&) {
                continue;
            }
            if (item.source ||
                !ContentValidator::validate(item, gate_.cities, gate_.iconNames, gate_.paletteSymbols)
                     .empty())
                continue;
            taken.insert(entry.ids.begin(), entry.ids.end());
            held_.insert(item.id);
            items_.emplace(item.id, item);
            std::string id = item.id;
            content_.items.insert_or_assign(std::move(id), std::move(item));
        }

        const auto own = gate_.cities.find(std::string(cityID));
        const bool cityWithoutFacts = own == gate_.cities.end() || own->second.facts.empty();
        std::vector<Candidate> candidates;
        for (const Survivor& entry : survivors) {
            const std::string kind = rawText(entry.object, "kind");
            if ((kind != "arrival" && kind != "transit") ||
                std::any_of(entry.ids.begin(), entry.ids.end(), isTaken))
                continue;
            const auto requires_ = entry.object.find("requires");
            if (requires_ != entry.object.end() && requires_->is_object() && requires_->contains("terrain"))
                continue;
            Story story;
            try {
                story = decodeJson<Story>(entry.object, JsonPath{});
            } catch (const std::exception&) {
                continue;
            }
            const bool factsOK =
                (story.sponsor || cityWithoutFacts) ? story.factIds.empty() : !story.factIds.empty();
            const bool replies = story.replies.size() == 2 &&
                                 std::set<std::string>{story.replies[0].habit, story.replies[1].habit} ==
                                     std::set<std::string>{"talkative", "observant"};
            if (factsOK && replies)
                candidates.push_back(Candidate{std::move(story), entry.ids});
        }

        // A story may follow up a reply of another story of the same delivery; when that one fails,
        // the follower fails with it, and so on down the chain. The stories are judged once, with
        // every reply of the delivery taken as present; of those that pass, a story stands only
        // while each reply it follows up is known or belongs to a story that stands. Dropping the
        // fallen along the reversed follow-up links settles every chain in one walk, where judging
        // the survivors again after each fall took a pass per link.
        std::vector<Candidate> passing;
        {
            // The delivery's replies are lent to the known ones for the judgement only: a city after
            // this one may follow up a reply of a story that stands, never of one that fell.
            Lent lent{replies_, {}};
            for (const Candidate& candidate : candidates)
                for (const StoryReply& reply : candidate.story.replies)
                    if (replies_.insert(reply.id).second)
                        lent.ids.push_back(reply.id);
            std::set<std::string> passed;  // the ids of the stories that passed so far
            for (Candidate& candidate : candidates) {
                if (std::any_of(candidate.ids.begin(), candidate.ids.end(),
                                [&](const std::string& id) { return isTaken(id) || passed.contains(id); }) ||
                    !ContentValidator::validate(candidate.story, gate_.cities, gate_.storyTags, items_,
                                                replies_)
                         .empty())
                    continue;
                passed.insert(candidate.ids.begin(), candidate.ids.end());
                passing.push_back(std::move(candidate));
            }
        }
        for (std::size_t index : standingFollowers(passing, replies_)) {
            Story& story = passing[index].story;
            held_.insert(story.id);
            for (const StoryReply& reply : story.replies) {
                held_.insert(reply.id);
                replies_.insert(reply.id);
            }
            std::string id = story.id;
            content_.stories.insert_or_assign(std::move(id), std::move(story));
        }
    }

    // Ids added to a set for a while, taken out again however the while ends.
    struct Lent {
        std::set<std::string>& into;
        std::vector<std::string> ids;
        ~Lent() {
            for (const std::string& id : ids)
                into.erase(id);
        }
    };

    const RemoteContentValidator& gate_;
    RemoteCityContent& content_;
    std::set<std::string> held_;         // the content's ids and its stories' replies
    std::set<std::string> replies_;      // the bundled replies and those of the content's stories
    std::map<std::string, Item> items_;  // the catalog's items, then the content's
};

}  // namespace

bool RemoteContentValidator::isValidID(std::string_view id) {
    if (id.empty() || id.size() > 128)
        return false;
    const auto isAlnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    if (!isAlnum(id.front()))
        return false;
    return std::all_of(id.begin(), id.end(),
                       [&isAlnum](char c) { return isAlnum(c) || c == '.' || c == '_' || c == '-'; });
}

RemoteContentValidator::RemoteContentValidator(const fs::path& directory, CityCatalog catalogIn)
    : catalog(std::move(catalogIn)) {
    for (const City& city : catalog.all()) {
        reserved.insert(city.id);
        cities.emplace(city.id, city);
    }
    const std::string published = readContentFile(directory / "published-ids.txt");
    if (!text::isValidUtf8(published))
        throw DecodingError(DecodingError::Kind::dataCorrupted, JsonPath{},
                            "published-ids.txt is not UTF-8 text");
    reserved.merge(ContentValidator::publishedIDs(published));
    reserved.merge(ContentValidator::contentIDs(directory));

    pictures.palette = PetPalette::read(directory);
    pictures.icons = ItemIcons::read(directory);
    paletteSymbols = pictures.palette.spriteSymbols();
    for (const auto& [name, sprite] : pictures.icons)
        iconNames.insert(name);
    // A remote story may follow up a reply of a story the app ships.
    for (const Story& story : catalog.stories().all())
        for (const StoryReply& reply : story.replies)
            bundledReplies.insert(reply.id);
    storyTags.insert(catalog.wishes().tagIDs.begin(), catalog.wishes().tagIDs.end());
}

RemoteCityContent RemoteContentValidator::accepting(const std::vector<std::string>& entries,
                                                    std::string_view cityID,
                                                    RemoteCityContent content) const {
    try {
        Judging(*this, content).accept(entries, cityID);
    } catch (const std::exception&) {
        // Nothing of a delivery may break the content: a fault here leaves whatever was accepted.
    }
    return content;
}

RemoteCityContent RemoteContentValidator::accepting(const Deliveries& deliveries,
                                                    RemoteCityContent content) const {
    try {
        Judging judging(*this, content);
        for (const auto& [cityID, entries] : deliveries)
            judging.accept(entries, cityID);
    } catch (const std::exception&) {
        // As for one city: what was accepted before the fault stays.
    }
    return content;
}

}  // namespace roam
