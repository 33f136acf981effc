/*
 * Draws stamps for items without a sprite and keeps their colour patterns apart from those in use.
 * filling first collects the patterns of catalogue souvenirs and of its own finished items, then
 * hashes each remaining id; the digest bytes choose perforations, motif, corner cuts and ink. draw
 * builds the sprite, picturePattern reduces it to a comparable form, and a clash changes only the
 * perforations. Each accepted stamp joins the used set before the next is drawn, so the order of
 * the items matters.
 */
#include "RoamCore/Records/Care/LegacySouvenirArt.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "RoamCore/Support/Sha256.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::LegacySouvenirArt {

namespace {

// The stamp covers rows and columns 1 to 10, leaving a one-cell border. Those positions are
// literals in draw and in the cut and perforation tables, so this size cannot change alone.
constexpr int kSide = 12;
using Cell = std::pair<int, int>;  // row, column
using Grid = std::array<std::array<std::string, kSide>, kSide>;

// '#' takes the ink and '.' leaves the paper showing. A digest byte picks the entry modulo the
// table's size, so adding or reordering motifs changes the stamps of existing ids.
constexpr std::array<std::array<std::string_view, 5>, 16> motifs{{
    {"..#..", ".#.#.", "##.##", ".#.#.", "..#.."},
    {"..#..", "..##.", "..###", "#####", ".###."},
    {"..#..", ".###.", "..#..", ".###.", "#####"},
    {"...#.", "..###", ".####", "#####", "####."},
    {"..#..", ".###.", "##.##", ".###.", "..#.."},
    {".....", ".###.", "#####", "#.#.#", "#.#.#"},
    {".#.#.", "#####", "#####", ".###.", "..#.."},
    {".###.", "#...#", "#.#.#", "#...#", ".###."},
    {"..##.", ".####", "###..", "###..", ".###."},
    {"..#..", ".###.", "#####", "#####", ".###."},
    {".....", "#####", "##.##", "#.#.#", "#####"},
    {"..#..", ".###.", "#####", ".#.#.", ".###."},
    {".#.#.", "#####", ".###.", "..###", "...#."},
    {"#.##.", ".#..#", ".....", ".#..#", "..##."},
    {"..#..", ".###.", "...#.", "..###", "#.#.."},
    {".###.", "##..#", "#...#", "#..#.", "###.."},
}};

// None of these cells is also a perforation, so the choice of cuts never hides a bit of the code.
const std::array<std::vector<Cell>, 4>& cornerCuts() {
    static const std::array<std::vector<Cell>, 4> cuts{{
        {},
        {{1, 1}, {1, 10}, {10, 1}, {10, 10}},
        {{1, 9}, {1, 10}, {2, 10}, {10, 1}},
        {{1, 1}, {1, 2}, {2, 1}, {9, 10}, {10, 9}, {10, 10}},
    }};
    return cuts;
}

// Perforation k: for i = 3…8 the positions (1, i), (10, i), (i, 1), (i, 10), in that order.
const std::vector<Cell>& perforations() {
    static const std::vector<Cell> cells = [] {
        std::vector<Cell> out;
        for (int i = 3; i <= 8; ++i)
            for (const Cell& cell : {Cell{1, i}, Cell{10, i}, Cell{i, 1}, Cell{i, 10}})
                out.push_back(cell);
        return out;
    }();
    return cells;
}

// A missing or unknown rarity gets the same paper as "common".
std::string paperFor(const std::optional<std::string>& rarity) {
    const std::string value = rarity.value_or("common");
    if (value == "uncommon")
        return "l";
    if (value == "rare")
        return "y";
    return "w";
}

std::array<std::uint8_t, 32> digestOf(std::string_view id) {
    const std::string hex = sha256Hex(id);
    std::array<std::uint8_t, 32> digest{};
    // Two hex digits make one byte: "1f" becomes 31.
    for (std::size_t i = 0; i < digest.size(); ++i)
        digest[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
    return digest;
}

PixelSprite draw(const std::string& paper, const std::string& frame, const std::string& ink,
                 const std::array<std::string_view, 5>& motif, const std::vector<Cell>& cuts,
                 std::uint32_t code) {
    Grid grid;
    for (auto& row : grid)
        row.fill(".");
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c)
            grid[r][c] = (r == 1 || r == 10 || c == 1 || c == 10) ? frame : paper;
    // Cuts and perforations must come after the frame, which would otherwise paint over them.
    for (const auto& [r, c] : cuts)
        grid[r][c] = ".";
    // Bit k of the code opens perforation k, and bits from 24 up have no effect. Code 0x010203 has
    // bits 0, 1, 9 and 16 set, opening (1, 3), (10, 3), (10, 5) and (1, 7).
    for (int k = 0; k < 24; ++k)
        if ((code >> k) & 1U)
            grid[perforations()[k].first][perforations()[k].second] = ".";
    // The motif lands on rows and columns 3 to 7, inside the paper and clear of the frame.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (motif[r][c] == '#')
                grid[r + 3][c + 3] = ink;
    PixelSprite sprite{{kSide, kSide}, {}};
    for (const auto& row : grid) {
        std::string line;
        for (const std::string& pixel : row)
            line += pixel;
        sprite.rows.push_back(std::move(line));
    }
    return sprite;
}

}  // namespace

