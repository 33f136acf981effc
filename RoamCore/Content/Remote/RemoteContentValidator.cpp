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

bool sharesAny(const std::vector<std::string>& ids, const std::set<std::string>& taken) {
    return std::any_of(ids.begin(), ids.end(),
                       [&taken](const std::string& id) { return taken.contains(id); });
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

std::set<std::string> replyIDsOf(const std::map<std::string, Story>& stories) {
    std::set<std::string> ids;
    for (const auto& [id, story] : stories)
        for (const StoryReply& reply : story.replies)
            ids.insert(reply.id);
    return ids;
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
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory))
        if (entry.path().extension() == ".json" && entry.is_regular_file())
            files.push_back(entry.path());
    for (const fs::path& file : files)
        for (std::string& id : ContentValidator::draftIDs(parseJson(readContentFile(file))))
            reserved.insert(std::move(id));

    pictures.palette = PetPalette::read(directory);
    pictures.icons = ItemIcons::read(directory);
    paletteSymbols = pictures.palette.spriteSymbols();
    for (const auto& [name, sprite] : pictures.icons)
        iconNames.insert(name);
    // A remote story may follow up a reply of a story the app ships.
    for (const Story& story : catalog.stories().all())
        for (const StoryReply& reply : story.replies)
            bundledReplies.insert(reply.id);
}

RemoteCityContent RemoteContentValidator::accepting(const std::vector<std::string>& entries,
                                                    std::string_view cityID,
                                                    RemoteCityContent content) const {
    try {
        const std::optional<City> city = catalog.find(cityID);
        if (!city || city->id != cityID)
            return content;

        std::set<std::string> taken = reserved;
        for (const auto& [id, story] : content.stories)
            taken.insert(id);
        for (const auto& [id, item] : content.items)
            taken.insert(id);
        taken.merge(replyIDsOf(content.stories));
        const std::set<std::string> knownReplies = [&] {
            std::set<std::string> ids = bundledReplies;
            ids.merge(replyIDsOf(content.stories));
            return ids;
        }();

        std::vector<Survivor> survivors;
        for (const std::string& bytes : entries)
            if (std::optional<Survivor> survivor = parsedEntry(bytes, cityID))
                survivors.push_back(std::move(*survivor));

        for (const Survivor& entry : survivors) {
            if (rawText(entry.object, "kind") != "souvenir" || sharesAny(entry.ids, taken))
                continue;
            Item item;
            try {
                item = decodeJson<Item>(entry.object, JsonPath{});
            } catch (const std::exception&) {
                continue;
            }
            if (item.source || !ContentValidator::validate(item, cities, iconNames, paletteSymbols).empty())
                continue;
            taken.insert(entry.ids.begin(), entry.ids.end());
            std::string id = item.id;
            content.items.insert_or_assign(std::move(id), std::move(item));
        }

        std::map<std::string, Item> itemIndex;
        for (const Item& item : catalog.items().all())
            itemIndex.emplace(item.id, item);
        for (const auto& [id, item] : content.items)
            itemIndex.emplace(id, item);
        const auto own = cities.find(std::string(cityID));
        const bool cityWithoutFacts = own == cities.end() || own->second.facts.empty();
        // Story tags are the words a wish can name.
        const std::set<std::string> tags(catalog.wishes().tagIDs.begin(), catalog.wishes().tagIDs.end());

        std::vector<Candidate> candidates;
        for (const Survivor& entry : survivors) {
            const std::string kind = rawText(entry.object, "kind");
            if ((kind != "arrival" && kind != "transit") || sharesAny(entry.ids, taken))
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
        std::set<std::string> replyIds = knownReplies;
        for (const Candidate& candidate : candidates)
            for (const StoryReply& reply : candidate.story.replies)
                replyIds.insert(reply.id);
        std::set<std::string> pass = taken;
        std::vector<Candidate> passing;
        for (Candidate& candidate : candidates) {
            if (sharesAny(candidate.ids, pass) ||
                !ContentValidator::validate(candidate.story, cities, tags, itemIndex, replyIds).empty())
                continue;
            pass.insert(candidate.ids.begin(), candidate.ids.end());
            passing.push_back(std::move(candidate));
        }
        for (std::size_t index : standingFollowers(passing, knownReplies)) {
            std::string id = passing[index].story.id;
            content.stories.insert_or_assign(std::move(id), std::move(passing[index].story));
        }
    } catch (const std::exception&) {
        // Nothing of a delivery may break the content: a fault here leaves whatever was accepted.
    }
    return content;
}

}  // namespace roam
