// pixel-contact-sheet CONTENT_DIRECTORY OUTPUT.png [--scale N]
//
// Draws every surface of the core's pixel renderers with the content directory's pets and themes
// (the rooms at each post-office stage, the window's weather and sunsets, the floor layer over the
// room, the floating scenes with their backdrops, rides, rain, emotes and road shows) and writes
// them as one PNG, each picture scaled up N times (default 2) with nearest-neighbour pixels.
// Exit status: 0 written, 1 the content or the file failed, 2 for a wrong command line.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Display/Pixels/PixelPng.hpp"
#include "RoamCore/Display/Pixels/RoomCanvas.hpp"
#include "RoamCore/Display/Pixels/RoomPixels.hpp"
#include "RoamCore/Display/Pixels/ScenePixels.hpp"
#include "RoamCore/Support/Json.hpp"

namespace {

namespace fs = std::filesystem;
using namespace roam;

// Prints the command line to stderr and hands back 2, so main can end each wrong command line with
// `return usage();`.
int usage() {
    std::fputs("usage: pixel-contact-sheet CONTENT_DIRECTORY OUTPUT.png [--scale N]\n", stderr);
    return 2;
}

// Rows of pictures laid out left to right with a gap, each row under the last.
class Sheet {
  public:
    // Takes the scale as given: main checks that it lies in 1 to 8 before a Sheet is made.
    // Pictures are kept at their own size and only enlarged in render().
    explicit Sheet(std::int64_t scale) : scale_(scale) {}

    // Appends to the last row and takes the picture over by move. back() is valid even before the
    // first newRow(), because rows_ starts out with one row.
    void add(PixelBuffer picture) { rows_.back().push_back(std::move(picture)); }
    void newRow() { rows_.emplace_back(); }

    // Works in two passes, since the buffer must be allocated before anything is drawn: the first
    // measures, the second draws. Both must step by the same sums, or pictures would land outside
    // the measured sheet. At scale 2, a lone row with one 39x51 picture measures 6 + 78 + 6 = 90
    // wide and 6 + 102 + 6 = 114 high.
    PixelBuffer render() const {
        std::int64_t width = gap, height = gap;
        for (const auto& row : rows_) {
            std::int64_t rowWidth = gap, rowHeight = 0;
            for (const PixelBuffer& picture : row) {
                rowWidth += picture.width * scale_ + gap;
                rowHeight = std::max(rowHeight, picture.height * scale_);
            }
            // The widest row sets the sheet's width, while heights add up. A row without pictures
            // has height 0 and so adds just one gap.
            width = std::max(width, rowWidth);
            height += rowHeight + gap;
        }
        // The canvas draws into this buffer, so the buffer has to exist before the canvas and is
        // what gets returned.
        PixelBuffer sheet = PixelBuffer::transparent(width, height);
        RoomCanvas canvas(sheet);
        canvas.rect(0x3A3A40, 0, 0, width, height);
        std::int64_t y = gap;
        // x starts again at the left gap for each row, and y moves on by the row's tallest
        // picture, so pictures of different heights share a top edge and never reach into the next
        // row.
        for (const auto& row : rows_) {
            std::int64_t x = gap, rowHeight = 0;
            for (const PixelBuffer& picture : row) {
                canvas.rect(0x6C6C74, x, y, picture.width * scale_,
                            picture.height * scale_);  // shows transparency
                canvas.sprite(picture.pixels, picture.width, x, y, scale_);
                x += picture.width * scale_ + gap;
                rowHeight = std::max(rowHeight, picture.height * scale_);
            }
            y += rowHeight + gap;
        }
        return sheet;
    }

