#pragma once

// What the pet's room shows and what its clicks do, as plain values built from the journey, the pet's
// record, the content and what the room scene is handed (the window's weather, the selected souvenir,
// what the model's flows say about the room): the room picture's input, the floor, the words for those
// who cannot see it, the friend and the letter at the door, one bubble, the crate's label and the click
// targets. Every text is already in the language of the localisation it was made with. Nothing is kept:
// the scene makes one for each change and updates its pictures and targets from it.
//
//     const RoomDisplay display = RoomDisplay::make({.journey = j, .care = c, .catalog = catalog, ...});
//     frames = RoomArt::frames(display.room, theme, pets);

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Display/Pixels/RoomPixels.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Letters/PostOfficeStage.hpp"
#include "RoamCore/Records/Pixels/WindowSunset.hpp"
#include "RoamCore/Records/Pixels/WindowWeather.hpp"
#include "RoamCore/Records/Road/FriendContent.hpp"
#include "RoamCore/Records/Usage/UsageEvents.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/PixelSprite.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Home/HomeDisplay.hpp"

#include <QPainterPath>
#include <QRectF>

namespace roam::app {

// What is seen through the room's window: the home city's weather, and its sunset glow.
struct RoomWindow {
    std::optional<WindowWeather> weather;
    std::optional<WindowSunset> sunset;
};

// What a floor object or the friend says when clicked, shown in a note over the room. A note with
// another id is another note. Ids: "friend-<friend>", a parcel's id, a rug patch's city id, "board",
// "crate".
struct RoomFloorNote {
    std::string id;
    std::string title;
    std::string text;  // for a visitor's note, its words of the day when it opened
    std::vector<std::string> sponsorTags = {};
    std::optional<FriendContent::Entry> visitor = std::nullopt;  // the friend whose note this is
    bool operator==(const RoomFloorNote&) const = default;
};

// What a click on a target does.
namespace RoomClick {
struct Select {  // a souvenir becomes the selection, or none is
    std::optional<std::string> id;
    bool operator==(const Select&) const = default;
};
struct ShowCollection {
    CollectionTab tab = CollectionTab::souvenirs;
    bool operator==(const ShowCollection&) const = default;
};
struct OpenMailRoute {
    std::string routeId;
    bool operator==(const OpenMailRoute&) const = default;
};
struct ShowProfile {
    bool operator==(const ShowProfile&) const = default;
};
struct ShowStrayLetter {
    bool operator==(const ShowStrayLetter&) const = default;
};
// The parcel is opened first; its note names what it held once that is owned.
struct OpenParcel {
    std::string parcelId;
    std::string itemID;
    bool operator==(const OpenParcel&) const = default;
};
struct ShowBoxes {
    bool operator==(const ShowBoxes&) const = default;
};
struct OpenNote {
    RoomFloorNote note;
    bool operator==(const OpenNote&) const = default;
};
// The unread letters' reading ritual, when any letter is still unread by the time of the click.
struct ActivateHomeAction {
    bool operator==(const ActivateHomeAction&) const = default;
};
// The delivered letter with that id, opened in the mail tab.
struct OpenCollectionLetter {
    std::int64_t letterId = 0;
    bool operator==(const OpenCollectionLetter&) const = default;
};
struct Nothing {
    bool operator==(const Nothing&) const = default;
};
using Action = std::variant<Select, ShowCollection, OpenMailRoute, ShowProfile, ShowStrayLetter, OpenParcel,
                            ShowBoxes, OpenNote, ActivateHomeAction, OpenCollectionLetter, Nothing>;
}  // namespace RoomClick

// What the room is built from besides the journey, the record and the content: what the model's flows
// and the scene know.
struct RoomInputs {
    const JourneyState& journey;
    const CareState& care;
    const CityCatalog& catalog;
    const L10n& l10n;
    const Calendar& calendar;
    Instant now;
    PostOfficeStage stage = PostOfficeStage::drafty;
    // The owned item with that id, none for one the pet does not own.
    std::function<std::optional<Item>(const std::string&)> ownedItem;
    std::optional<UsageEventNote> nightcap = std::nullopt;
    std::optional<std::string> goodNight = std::nullopt;  // the nightcap's words
    std::optional<FriendContent::Entry> visitor = std::nullopt;
    std::optional<std::pair<Item, std::string>> memory = std::nullopt;  // a souvenir and what it recalls
    std::optional<std::string> decoration = std::nullopt;
    PetForm form = PetForm::hatchling;
    std::optional<TravellerIdentity> identity = std::nullopt;
    RoomWindow window = {};
    std::optional<std::string> selected = std::nullopt;  // the selected souvenir's id
};

struct RoomDisplay {
    // The bubble on show: where (room pixels), what it says and, for a sponsored souvenir, whose it is.
    struct Bubble {
        QRectF region;
        std::string text;
        std::optional<std::string> sponsorTag = std::nullopt;
        bool operator==(const Bubble&) const = default;
    };
    // A click target in room pixels, topmost last.
    struct Hotspot {
        std::string id;  // "cabinet", "shelf:<item>", "slot:<slot>", "route:<route>", "pet", "friend",
                         // "stray", "parcel:<n>", "patch:<city>", "board", "crate", "bubble"
        QRectF rect;
        std::string label;
        RoomClick::Action click = RoomClick::Nothing{};
        bool clearsSelection = true;  // the selection goes before the click does its work
        bool operator==(const Hotspot&) const = default;
    };
    // A picture over the room: the visiting friend (its sprite), the note it left, the letter at the door.
    struct Sprite {
        enum class Kind { visitor, visitNote, strayLetter };
        Kind kind = Kind::visitor;
        PixelSprite visitor = {};  // only for `Kind::visitor`
        QRectF rect;
        bool operator==(const Sprite&) const = default;
    };

    RoomPixels::RoomInput room;
    HomeFloorDisplay floor;
    std::string label;  // the room's stage, and what the window shows when it shows anything
    std::vector<Sprite> sprites;
    std::optional<Bubble> bubble;
    std::optional<std::string> crateLabel;  // the crate's words on its paper label
    bool crateLabelOnHover = false;         // an opened crate shows them only under the pointer
    std::vector<Hotspot> hotspots;
    std::map<std::string, QPainterPath> shapes;  // the click shapes of route hotspots, in room pixels

    static RoomDisplay make(const RoomInputs& in);
    // The note a freshly opened parcel shows: what it held, its description and its sponsor.
    static RoomFloorNote parcelNote(const std::string& parcelId, const Item& item, const L10n& l10n);
};

}  // namespace roam::app
