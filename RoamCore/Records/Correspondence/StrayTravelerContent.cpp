/*
 * Loads letter and receipt templates, then picks and fills one for a given hub letter. load checks
 * the decoded file and sorts both lists by id; letter and receipt use index to turn the Uuid into
 * a position in the sorted list and StrayText::fill to put the names in. The choice rests on the
 * order and the length of the list, so adding or removing a template can change what an existing
 * letter id gets. Content made by fromJson alone is neither checked nor sorted.
 */
#include "RoamCore/Records/Correspondence/StrayTravelerContent.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/StrayText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

constexpr std::string_view kMessage =
    "Version 1 requires eight letter templates and four receipt templates at minimum, with unique IDs, "
    "bilingual single-paragraph text, and only the city and traveler slots";

// Both languages present, and every text under any key a valid paragraph.
bool isTextMap(const LocalizedText& texts) {
    if (texts.empty() || !texts.contains("zh-Hans") || !texts.contains("en"))
        return false;
    const std::set<std::string> slots{"city", "traveler"};
    return std::all_of(texts.begin(), texts.end(),
                       [&](const auto& entry) { return StrayText::isParagraph(entry.second, slots); });
}

bool isSound(const StrayTravelerContent& content) {
    if (content.version != 1 || content.letters.size() < StrayTravelerContent::minimumLetters ||
        content.receipts.size() < StrayTravelerContent::minimumReceipts)
        return false;
    // Shared by both loops below, which is what makes an id unique across letters and receipts
    // together. Trimming serves only the blank test; the id is inserted untrimmed, so "a" and "a "
    // count as two ids.
    std::set<std::string> ids;
    const auto fresh = [&ids](const std::string& id) {
        return !text::trimmed(id).empty() && ids.insert(id).second;
    };
    for (const auto& letter : content.letters)
        if (!fresh(letter.id) || !isTextMap(letter.envelope) || !isTextMap(letter.reply))
            return false;
    for (const auto& receipt : content.receipts)
        if (!fresh(receipt.id) || !isTextMap(receipt.texts))
            return false;
    return true;
}

}  // namespace

StrayTravelerContent::LetterTemplate StrayTravelerContent::LetterTemplate::fromJson(const Json& json,
                                                                                    const JsonPath& path) {
    JsonObjectReader r(json, path);
    LetterTemplate letter;
    letter.id = r.required<std::string>("id");
    letter.envelope = r.required<LocalizedText>("envelope");
    letter.reply = r.required<LocalizedText>("reply");
    return letter;
}

StrayTravelerContent::ReceiptTemplate StrayTravelerContent::ReceiptTemplate::fromJson(const Json& json,
                                                                                      const JsonPath& path) {
    JsonObjectReader r(json, path);
    ReceiptTemplate receipt;
    receipt.id = r.required<std::string>("id");
    receipt.texts = r.required<LocalizedText>("texts");
    return receipt;
}

StrayTravelerContent StrayTravelerContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    StrayTravelerContent content;
    content.version = r.required<std::int64_t>("version");
    content.letters = r.required<std::vector<LetterTemplate>>("letters");
    content.receipts = r.required<std::vector<ReceiptTemplate>>("receipts");
    return content;
}

std::optional<StrayTravelerContent> StrayTravelerContent::load(const std::filesystem::path& directory) {
    const std::filesystem::path path = directory / file;
    if (!std::filesystem::exists(path))
        return std::nullopt;
    StrayTravelerContent content =
        decodeJson<StrayTravelerContent>(parseJson(readContentFile(path)), JsonPath{});
    // Checked before sorting, so the ids are known to be unique by then and sorting by id has just
    // one possible result.
    if (!isSound(content))
        throw ContentValidationError(std::string(file), "strayTravelers", std::string(kMessage));
    // Sorted, so a template's choice never depends on where it stands in the file.
    std::stable_sort(content.letters.begin(), content.letters.end(),
                     [](const auto& a, const auto& b) { return a.id < b.id; });
    std::stable_sort(content.receipts.begin(), content.receipts.end(),
                     [](const auto& a, const auto& b) { return a.id < b.id; });
    return content;
}

std::size_t StrayTravelerContent::index(const Uuid& id, std::size_t count) {
    // Guards the modulo below, which is undefined for zero. The 0 returned is no valid position in
    // an empty list, so letter and receipt test for an empty list before they index.
    if (count == 0)
        return 0;
    // The hash runs over the id's text, so one Uuid keeps its position for a given count. With 8
    // templates a hash of 21 gives 21 % 8 = 5, the sixth in id order.
    return static_cast<std::size_t>(fnv1a32(id.text()) % count);
}

std::optional<StrayTravelerContent::Letter> StrayTravelerContent::letter(
    const Uuid& id, const LocalizedText& city, const LocalizedText& traveler) const {
    if (letters.empty())
        return std::nullopt;
    const LetterTemplate& chosen = letters[index(id, letters.size())];
    // Envelope and reply come from one template and get the same names. If either cannot be filled
    // no Letter is returned, so a caller never gets one without the other.
    std::optional<LocalizedText> envelope = StrayText::fill(chosen.envelope, city, traveler);
    if (!envelope)
        return std::nullopt;
    std::optional<LocalizedText> reply = StrayText::fill(chosen.reply, city, traveler);
    if (!reply)
        return std::nullopt;
    return Letter{.id = chosen.id, .envelope = std::move(*envelope), .reply = std::move(*reply)};
}

std::optional<LocalizedText> StrayTravelerContent::receipt(const Uuid& id, const LocalizedText& city,
                                                           const LocalizedText& traveler) const {
    if (receipts.empty())
        return std::nullopt;
    // The index is taken over this list's own length, so one Uuid can land on different positions
    // in the two lists: a hash of 21 gives 5 among 8 letters but 1 among 4 receipts. A failed fill
    // is passed on as an absent result.
    return StrayText::fill(receipts[index(id, receipts.size())].texts, city, traveler);
}

}  // namespace roam
