#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Letters/MailRouteScene.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

// "mail-routes.json" with the scenes of "mail-route-scenes/": serial stories told one chapter per
// letter as the pet and the user spend days together. The file is required; each route lights one
// line of the post-office wall map once its last chapter is delivered, so there are at most seven.
struct MailRouteContent {
    struct Route {
        struct Chapter {
            LocalizedText title;               // no slot
            LocalizedText text;                // {pet} and {home}
            std::optional<std::string> scene;  // id of a file in "mail-route-scenes/"

            static Chapter fromJson(const Json& json, const JsonPath& path);
            bool operator==(const Chapter&) const = default;
        };

        // What a home needs for the route to be told there ("homeNear"): a city with one of the
        // geographic tags within `withinKm` of it, the home itself included (0: the home itself).
        struct HomeNear {
            std::vector<std::string> tags;
            double withinKm = 0;

            static HomeNear fromJson(const Json& json, const JsonPath& path);
            bool operator==(const HomeNear&) const = default;
        };

        std::string id;
        LocalizedText title;
        std::vector<Chapter> chapters;         // chapter numbers are 1-based positions here
        std::optional<std::string> continent;  // the wall-map line the route prefers, by raw value
        std::optional<HomeNear> homeNear;      // none: every home
        // The route runs on a railway (a night train's mail car): told only to a home a railway reaches.
        bool railway = false;

        static Route fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Route&) const = default;
    };

    static constexpr std::string_view file = "mail-routes.json";
    static constexpr std::string_view sceneFolder = "mail-route-scenes/";
    static constexpr std::string_view paletteFile = "sprites/palette.json";

    std::int64_t version = 1;
    std::vector<Route> routes;                     // file order: the first unfinished route is served
    std::map<std::string, MailRouteScene> scenes;  // the validated scenes the chapters name

    // "^[a-z0-9]+(?:-[a-z0-9]+)*$": route and scene ids, lower case in groups joined by single hyphens.
    static const text::Regex& idPattern();

    // Reads the routes, then (only when a chapter names a scene) the palette and each named scene in
    // id order. Read and decoding errors of the routes and the palette pass unchanged; the first
    // broken rule throws ContentValidationError with one issue: "mailRouteCount", then "mailRoutes",
    // then "mailRouteScene" for the first failing scene (its read and decoding errors included).
    static MailRouteContent load(const std::filesystem::path& directory);

    // The scene of chapter `chapter` (from 1) of the first route with that id, when it has one.
    const MailRouteScene* scene(std::string_view routeId, std::int64_t chapter) const;

    // The routes only; `scenes` is filled by load.
    static MailRouteContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const MailRouteContent&) const = default;
};

}  // namespace roam
