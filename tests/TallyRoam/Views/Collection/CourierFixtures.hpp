#pragma once

// Couriers for the collection's tests and pictures: each has an English and a Chinese name, an
// introduction in both languages and a small round sprite in a colour of its own, so a picture shows
// the cards apart. The letters that bring them are bare: a stay's photo, or a passage's route cards.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"

namespace roam::app::fixtures {

inline std::string capitalised(std::string id) {
    if (!id.empty() && id[0] >= 'a' && id[0] <= 'z')
        id[0] = static_cast<char>(id[0] - 'a' + 'A');
    return id;
}

// A round body with two eyes, in one of the palette's colours picked by the id.
inline PixelSprite roundSprite(const std::string& id) {
    static const std::string colours = "obeyPiVnrg";
    const char body = colours[std::hash<std::string>{}(id) % colours.size()];
    std::vector<std::string> rows(20, std::string(20, '.'));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const int dx = 2 * x - 19;
            const int dy = 2 * y - 21;
            if (dx * dx + dy * dy <= 15 * 15)
                rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = body;
            else if (dx * dx + dy * dy <= 17 * 17)
                rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 'k';
        }
    for (const int x : {6, 12}) {
        rows[8][static_cast<std::size_t>(x)] = 'k';
        rows[8][static_cast<std::size_t>(x + 1)] = 'k';
        rows[9][static_cast<std::size_t>(x)] = 'k';
        rows[9][static_cast<std::size_t>(x + 1)] = 'k';
    }
    rows[13][9] = rows[13][10] = 'w';
    return PixelSprite{{20, 20}, rows};
}

inline CourierSnapshot courier(std::string id, CourierSnapshot::Tier tier = CourierSnapshot::Tier::common) {
    static const std::map<std::string, std::string> chinese = {
        {"fox", "狐狸"},  {"owl", "猫头鹰"}, {"bat", "蝙蝠"},    {"gull", "海鸥"}, {"skua", "贼鸥"},
        {"seal", "海豹"}, {"crab", "螃蟹"},  {"tern", "燕鸥"},   {"mole", "鼹鼠"}, {"otter", "水獭"},
        {"hare", "野兔"}, {"heron", "苍鹭"}, {"puffin", "海鹦"}, {"yak", "牦牛"},  {"camel", "骆驼"}};
    CourierSnapshot made;
    made.id = std::move(id);
    made.tier = tier;
    const std::string english = capitalised(made.id);
    const auto found = chinese.find(made.id);
    const std::string zh = found != chinese.end() ? found->second : english;
    made.names = {{"en", english}, {"zh-Hans", zh}};
    made.intro = {{"en", english + " carries the mail."}, {"zh-Hans", zh + "送信。"}};
    made.sprite = roundSprite(made.id);
    return made;
}

inline CourierSnapshot inSet(std::string id, CourierSnapshot::Tier tier, std::string set, std::int64_t number,
                             std::int64_t size) {
    CourierSnapshot made = courier(std::move(id), tier);
    const bool harbour = set == "harbour";
    made.set = CourierSnapshot::SetSlot{
        std::move(set),
        harbour ? LocalizedText{{"en", "Harbour friends"}, {"zh-Hans", "港口的朋友"}}
                : LocalizedText{{"en", "River folk"}, {"zh-Hans", "河边的居民"}},
        harbour ? LocalizedText{{"en", "Those who work the docks"}, {"zh-Hans", "在码头上忙碌的它们"}}
                : LocalizedText{{"en", "They carry letters upstream, against the current."},
                                {"zh-Hans", "它们逆着水流，把信往上游送。"}},
        number, size};
    return made;
}

inline CourierSnapshot onRoute(std::string id, TransitTerrain terrain, std::int64_t number, std::int64_t sea,
                               std::int64_t land) {
    CourierSnapshot made = courier(std::move(id), CourierSnapshot::Tier::route);
    made.route = CourierSnapshot::RouteSlot{terrain, number, {sea, land}};
    return made;
}

// A letter whose stay photo shows the courier.
inline Letter stay(std::int64_t id, CourierSnapshot met, std::string city, std::string day) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::postcard;
    letter.date = day;
    letter.encounter =
        EncounterPhoto::courierMeeting(std::move(city), std::move(met), day, {"pigeon", "teen"});
    return letter;
}

// A letter carrying one route card per courier met on the passage, over the North Sea.
inline Letter passage(std::int64_t id, std::vector<std::pair<CourierSnapshot, std::string>> met) {
    Letter letter;
    letter.id = id;
    letter.transitEncounterCards.emplace();
    for (auto& [courier, day] : met) {
        TransitEncounterCard card;
        card.passageDay = day;
        card.region = {{"en", "North Sea"}, {"zh-Hans", "北海"}};
        card.routePhoto = RouteCourierPhoto{courier, {}};
        letter.transitEncounterCards->push_back(std::move(card));
    }
    return letter;
}

}  // namespace roam::app::fixtures