  private:
    static constexpr std::int64_t gap = 6;
    std::int64_t scale_;
    // Holds one empty row from the start, so that add() has a row to append to. The drawing
    // functions below each open their own row first, which leaves this one empty and shows only as
    // an extra gap at the top.
    std::vector<std::vector<PixelBuffer>> rows_{1};
};

// The icon's name doubles as the item's id, so two souvenirs made from the same icon share an id.
Item souvenir(const std::string& icon) {
    Item item;
    item.id = icon;
    item.kind = "souvenir";
    item.icon = icon;
    return item;
}

// The floor layer laid over the room image, as the home view shows them.
PixelBuffer layered(PixelBuffer room, const PixelBuffer& floor) {
    // Pixels are paired by their flat index, which lines rows up for images of equal width, and
    // the loop stops at the shorter buffer. A floor pixel that is unset leaves the room's pixel
    // showing.
    for (std::size_t i = 0; i < room.pixels.size() && i < floor.pixels.size(); ++i) {
        if (floor.pixels[i])
            room.pixels[i] = floor.pixels[i];
    }
    return room;
}

// Adds two rows, light then dark, of six rooms each. The inputs vary with the stage so that one
// row also shows shelves, stored counts, an absent pet, a nap and a decoration without needing a
// picture for every combination.
void rooms(Sheet& sheet, const ThemeCatalog& themes, const PetCatalog& pets, const PetID& pet) {
    const std::vector<RoomStage> stages{RoomStage::drafty,    RoomStage::lamplit,   RoomStage::arranged,
                                        RoomStage::teaCorner, RoomStage::photoWall, RoomStage::worldPost};
    for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
        sheet.newRow();
        for (const RoomStage stage : stages) {
            RoomPixels::RoomInput input{.pet = pet, .form = PetForm::teen, .stage = stage};
            input.shelf = {souvenir("fan"), souvenir("bell"), souvenir("kite")};
            // Follows the stage's numeric value, so each stage is drawn with a different count.
            input.storedCount = static_cast<std::int64_t>(stage) + 2;
            input.routeMap = {MailRouteMapLine::first, MailRouteMapLine::europe, MailRouteMapLine::asia};
            input.placements = {{RoomSlot::wall, souvenir("feather")},
                                {RoomSlot::teaTable, souvenir("lantern")}};
            // Only the photo wall gets a decoration. The empty optional on the other branch gives
            // the whole expression its optional type.
            input.decoration = stage == RoomStage::photoWall ? "lanterns" : std::optional<std::string>{};
            // The pet is away in the drafty room alone, and naps in the lamplit room of the dark
            // row alone, so the light row's lamplit room shows it awake for comparison.
            input.petIsHome = stage != RoomStage::drafty;
            input.napping = stage == RoomStage::lamplit && scheme == ThemeScheme::dark;
            sheet.add(RoomPixels::room(input, themes.standard(scheme), pets));
        }
    }
}

// Draws a whole room for each sky and keeps only the part around its window. Each scheme gets one
// row of 13 pictures: nine skies with one phase and the storm with four.
void windows(Sheet& sheet, const ThemeCatalog& themes, const PetCatalog& pets, const PetID& pet) {
    struct Sky {
        std::optional<WindowWeather> weather;
        std::optional<WindowSunset> sunset;
    };
    // The first entry has neither weather nor sunset, which shows the window as it is drawn when
    // nothing is known of the sky.
    const std::vector<Sky> skies{{std::nullopt, std::nullopt},
                                 {WindowWeather::partlyCloudy, std::nullopt},
                                 {WindowWeather::cloudy, std::nullopt},
                                 {WindowWeather::fog, std::nullopt},
                                 {WindowWeather::rain, std::nullopt},
                                 {WindowWeather::snow, std::nullopt},
                                 {WindowWeather::storm, std::nullopt},
                                 {WindowWeather::clear, WindowSunset::vivid},
                                 {WindowWeather::partlyCloudy, WindowSunset::vivid},
                                 {WindowWeather::cloudy, WindowSunset::muted}};
    for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
        sheet.newRow();
        for (const Sky& sky : skies) {
            // An unset weather compares unequal to storm, so the first sky takes the single-phase
            // branch.
            for (std::int64_t phase = 0; phase < (sky.weather == WindowWeather::storm ? 4 : 1); ++phase) {
                RoomPixels::RoomInput input{.pet = pet, .stage = RoomStage::lamplit};
                input.weather = sky.weather;
                input.sunset = sky.sunset;
                input.phase = phase;
                const PixelBuffer room = RoomPixels::room(input, themes.standard(scheme), pets);
                PixelBuffer window = PixelBuffer::transparent(39, 51);
                // Copies the 39x51 area whose top left corner is (9, 33) in the room. The first
                // pixel comes from index 33 * 240 + 9 = 7929 and the last from 83 * 240 + 47 =
                // 19967. This relies on rooms being 240 pixels wide and at least 84 high; if the
                // room's layout changes, these numbers must change with it.
                for (std::int64_t y = 0; y < 51; ++y)
                    for (std::int64_t x = 0; x < 39; ++x)
                        window.pixels[static_cast<std::size_t>(y * 39 + x)] =
                            room.pixels[static_cast<std::size_t>((33 + y) * 240 + 9 + x)];
                sheet.add(std::move(window));
            }
        }
    }
}