std::vector<int> picturePattern(const PixelSprite& sprite,
                                const std::function<std::optional<std::uint32_t>(std::string_view)>& ink) {
    std::vector<int> pattern;
    std::map<std::uint32_t, int> numbers;
    for (const std::string& row : sprite.rows)
        for (const std::string& pixel : text::graphemes(row)) {
            const std::optional<std::uint32_t> colour = ink(pixel);
            if (!colour) {
                pattern.push_back(0);
                continue;
            }
            // emplace keeps the number of a colour already seen, and a new colour takes the next
            // one: pixels with colours red, none, blue, red give 1, 0, 2, 1.
            const auto [it, added] = numbers.emplace(*colour, static_cast<int>(numbers.size()) + 1);
            pattern.push_back(it->second);
        }
    return pattern;
}

std::vector<Item> filling(std::vector<Item> items, const PicturesInUse& inUse) {
    if (std::all_of(items.begin(), items.end(), [](const Item& item) { return item.sprite.has_value(); }))
        return items;
    const auto colour = [&inUse](std::string_view pixel) { return inUse.palette.color(pixel); };
    std::set<std::vector<int>> used;
    for (const Item& item : inUse.catalogItems) {
        if (item.kind != "souvenir")
            continue;
        // A souvenir with neither a sprite nor a known icon reserves nothing.
        if (item.sprite) {
            used.insert(picturePattern(*item.sprite, colour));
        } else if (const auto icon = inUse.icons.find(item.icon); icon != inUse.icons.end()) {
            used.insert(picturePattern(icon->second, colour));
        }
    }
    // All finished sprites are entered before any stamp is drawn, so an early stamp cannot match a
    // sprite that comes later in the list.
    for (const Item& item : items)
        if (item.sprite)
            used.insert(picturePattern(*item.sprite, colour));

    std::vector<std::string> symbols;  // ascending
    for (const auto& [symbol, value] : inUse.palette.colors)
        symbols.push_back(symbol);

    // Sorting first makes the stamps independent of the input order when ids are distinct. Items
    // with equal ids keep their order; with the same rarity they start from the same stamp, and
    // the later one moves on to another code.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
    for (Item& item : items) {
        if (item.sprite)
            continue;
        const std::array<std::uint8_t, 32> d = digestOf(item.id);
        std::string paper = paperFor(item.rarity);
        if (!inUse.palette.colors.contains(paper))
            paper = symbols.empty() ? "." : symbols.front();
        const std::optional<std::uint32_t> paperColour = inUse.palette.color(paper);
        std::vector<std::string> inks;
        // Colours are compared, not symbols, so a second symbol for the paper's colour is left out
        // too; drawn on the paper it would not show.
        for (const std::string& symbol : symbols)
            if (inUse.palette.color(symbol) != paperColour)
                inks.push_back(symbol);
        const bool hasK = std::find(inks.begin(), inks.end(), "k") != inks.end();
        // Without a "k" that differs from the paper, the first ink serves; with no inks at all the
        // frame takes the paper's symbol.
        const std::string frame = hasK ? "k" : (inks.empty() ? paper : inks.front());
        std::vector<std::string> preferred;
        for (const std::string& symbol : inks)
            if (symbol == "b" || symbol == "k" || symbol == "m" || symbol == "n" || symbol == "r")
                preferred.push_back(symbol);
        // The list keeps the ascending order of `symbols`: with b, k, m, n and r all available, a
        // byte of 7 gives 7 % 5 = 2, which is "m".
        const std::string ink = !preferred.empty() ? preferred[d[5] % preferred.size()]
                                : !inks.empty()    ? inks.front()
                                                   : ".";
        const auto& motif = motifs[d[3] % motifs.size()];
        const auto& cuts = cornerCuts()[d[4] % cornerCuts().size()];
        // The first three digest bytes fill the 24 perforation bits; bytes 3, 4 and 5 make the
        // other choices.
        std::uint32_t code = (std::uint32_t{d[0]} << 16) | (std::uint32_t{d[1]} << 8) | d[2];
        PixelSprite sprite = draw(paper, frame, ink, motif, cuts, code);
        // Every code gives a new perforation pattern sooner or later; 2^24 tries bound the loop even
        // for a palette that draws everything alike.
        for (int attempt = 0; used.contains(picturePattern(sprite, colour)) && attempt < (1 << 24);
             ++attempt) {
            // The step is odd, so the low 24 bits pass through all 2^24 values before one repeats.
            // Unsigned overflow simply wraps, and draw ignores the upper bits.
            code += 0x9E3779B9U;
            sprite = draw(paper, frame, ink, motif, cuts, code);
        }
        used.insert(picturePattern(sprite, colour));
        item.sprite = std::move(sprite);
    }
    return items;
}

}  // namespace roam::LegacySouvenirArt
