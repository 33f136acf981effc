/*
 * Works out what the home room shows and what a click in it does, as plain data without widgets or
 * painting. RoomDisplay::make first settles the shared facts in a Scene, then derives the room
 * input, the floor and the label, and lastly lets four add functions append sprites, hotspots and
 * the bubble to the same result. Because picture and targets read the same Scene, they agree on
 * where the pet and its friend are. The order of the add calls is the stacking order of the
 * targets, so moving one changes which target wins where two overlap.
 */
#include "TallyRoam/Views/Home/RoomDisplay.hpp"

#include <algorithm>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Records/Care/HomeVisits.hpp"
#include "RoamCore/Records/Care/RoomLayout.hpp"
#include "RoamCore/Rules/Care/RoomLayoutRules.hpp"
#include "RoamCore/Rules/Correspondence/StrayLetterRules.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Views/Home/RoomArt.hpp"

namespace roam::app {

namespace {

using Display = RoomDisplay;
using Hotspot = RoomDisplay::Hotspot;

constexpr QRectF souvenirBubbleRegion{8, 3, 224, 37};
constexpr double returnedRecently = 3600;  // s after coming home the pet still says so

// The hatchling's bubble sits 7 units lower, covering y 83 to 108 where the other forms have 76 to
// 101; x runs from 96 to 172 for all.
QRectF petBubbleRegion(PetForm form) {
    return {96, form == PetForm::hatchling ? 83.0 : 76.0, 76, 25};
}

// A day key in its full written form; the key itself when it is no date.
std::string fullDay(const std::string& dayKey, const L10n& l10n, const Calendar& calendar) {
    if (!DayKey::date(dayKey, calendar))
        return dayKey;
    return l10n.day(dayKey, true);
}

QRectF rectOf(const RoomLayout::Bounds& b) {
    return {static_cast<double>(b.x), static_cast<double>(b.y), static_cast<double>(b.width),
            static_cast<double>(b.height)};
}

// Adds a margin on all four sides: a 10 by 10 rect at (20, 30) grown by 1 becomes 12 by 12 at (19,
// 29).
QRectF grown(const QRectF& rect, double by) {
    return rect.adjusted(-by, -by, by, by);
}

// What the room's parts agree on: who is where and what the pet is doing.
struct Scene {
    std::vector<RoomMailRoute> routes;
    std::vector<Item> shelf;
    std::map<RoomSlot, Item> placements;
    bool napping = false;
    bool note = false;    // the friend left a note instead of staying
    bool seated = false;  // the friend sits at the tea corner
    bool recentlyHome = false;
    std::optional<PetBubble> petBubble;
    bool watchesRain = false;
};

Scene sceneOf(const RoomInputs& in) {
    // The fields below build on one another, so their order counts: note reads napping, seated
    // reads both, and watchesRain also reads recentlyHome and petBubble.
    const JourneyState& journey = in.journey;
    Scene made;
    made.routes = roomMailRoutes(journey, in.catalog, in.now);
    // A souvenir that ownedItem does not find is skipped and the later ones move up. If the second
    // of three is missing, the third takes index 1, in the picture and in the hotspots alike,
    // since both use this list.
    for (const CareState::Souvenir& souvenir : RoomLayout::shelf(in.care))
        if (std::optional<Item> item = in.ownedItem(souvenir.id))
            made.shelf.push_back(std::move(*item));
    made.placements = roomItems(in.care, in.catalog, in.stage);
    made.napping = RoomLayout::isNapping(journey, in.nightcap, in.now, in.calendar);
    // A nap forces the note. The flag may be set with nobody visiting; addVisitors reads it after
    // checking for a visitor.
    made.note = made.napping || HomeVisits::leavesNote(journey.seed, DayKey::day(in.now, in.calendar));
    made.seated = !made.napping && in.visitor && !made.note && journey.petIsHome() &&
                  in.stage >= PostOfficeStage::teaCorner;
    // The limit is exclusive: 3599 s after returnedAt still counts, 3600 s does not. Without a
    // recorded homecoming it stays false.
    made.recentlyHome = journey.phase == JourneyState::Phase::home && journey.homecoming &&
                        in.now.since(journey.homecoming->returnedAt) < returnedRecently;
    made.petBubble = PetBubble::current(journey, in.now, in.care);
    const bool rainy = in.window.weather && WindowWeathers::isWet(*in.window.weather);
    // The window is for a pet that nothing else claims: a reply or mail bubble, a good night or a
    // memory keeps it away. A bag bubble does not, and addBubble then drops that bubble. So on a
    // wet day a pet with an empty bag sits at the window in silence, while one with unread mail
    // stays put and says so.
    made.watchesRain = rainy && journey.phase == JourneyState::Phase::home && !made.napping &&
                       !made.recentlyHome && !made.seated && !in.goodNight &&
                       (!made.petBubble || std::holds_alternative<PetBubble::Bag>(made.petBubble->kind)) &&
                       !in.memory;
    return made;
}

RoomPixels::RoomInput roomOf(const RoomInputs& in, const Scene& scene) {
    // Phase 0 is a starting value that RoomArt::frames overwrites in its own copy. The stored
    // count goes in unclamped, as RoomArt::image limits it.
    return {.pet = in.journey.pet,
            .shelf = scene.shelf,
            .form = in.form,
            .identity = in.identity,
            .placements = scene.placements,
            .nightcap = in.nightcap.has_value(),
            .napping = scene.napping,
            .petIsHome = in.journey.petIsHome(),
            .routeMap = RoomMailRoute::lines(scene.routes),
            .decoration = in.decoration,
            .storedCount = RoomLayout::storedSouvenirCount(in.care, roomStage(in.stage)),
            .stage = roomStage(in.stage),
            .weather = in.window.weather,
            .sunset = in.window.sunset,
            .byWindow = scene.watchesRain,
            .phase = 0};
}

// The room's words for those who cannot see it: its stage, and the window when it shows anything.
std::string labelOf(const RoomInputs& in) {
    const L10n& l10n = in.l10n;
    const std::string stageName = l10n("room.stage." + std::to_string(in.stage.rawValue()));
    std::optional<std::string> windowText;
    // A sunset wins when the window has both a sunset and weather, so the label names just one of
    // them. With neither, the stage name stands alone.
    if (in.window.sunset)
        windowText =
            l10n(*in.window.sunset == WindowSunset::vivid ? "room.windowSunset" : "room.windowSunsetCloudy");
    else if (in.window.weather)
        windowText = l10n(WindowWeathers::nameKey(*in.window.weather));
    return windowText ? l10n("home.windowWeather", stageName, *windowText) : stageName;
}

// The furniture's targets: the cabinet, the shelf, the placed souvenirs and the wall map's routes, each
// route taking only the cells nearest to its line.
void addFurniture(Display& made, const RoomInputs& in, const Scene& scene) {
    const L10n& l10n = in.l10n;
    made.hotspots.push_back({.id = "cabinet",
                             .rect = HomeRoomLayout::cabinet,
                             .label = l10n("home.allSouvenirs"),
                             .click = RoomClick::ShowCollection{CollectionTab::souvenirs}});
    // These clicks set the selection themselves, so they are marked as not clearing it; the placed
    // souvenirs below do the same.
    for (std::size_t i = 0; i < scene.shelf.size(); ++i)
        made.hotspots.push_back(
            {.id = "shelf:" + scene.shelf[i].id,
             .rect = grown(rectOf(RoomLayout::shelfItemBounds(static_cast<std::int64_t>(i))), 1),
             .label = l10n.itemName(scene.shelf[i]),
             .click = RoomClick::Select{scene.shelf[i].id},
             .clearsSelection = false});
    for (const auto& [slot, item] : scene.placements) {
        const std::string name(RoomSlots::rawValue(slot));
        made.hotspots.push_back(
            {.id = "slot:" + name,
             .rect = grown(rectOf(RoomLayout::slotBounds(slot)), 1),
             .label = l10n("room.placedItem", l10n("room.slot." + name), l10n.itemName(item)),
             .click = RoomClick::Select{item.id},
             .clearsSelection = false});
    }
    // The route map was made from scene.routes in the same order, so regions[i] belongs to
    // routes[i] and the index stays in range. Scale 1 makes a map cell one room unit; the shapes
    // start at (0, 0), hence the shift to the map's corner below.
    const std::vector<QPainterPath> regions = RoomMailRoute::hitRegions(made.room.routeMap, 1);
    const QRectF wallMap = rectOf(RoomLayout::routeMap);
    for (std::size_t i = 0; i < scene.routes.size(); ++i) {
        const RoomMailRoute& route = scene.routes[i];
        const std::string title =
            LetterComposer::localized(route.settlement.routeTitle, l10n).value_or(l10n("mailRoute.title"));
        const std::string id = "route:" + route.id();
        // The route targets share the full map as their rect and would cover one another; the
        // outline kept in shapes under the same id tells them apart.
        made.hotspots.push_back({.id = id,
                                 .rect = wallMap,
                                 .label = l10n("mailRoute.wallMap", title),
                                 .click = RoomClick::OpenMailRoute{route.id()}});
        made.shapes[id] = regions[i].translated(wallMap.topLeft());
    }
}

// Who is in the room: the pet at home, a visiting friend (or the note it left) and a letter at the door.
void addVisitors(Display& made, const RoomInputs& in, const Scene& scene) {
    const L10n& l10n = in.l10n;
    if (in.journey.petIsHome())
        made.hotspots.push_back(
            {.id = "pet",
             .rect = grown(rectOf(RoomLayout::petBounds(in.form, scene.napping || scene.watchesRain)), 2),
             .label = l10n("home.profile"),
             .click = RoomClick::ShowProfile{}});
    if (in.visitor) {
        const FriendContent::Entry& visitor = *in.visitor;
        const std::string name =
            LetterComposer::localized(visitor.name, l10n).value_or(l10n("friends.unknown"));
        // The note comes first, then the tea seat, then standing. Rect, sprite and label repeat
        // this choice and must change together. With the pet away, a friend who leaves no note
        // stands, because seated needs the pet at home.
        const QRectF rect = scene.note     ? HomeRoomLayout::visitNote
                            : scene.seated ? HomeRoomLayout::seatedVisitor
                                           : HomeRoomLayout::visitor;
        made.sprites.push_back(scene.note
                                   ? Display::Sprite{.kind = Display::Sprite::Kind::visitNote, .rect = rect}
                                   : Display::Sprite{.kind = Display::Sprite::Kind::visitor,
                                                     .visitor = visitor.sprite,
                                                     .rect = rect});
        const std::string label = l10n(scene.note     ? "home.friendNote"
                                       : scene.seated ? "home.friendTea"
                                                      : "home.friendVisit",
                                       name);
        // Added after the pet, so the friend takes the click where the two overlap. The note's
        // text stays empty, and the friend's entry travels along in visitor.
        made.hotspots.push_back({.id = "friend",
                                 .rect = scene.note ? grown(rect, 2) : rect,
                                 .label = label,
                                 .click = RoomClick::OpenNote{{.id = "friend-" + visitor.id,
                                                               .title = label,
                                                               .text = "",
                                                               .sponsorTags = {},
                                                               .visitor = visitor}}});
    }
    if (StrayLetterRules::strayLetterAtDoor(in.journey)) {
        made.sprites.push_back(
            {.kind = Display::Sprite::Kind::strayLetter, .rect = HomeRoomLayout::strayLetter});
        made.hotspots.push_back({.id = "stray",
                                 .rect = HomeRoomLayout::strayLetter,
                                 .label = l10n("stray.doorLabel"),
                                 .click = RoomClick::ShowStrayLetter{}});
    }
}

// The floor's targets: its parcels, the rug's patches, the loose board and the crate, whose label shows
// until it is opened and afterwards only while the pointer is over it.
void addFloor(Display& made, const RoomInputs& in) {
    const L10n& l10n = in.l10n;
    const RoomFloor& floor = made.floor.floor;
    for (std::size_t i = 0; i < floor.parcels.size(); ++i) {
        const HomeFloorParcel& parcel = floor.parcels[i];
        // A parcel whose item is not found keeps its target and shows the raw item id as its name.
        // The hotspot id uses the index, so two parcels with the same item stay distinct, while
        // the click carries the parcel's own id.
        const std::optional<Item> item = in.ownedItem(parcel.itemID);
        made.hotspots.push_back(
            {.id = "parcel:" + std::to_string(i),
             .rect = rectOf(RoomLayout::parcel(static_cast<std::int64_t>(i))),
             .label = l10n("floor.parcel.open", item ? l10n.itemName(*item) : parcel.itemID),
             .click = RoomClick::OpenParcel{parcel.id(), parcel.itemID}});
    }
    for (std::size_t i = 0; i < floor.patches.size(); ++i) {
        const RoomFloor::Patch& patch = floor.patches[i];
        const std::string city = l10n.cityName(in.catalog.city(patch.id));
        const std::string day = fullDay(patch.firstStay, l10n, in.calendar);
        made.hotspots.push_back(
            {.id = "patch:" + patch.id,
             .rect = rectOf(RoomLayout::rugPatch(static_cast<std::int64_t>(i))),
             .label = l10n("floor.rug.patch", city, day),
             .click = RoomClick::OpenNote{
                 {.id = patch.id, .title = city, .text = l10n("floor.rug.firstStay", day)}}});
    }
    // The presence of this line also decides in RoomArt::floor whether the loose board is painted,
    // so picture and target appear together.
    if (const std::optional<HomeFloorDisplay::OldLine>& line = made.floor.looseBoard)
        made.hotspots.push_back(
            {.id = "board",
             .rect = rectOf(RoomLayout::looseBoard),
             .label = l10n("floor.board.open"),
             .click = RoomClick::OpenNote{{.id = "board",
                                           .title = fullDay(line->date, l10n, in.calendar),
                                           .text = line->text,
                                           .sponsorTags = line->sponsorTags}}});
    const std::string crate = made.floor.crateLabel(l10n);
    // The crate has a target in every state: a ready one opens the boxes, any other opens a note
    // with the crate's text. ShowBoxes is wrapped in Action below because the two branches of the
    // conditional need a common type.
    const bool crateReady = std::holds_alternative<RoomFloor::Crate::Ready>(floor.crate.state);
    made.hotspots.push_back(
        {.id = "crate",
         .rect = rectOf(RoomLayout::crate),
         .label = l10n("floor.crate.label", crate),
         .click = crateReady ? RoomClick::Action(RoomClick::ShowBoxes{})
                             : RoomClick::OpenNote{
                                   {.id = "crate", .title = l10n("floor.crate.title"), .text = crate}}});
    made.crateLabel = crate;
    made.crateLabelOnHover = std::holds_alternative<RoomFloor::Crate::Opened>(floor.crate.state);
}

// What the pet's own bubble leads to: the letter waiting for an answer, the unread mail, the empty bag.
RoomClick::Action petBubbleClick(const PetBubble& bubble) {
    // Reply and mail are tested by name and the rest falls through to the bag. petBubbleText has
    // the same chain, so a new kind must be added to both, or it will speak and act like the bag.
    if (const auto* reply = std::get_if<PetBubble::Reply>(&bubble.kind))
        return RoomClick::OpenCollectionLetter{reply->letterID};
    if (std::holds_alternative<PetBubble::Mail>(bubble.kind))
        return RoomClick::ActivateHomeAction{};
    return RoomClick::ShowCollection{CollectionTab::bag};
}

std::string petBubbleText(const PetBubble& bubble, const L10n& l10n) {
    return l10n(std::holds_alternative<PetBubble::Reply>(bubble.kind)  ? "home.bubble.reply"
                : std::holds_alternative<PetBubble::Mail>(bubble.kind) ? "home.bubble.mail"
                                                                       : "home.bubble.bag");
}

// One bubble at most: the first of these that applies, with what a click on it does. The departure,
// the welcome home and the good night only speak: a click on them does nothing.
void addBubble(Display& made, const RoomInputs& in, const Scene& scene) {
    const L10n& l10n = in.l10n;
    const JourneyState& journey = in.journey;
    // A selected id that ownedItem does not find gives nullopt, and the chain below goes on as if
    // nothing were selected.
    const std::optional<Item> selectedItem = in.selected ? in.ownedItem(*in.selected) : std::nullopt;
    const QRectF petRegion = petBubbleRegion(in.form);
    const std::optional<PetBubble>& petBubble = scene.petBubble;
    RoomClick::Action click = RoomClick::Nothing{};
    if (selectedItem) {
        // Comes before the phase checks, so a souvenir can be read while the pet is away. It uses
        // the wide region at the top, and a click closes it by selecting nothing.
        made.bubble = Display::Bubble{
            souvenirBubbleRegion, LetterComposer::localized(selectedItem->descriptions, l10n).value_or(""),
            l10n.sponsorTag(selectedItem->sponsor ? &*selectedItem->sponsor : nullptr)};
        click = RoomClick::Select{std::nullopt};
    } else if (journey.phase == JourneyState::Phase::pending) {
        made.bubble = Display::Bubble{petRegion, l10n("home.status.pendingBubble",
                                                      l10n.cityName(in.catalog.city(journey.targetCityId)))};
    } else if (scene.recentlyHome) {
        made.bubble = Display::Bubble{petRegion, l10n("home.bubble.returned")};
    } else if (journey.petIsHome() && in.goodNight) {
        // Napping is not tested here, unlike in the two branches below, so a good night shows over
        // a sleeping pet too.
        made.bubble = Display::Bubble{petRegion, *in.goodNight};
    } else if (journey.petIsHome() && !scene.napping && !scene.watchesRain && petBubble) {
        made.bubble = Display::Bubble{petRegion, petBubbleText(*petBubble, l10n)};
        click = petBubbleClick(*petBubble);
    } else if (journey.petIsHome() && !scene.napping && in.memory) {
        // watchesRain needs no test here, since sceneOf leaves it false when there is a memory.
        // The click selects the memory's item, so a display made with that selection shows the
        // description if the item is owned.
        made.bubble = Display::Bubble{petRegion, in.memory->second};
        click = RoomClick::Select{in.memory->first.id};
    }
    if (!made.bubble)
        return;
    // Pushed last and so on top: even a bubble whose click is Nothing covers the targets beneath
    // it.
    made.hotspots.push_back({.id = "bubble",
                             .rect = made.bubble->region,
                             .label = made.bubble->text,
                             .click = std::move(click),
                             .clearsSelection = false});
}

}  // namespace

RoomDisplay RoomDisplay::make(const RoomInputs& in) {
    const Scene scene = sceneOf(in);
    // Room and floor must be filled before the add functions run: addFurniture reads
    // made.room.routeMap and addFloor reads made.floor.
    RoomDisplay made{
        .room = roomOf(in, scene),
        .floor = HomeFloorDisplay::make(
            {.journey = in.journey, .care = in.care, .now = in.now, .catalog = in.catalog, .l10n = in.l10n},
            in.calendar),
        .label = labelOf(in),
        .sprites = {},
        .bubble = std::nullopt,
        .crateLabel = std::nullopt,
        .crateLabelOnHover = false,
        .hotspots = {},
        .shapes = {}};
    // Click targets, bottom first; a click takes the last one under it.
    addFurniture(made, in, scene);
    addVisitors(made, in, scene);
    addFloor(made, in);
    addBubble(made, in, scene);
    return made;
}

RoomFloorNote RoomDisplay::parcelNote(const std::string& parcelId, const Item& item, const L10n& l10n) {
    // Holds one tag or none. A missing description gives an empty text, so the note still opens
    // with its title.
    std::vector<std::string> tags;
    if (std::optional<std::string> tag = l10n.sponsorTag(item.sponsor ? &*item.sponsor : nullptr))
        tags.push_back(std::move(*tag));
    return {.id = parcelId,
            .title = l10n("floor.parcel.collected", l10n.itemName(item)),
            .text = LetterComposer::localized(item.descriptions, l10n).value_or(""),
            .sponsorTags = std::move(tags)};
}

}  // namespace roam::app