// Adds one row: three rooms with the floor layer over them, one for each state of the crate, and
// then the floor layer by itself. The same display is reused and altered between pictures.
void floors(Sheet& sheet, const ThemeCatalog& themes, const PetCatalog& pets, const PetID& pet) {
    sheet.newRow();
    RoomFloor display;
    display.parcels = {{"fan", 1, "souvenir"}, {"tea", 2, "menu"}, {"bell", 3, "souvenir"}};
    display.footprintLevel = 3;
    for (const char* city : {"shanghai", "kyoto", "lima", "oslo", "cairo", "hanoi", "quito", "perth"})
        display.patches.push_back({city, "2025-05-01"});
    const std::vector<RoomFloor::Crate> crates{
        {RoomFloor::Crate::Nailed{2}}, {RoomFloor::Crate::Ready{}}, {RoomFloor::Crate::Opened{}}};
    for (std::size_t i = 0; i < crates.size(); ++i) {
        display.crate = crates[i];
        // The middle crate, the ready one, is shown in the dark theme and the other two in the
        // light one.
        const ThemeDefinition& theme = themes.standard(i == 1 ? ThemeScheme::dark : ThemeScheme::light);
        RoomPixels::RoomInput input{.pet = pet, .form = PetForm::juvenile, .stage = RoomStage::arranged};
        sheet.add(layered(RoomPixels::room(input, theme, pets),
                          RoomPixels::floor(display, 192, theme, pets, i == 0)));
        // Set after drawing, so it applies to the next picture. The footprint levels shown are
        // therefore 3, 0 and 1 in the rooms, and 2 in the floor layer on its own.
        display.footprintLevel = static_cast<std::int64_t>(i);
    }
    // Drawn with what the loop left behind: the opened crate and footprint level 2.
    sheet.add(RoomPixels::floor(display, 240, themes.standard(ThemeScheme::light), pets, true));
}

