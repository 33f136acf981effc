/*
 * Decodes the friends file, checks it against the pet palette and picks the note a friend shows on
 * a day. load parses the JSON through the fromJson functions, which check no content rules, then
 * applies one general rule to the whole list, then the rules for optional texts, and last those
 * for the two frames. The first failure throws, so content returned by load has passed them all,
 * and note relies on that for a non-empty note list.
 */
#include "RoamCore/Records/Road/FriendContent.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Records/Pets/PetPalette.hpp"
#include "RoamCore/Records/Road/FriendRules.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Slug.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/Text.hpp"
#include "RoamCore/Support/TransitMailContent.hpp"

namespace roam {

namespace {

// One message stands for every failure of the general rule, duplicate ids included, and does not
// name the entry at fault.
constexpr std::string_view kGeneralMessage =
    "Friends require unique IDs, bilingual names, intros, city/noCity letters, five notes and a 16x16 "
    "palette sprite";

bool isFriendID(std::string_view id) {
    return isSlug(id);
}

// Both languages present, not blank, no stray brace, no "<", and exactly the given slots.
bool isBilingual(const LocalizedText& texts, const std::set<std::string>& slots) {
    for (const char* language : {"zh-Hans", "en"}) {
        const auto found = texts.find(language);
        if (found == texts.end())
            return false;
        const std::string& text = found->second;
        if (text::trimmed(text).empty() || text.find('<') != std::string::npos)
            return false;
        const StorySlots::Inspection inspection = StorySlots::inspect(text);
        if (inspection.hasMalformed || inspection.names != slots)
            return false;
    }
    return true;
}

// The symbols must contain "." as well, since blank pixels are looked up like the others. A sprite
// of nothing but "." is refused, because drawn then stays false.
bool isSprite(const PixelSprite& sprite, const std::set<std::string>& symbols) {
    if (sprite.size != std::vector<std::int64_t>{16, 16} || sprite.rows.size() != 16)
        return false;
    bool drawn = false;
    for (const std::string& row : sprite.rows) {
        // Counts graphemes rather than bytes, so a symbol encoded in several UTF-8 bytes still
        // fills one of the 16 columns.
        const std::vector<std::string> pixels = text::graphemes(row);
        if (pixels.size() != 16)
            return false;
        for (const std::string& pixel : pixels) {
            if (!symbols.contains(pixel))
                return false;
            drawn = drawn || pixel != ".";
        }
    }
    return drawn;
}

bool passesGeneralRule(const FriendContent::Entry& entry, const std::set<std::string>& symbols) {
    // A missing letter becomes an empty text, which isBilingual refuses for lack of "zh-Hans", so
    // absence needs no check of its own. Variants other than "city" and "noCity" are not looked
    // at.
    const auto letter = [&entry](const char* variant) {
        const auto found = entry.letters.find(variant);
        return found == entry.letters.end() ? LocalizedText{} : found->second;
    };
    return isFriendID(entry.id) && isBilingual(entry.name, {}) && isBilingual(entry.intro, {}) &&
           isBilingual(letter("city"), {"pet", "city"}) && isBilingual(letter("noCity"), {"pet"}) &&
           entry.notes.size() >= 5 &&
           std::all_of(entry.notes.begin(), entry.notes.end(),
                       [](const LocalizedText& note) { return isBilingual(note, {}); }) &&
           isSprite(entry.sprite, symbols);
}

// An absent list passes, but a list that is present and empty fails, since its size of 0 is below
// the minimum. The exception carries the key as its field and the entry's id in its text.
void checkParagraphs(const FriendContent::Entry& entry,
                     const std::optional<std::vector<LocalizedText>>& notes, std::string_view key,
                     std::size_t minimum, const std::set<std::string>& slots) {
    if (!notes)
        return;
    const bool sound =
        notes->size() >= minimum && std::all_of(notes->begin(), notes->end(), [&](const LocalizedText& t) {
            return TransitMailContent::isParagraph(t, slots);
        });
    if (sound)
        return;
    std::string names;
    // For the slots {"pet", "target"} this builds "pet", "target" with the quotes kept, and the
    // message adds the brackets.
    for (const std::string& slot : slots)  // a std::set is in ascending order
        names += (names.empty() ? "\"" : ", \"") + slot + "\"";
    throw ContentValidationError(std::string(FriendContent::file), std::string(key),
                                 entry.id + "." + std::string(key) + " requires at least " +
                                     std::to_string(minimum) + " bilingual single paragraphs using only [" +
                                     names + "]");
}

}  // namespace

FriendContent::Entry FriendContent::Entry::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Entry entry;
    entry.id = r.required<std::string>("id");
    entry.name = r.required<LocalizedText>("name");
    entry.intro = r.required<LocalizedText>("intro");
    entry.letters = r.required<std::map<std::string, LocalizedText>>("letters");
    entry.notes = r.required<std::vector<LocalizedText>>("notes");
    entry.wardrobeGiftNote = r.optional<LocalizedText>("wardrobeGiftNote");
    entry.transitNotes = r.optional<std::vector<LocalizedText>>("transitNotes");
    entry.posteRestante = r.optional<std::vector<LocalizedText>>("posteRestante");
    entry.sprite = r.required<PixelSprite>("sprite");
    return entry;
}

