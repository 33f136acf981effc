/*
 * Loads the mail routes and their scenes from the content directory and stops at the first broken
 * rule. The fromJson functions only decode; load then applies the rules to the routes, gathers the
 * scene ids the chapters name, and reads each scene once against the palette's symbols. What load
 * returns therefore has a scene for every id a chapter names, and scene() looks pictures up in
 * that map by route id and chapter number.
 */
#include "RoamCore/Records/Letters/MailRouteContent.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Records/Letters/MailRouteMapLine.hpp"
#include "RoamCore/Records/World/CityContent.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/TransitMailContent.hpp"

namespace roam {

namespace {

constexpr std::string_view kRoutesMessage =
    "Mail routes require unique IDs, bilingual titles and chapters, and only {pet} and {home} slots in "
    "chapter text";
constexpr std::string_view kSceneMessage =
    "A mail route scene needs a lowercase ID, a size of at most 160x96, 1 to 12 frames of that size in "
    "palette symbols, a sequence of 1 to 96 frame indices, an interval of 0.1 to 2 seconds, and a pet "
    "anchor inside the picture";

// Half the Earth's circumference: no home is farther than that from any city.
constexpr double kHomeNearMaxKm = 20'000;

// At least one tag is needed, and each must be a known geographic tag. Both ends of the distance
// range are accepted, and a distance that is not a number fails the comparisons.
bool isValidHomeNear(const MailRouteContent::Route::HomeNear& near) {
    return !near.tags.empty() &&
           std::all_of(near.tags.begin(), near.tags.end(),
                       [](const std::string& tag) { return CityContent::geographicTags().contains(tag); }) &&
           near.withinKm >= 0 && near.withinKm <= kHomeNearMaxKm;
}

// The list given to isPlainText holds the slots a text may use: none in titles, pet and home in
// chapter text. The continent is not judged here, because MailRouteMapLines::assigned falls back
// to the first free line when it does not recognise the name.
bool isValidRoute(const MailRouteContent::Route& route) {
    if (route.homeNear && !isValidHomeNear(*route.homeNear))
        return false;
    if (!MailRouteContent::idPattern().search(route.id) ||
        !TransitMailContent::isPlainText(route.title, {}) || route.chapters.empty())
        return false;
    for (const MailRouteContent::Route::Chapter& chapter : route.chapters)
        if (!TransitMailContent::isPlainText(chapter.title, {}) ||
            !TransitMailContent::isPlainText(chapter.text, {"pet", "home"}))
            return false;
    return true;
}

// The palette's one-character keys, whatever their colour: the transparent key draws too.
std::set<std::string> paletteSymbols(const std::filesystem::path& directory) {
    const std::string bytes = readContentFile(directory / MailRouteContent::paletteFile);
    // The colour is optional so that a key without one still decodes; only the keys are used
    // below.
    const auto palette = decodeJsonText<std::map<std::string, std::optional<std::string>>>(bytes);
    std::set<std::string> symbols;
    // Counted in user-perceived characters, the same unit MailRouteScene::isValid splits its rows
    // into, so a symbol of several bytes still counts as one. A longer key could never match a
    // single pixel and is left out.
    for (const auto& [key, color] : palette)
        if (text::graphemeCount(key) == 1)
            symbols.insert(key);
    return symbols;
}

// The scene under `id`, or absent when any of its checks fails; the id is checked before it names a file.
std::optional<MailRouteScene> readScene(const std::filesystem::path& directory, const std::string& id,
                                        const std::set<std::string>& symbols) {
    // The pattern admits neither slashes nor dots, so an id can only name a file directly inside
    // the scene folder.
    if (!MailRouteContent::idPattern().search(id))
        return std::nullopt;
    // A scene that cannot be read or decoded ends like one that breaks a rule, as an absent
    // result, so load reports all three as the same issue. Other exceptions pass through.
    try {
        const std::string bytes =
            readContentFile(directory / (std::string(MailRouteContent::sceneFolder) + id + ".json"));
        MailRouteScene scene = decodeJsonText<MailRouteScene>(bytes);
        if (!scene.isValid(symbols))
            return std::nullopt;
        return scene;
    } catch (const std::filesystem::filesystem_error&) {
        return std::nullopt;
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

}  // namespace

// The anchors matter because callers use search, which would otherwise accept a matching piece of
// a longer text. For example "night-mail-2" matches, while "night--mail", "-mail" and "Mail" do
// not. The expression is built once, on the first call.
const text::Regex& MailRouteContent::idPattern() {
    static const text::Regex pattern("^[a-z0-9]+(?:-[a-z0-9]+)*$");
    return pattern;
}

MailRouteContent::Route::Chapter MailRouteContent::Route::Chapter::fromJson(const Json& json,
                                                                            const JsonPath& path) {
    JsonObjectReader r(json, path);
    Chapter chapter;
    chapter.title = r.required<LocalizedText>("title");
    chapter.text = r.required<LocalizedText>("text");
    chapter.scene = r.optional<std::string>("scene");
    return chapter;
}

MailRouteContent::Route::HomeNear MailRouteContent::Route::HomeNear::fromJson(const Json& json,
                                                                              const JsonPath& path) {
    JsonObjectReader r(json, path);
    HomeNear near;
    near.tags = r.required<std::vector<std::string>>("tags");
    near.withinKm = r.defaulted<double>("withinKm", 0);
    return near;
}

MailRouteContent::Route MailRouteContent::Route::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Route route;
    route.id = r.required<std::string>("id");
    route.title = r.required<LocalizedText>("title");
    route.chapters = r.required<std::vector<Chapter>>("chapters");
    route.continent = r.optional<std::string>("continent");
    route.homeNear = r.optional<HomeNear>("homeNear");
    route.railway = r.defaulted<bool>("railway", false);
    return route;
}

MailRouteContent MailRouteContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    MailRouteContent content;
    content.version = r.required<std::int64_t>("version");
    content.routes = r.required<std::vector<Route>>("routes");
    return content;
}

MailRouteContent MailRouteContent::load(const std::filesystem::path& directory) {
    MailRouteContent content = decodeJsonText<MailRouteContent>(readContentFile(directory / file));

    // The limit follows the map's own list of lines, so it changes when a line is added there.
    // With seven lines, a pack of eight routes fails here, before any route is looked at.
    const std::size_t lineCount = MailRouteMapLines::allCases.size();
    if (content.routes.size() > lineCount)
        throw ContentValidationError(std::string(file), "mailRouteCount",
                                     "The wall map has " + std::to_string(lineCount) +
                                         " lines, but the pack contains " +
                                         std::to_string(content.routes.size()) + " mail routes");

    std::set<std::string> ids;
    bool sound = content.version >= 1 && !content.routes.empty();
    // insert reports false for an id already seen, which is how duplicates are caught. Once sound
    // is false, the && skips the checks of the remaining routes.
    for (const Route& route : content.routes)
        sound = sound && ids.insert(route.id).second && isValidRoute(route);
    if (!sound)
        throw ContentValidationError(std::string(file), "mailRoutes", std::string(kRoutesMessage));

    std::set<std::string> sceneIds;  // ascending, each once
    for (const Route& route : content.routes)
        for (const Route::Chapter& chapter : route.chapters)
            if (chapter.scene)
                sceneIds.insert(*chapter.scene);
    // A pack whose chapters name no scene returns here and needs no palette file.
    if (sceneIds.empty())
        return content;

    const std::set<std::string> symbols = paletteSymbols(directory);
    // Chapters that name the same scene share one map entry, and the ascending order fixes which
    // failure is reported: if "a" and "b" are both broken, the issue names "a".
    for (const std::string& id : sceneIds) {
        std::optional<MailRouteScene> scene = readScene(directory, id, symbols);
        if (!scene)
            throw ContentValidationError(std::string(sceneFolder) + id + ".json", "mailRouteScene",
                                         std::string(kSceneMessage));
        content.scenes.emplace(id, std::move(*scene));
    }
    return content;
}

const MailRouteScene* MailRouteContent::scene(std::string_view routeId, std::int64_t chapter) const {
    const auto route =
        std::find_if(routes.begin(), routes.end(), [&](const Route& r) { return r.id == routeId; });
    // The range is tested before the number becomes an index: in a route of three chapters, 1 to 3
    // map to positions 0 to 2, while 0 and 4 give null. An unknown route id gives null as well.
    if (route == routes.end() || chapter < 1 || chapter > static_cast<std::int64_t>(route->chapters.size()))
        return nullptr;
    const std::optional<std::string>& sceneId = route->chapters[static_cast<std::size_t>(chapter - 1)].scene;
    if (!sceneId)
        return nullptr;
    // The name is found after load; content that was only decoded by fromJson has an empty map and
    // gives null here. The returned pointer refers into this object's map, so it must not outlive
    // the content.
    const auto found = scenes.find(*sceneId);
    return found == scenes.end() ? nullptr : &found->second;
}

}  // namespace roam