// Collects the scenes once, then draws the whole list in four rows: light dry, light rainy, dark
// dry, dark rainy. Two more rows follow for the road shows and the wide strip.
void scenes(Sheet& sheet, const ThemeCatalog& themes, const PetCatalog& pets, const fs::path& content) {
    // Reads the file in binary into a buffer that must outlive the view passed to parseJson. A
    // file that cannot be opened yields an empty buffer here, so the parser is what meets the
    // problem.
    const std::vector<std::uint8_t> bytes = [&] {
        std::ifstream in(content / "sprites/vehicles.json", std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>());
    }();
    const Json vehicles =
        parseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::vector<FloatingScene::Ride> rides;
    const std::vector<TransitTerrain> terrains{TransitTerrain::land, TransitTerrain::sea,
                                               TransitTerrain::air};
    std::size_t next = 0;
    // Takes at most the first three vehicles in the order the parsed JSON yields them.
    // rides.size() also picks the terrain, so they ride on land, sea and air in turn, and the
    // limit of three keeps that index inside terrains.
    for (auto it = vehicles.begin(); it != vehicles.end() && rides.size() < 3; ++it, ++next) {
        const PixelSprite sprite = PixelSprite::fromJson(it.value(), JsonPath{});
        rides.emplace_back(it.key(), terrains[rides.size()], sprite, pets.palette());
    }

    // Element 0 keeps the default place, 1 is a home and 2 a road without a backdrop. The loops
    // below append to these, so the position in the list, which later picks the animation phases,
    // depends on this order.
    std::vector<FloatingScene> all(3);
    all[1].place = FloatingScene::Home{true};
    all[2].place = FloatingScene::Road{};
    for (const FloatingScene::Backdrop backdrop : FloatingScene::allBackdrops)
        all.emplace_back().place = FloatingScene::Road{backdrop};
    for (const FloatingScene::Backdrop backdrop : FloatingScene::allBackdrops)
        all.emplace_back().place = FloatingScene::City{backdrop};
    for (const FloatingScene::Ride& ride : rides)
        all.emplace_back().place = FloatingScene::Riding{ride};

    for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
        for (const bool rain : {false, true}) {
            sheet.newRow();
            for (std::size_t i = 0; i < all.size(); ++i) {
                // The phases come from the scene's position, with different periods so that they
                // mix. Scene 5, when dry, has scroll 0, emote 0 (5 % 4 is 1, 5 % 5 is 0) and a
                // sparkle (5 % 3 is 2); in the rain it has rain phase 5 and the same sparkle, but
                // no emote.
                ScenePixels::SceneInput input{.scroll = static_cast<std::int64_t>(i % 5)};
                if (rain)
                    input.rainPhase = static_cast<std::int64_t>(i % 16);
                if (!rain && i % 4 == 1)
                    input.emote = Emotes::allCases[i % 5];
                input.sparkle = i % 3 == 2;
                sheet.add(ScenePixels::scene(all[i], 32, 28, themes.standard(scheme), input));
            }
        }
    }
    sheet.newRow();
    // Cat and snack stand side by side for each of the six frames, which makes twelve pictures in
    // the row.
    for (std::int64_t frame = 0; frame < 6; ++frame) {
        for (const RoadShowFrame::Kind kind : {RoadShowFrame::Kind::cat, RoadShowFrame::Kind::snack})
            sheet.add(ScenePixels::scene(FloatingScene{FloatingScene::Road{}}, 40, 24,
                                         themes.standard(ThemeScheme::light),
                                         {.roadShow = RoadShowFrame{kind, frame}}));
    }
    sheet.newRow();
    for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
        sheet.add(ScenePixels::scene(FloatingScene{FloatingScene::City{FloatingScene::Backdrop::mountain}},
                                     160, 24, themes.standard(scheme), {.spansStrip = true}));
}

}  // namespace

// Checks the command line before it loads anything, then draws all rows in memory, and touches the
// output file last.
int main(int argc, char** argv) {
    if (argc != 3 && argc != 5)
        return usage();
    std::int64_t scale = 2;
    if (argc == 5) {
        if (std::string_view(argv[3]) != "--scale")
            return usage();
        // stoll throws for text without a leading number and for a number out of range; both count
        // as a wrong command line and not as a failed run.
        try {
            scale = std::stoll(argv[4]);
        } catch (const std::exception&) {
            return usage();
        }
        if (scale < 1 || scale > 8)
            return usage();
    }
    const fs::path content = argv[1];
    // Covers loading, drawing and encoding alike, so an exception from the content anywhere ends
    // with its message and status 1.
    try {
        const PetCatalog pets = PetCatalog::load(content);
        const ThemeCatalog themes = ThemeCatalog::load(content / "themes");
        const std::optional<PetID> pet = pets.defaultID();
        if (!pet) {
            std::fputs("pixel-contact-sheet: the content has no pets\n", stderr);
            return 1;
        }
        Sheet sheet(scale);
        // The rooms ask for the pet "snail" by name, while the windows and floors use whichever
        // pet the content makes its default.
        rooms(sheet, themes, pets, PetID{"snail"});
        windows(sheet, themes, pets, *pet);
        floors(sheet, themes, pets, *pet);
        scenes(sheet, themes, pets, content);
        const std::vector<std::uint8_t> png = PixelPng::encode(sheet.render());
        if (png.empty()) {
            std::fputs("pixel-contact-sheet: the sheet is too large; use a smaller --scale\n", stderr);
            return 1;
        }
        // Opened only once the picture is encoded, so a failure before this point leaves an
        // existing output file as it was.
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // One test is enough for opening and writing: a stream that failed to open stays failed
        // through write().
        if (!out) {
            std::fprintf(stderr, "pixel-contact-sheet: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pixel-contact-sheet: %s\n", error.what());
        return 1;
    }
    return 0;
}