FriendContent FriendContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    FriendContent content;
    content.version = r.required<std::int64_t>("version");
    content.friends = r.required<std::vector<Entry>>("friends");
    content.transitNoteFrame = r.optional<LocalizedText>("transitNoteFrame");
    content.posteRestanteFrame = r.optional<LocalizedText>("posteRestanteFrame");
    return content;
}

// The gift note wins only when the gift was received and the entry has such a note; otherwise the
// day's note is chosen. The notes must not be empty, because noteIndex answers 0 for a count of 0.
// The reference points into this entry and lives no longer than it.
const LocalizedText& FriendContent::Entry::note(std::uint32_t seed, std::string_view date,
                                                bool receivedWardrobeGift) const {
    if (receivedWardrobeGift && wardrobeGiftNote)
        return *wardrobeGiftNote;
    return notes[FriendRules::noteIndex(seed, id, date, notes.size())];
}

FriendContent FriendContent::load(const std::filesystem::path& directory) {
    FriendContent content =
        decodeJson<FriendContent>(parseJson(readContentFile(directory / file)), JsonPath{});
    const std::set<std::string> symbols = PetPalette::read(directory).spriteSymbols();

    std::set<std::string> ids;
    bool sound = content.version >= 1 && !content.friends.empty();
    // insert reports false for an id already seen, which is how duplicates are caught. Once sound
    // is false the && skips the remaining inserts and checks, so ids may be incomplete by then,
    // but the throw below follows anyway.
    for (const Entry& entry : content.friends)
        sound = sound && ids.insert(entry.id).second && passesGeneralRule(entry, symbols);
    if (!sound)
        throw ContentValidationError(std::string(file), "friends", std::string(kGeneralMessage));

    // Runs after the general rule, so the ids quoted in these messages are already known to be
    // unique slugs.
    for (const Entry& entry : content.friends) {
        if (entry.wardrobeGiftNote && !isBilingual(*entry.wardrobeGiftNote, {}))
            throw ContentValidationError(
                std::string(file), "wardrobeGiftNote",
                entry.id + ".wardrobeGiftNote requires bilingual text without placeholders");
        checkParagraphs(entry, entry.transitNotes, "transitNotes", 3, {"pet", "target"});
        checkParagraphs(entry, entry.posteRestante, "posteRestante", 2, {"city", "pet"});
    }
    // Frames are optional, so an absent one passes. The key serves both as the field of the
    // exception and as the start of its message.
    const auto checkFrame = [](const std::optional<LocalizedText>& frame, const char* key) {
        if (frame && !TransitMailContent::isParagraph(*frame, {"friend", "note"}))
            throw ContentValidationError(
                std::string(file), key,
                std::string(key) +
                    " requires a bilingual single paragraph using only [\"friend\", \"note\"]");
    };
    checkFrame(content.transitNoteFrame, "transitNoteFrame");
    checkFrame(content.posteRestanteFrame, "posteRestanteFrame");
    return content;
}

}  // namespace roam
