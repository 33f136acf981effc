/*
 * Keeps a phrase's texts by language code, merging two inline strings and a sorted list of further
 * codes into one walk in code order. Reads go through held(), which falls back to a shared empty
 * storage; changes to entries go through own(), which first gives this value a storage it shares
 * with no other. Iterators carry an index, not an address, so lookups turn a code into a position
 * and entry() turns the position back into a code and text. An absent inline text is kept empty,
 * and the list is freed with its last entry; comparison relies on both.
 */
#include "RoamCore/Support/LocalizedText.hpp"

#include <algorithm>

#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

// The codes of the two inline texts, shared by every value. Made on first use, so a text walked
// while another file's constants are being built still finds them.
const std::string& enCode() {
    static const std::string code(rawValue(Language::en));
    return code;
}
const std::string& zhHansCode() {
    static const std::string code(rawValue(Language::zhHans));
    return code;
}

// Compares bytes, so "en" < "zh" < "zh-Hans". The binary searches here all use it, so the list
// must stay sorted the same way.
bool codeBelow(const LocalizedText::value_type& entry, std::string_view code) {
    return std::string_view(entry.first) < code;
}

}  // namespace

LocalizedText::LocalizedText(std::initializer_list<value_type> entries) {
    for (const value_type& entry : entries)
        emplace(entry.first, entry.second);
}

const LocalizedText::Storage& LocalizedText::emptyStorage() {
    static const Storage empty;
    return empty;
}

// References taken before this call may still point into the storage left to the other holders, so
// callers take theirs afterwards.
LocalizedText::Storage& LocalizedText::own() {
    // Only this value holds its storage when the count says one: no other value can take a share of it
    // without reading this one, which a change of this one must not overlap.
    if (!storage_)
        storage_ = std::make_shared<Storage>();
    else if (storage_.use_count() > 1)
        storage_ = std::make_shared<Storage>(*storage_);
    return *storage_;
}

// With "en", "fr" and "zh-Hans" held, "zh-Hans" gets 1 for "fr" plus 1 for "en", so 2. A missing
// code gets the place it would take, which another entry may already hold.
std::size_t LocalizedText::positionOf(std::string_view code) const {
    // The literals must match the enum's raw values, or find() by a raw value would miss the
    // inline texts.
    static_assert(kEn == rawValue(Language::en) && kZhHans == rawValue(Language::zhHans));
    // Others below the code, then whichever inline texts sort below it.
    const Storage& held = this->held();
    std::size_t position = 0;
    if (held.others)
        position = static_cast<std::size_t>(
            std::lower_bound(held.others->begin(), held.others->end(), code, codeBelow) -
            held.others->begin());
    if ((held.present & kHasEn) != 0 && kEn < code)
        ++position;
    if ((held.present & kHasZhHans) != 0 && kZhHans < code)
        ++position;
    return position;
}

// The contains() test comes first because positionOf() alone would make a missing "fr" look like
// the entry after it; size() makes find() equal end().
std::size_t LocalizedText::indexOf(std::string_view code) const {
    return contains(code) ? positionOf(code) : size();
}

bool LocalizedText::contains(std::string_view code) const {
    const Storage& held = this->held();
    if (code == kEn)
        return (held.present & kHasEn) != 0;
    if (code == kZhHans)
        return (held.present & kHasZhHans) != 0;
    if (!held.others)
        return false;
    const auto found = std::lower_bound(held.others->begin(), held.others->end(), code, codeBelow);
    return found != held.others->end() && found->first == code;
}

// Expects index < size(); nothing here checks it. Take "de", "en", "fr", "zh-Hans", "zh-Hant" and
// index 3: passing "de" leaves 2, passing "en" leaves 1, passing "fr" leaves 0, which is
// "zh-Hans".
LocalizedText::Entry<true> LocalizedText::entry(std::size_t index) const {
    const Storage& held = this->held();
    const bool hasEn = (held.present & kHasEn) != 0;
    if (!held.others)
        return index == 0 && hasEn ? Entry<true>{enCode(), held.en} : Entry<true>{zhHansCode(), held.zhHans};
    // The walk: others below "en", "en", others below "zh-Hans", "zh-Hans", the remaining others.
    const Others& others = *held.others;
    const auto belowEn = static_cast<std::size_t>(
        std::lower_bound(others.begin(), others.end(), kEn, codeBelow) - others.begin());
    if (index < belowEn)
        return {others[index].first, others[index].second};
    index -= belowEn;
    if (hasEn) {
        if (index == 0)
            return {enCode(), held.en};
        --index;
    }
    const auto belowZhHans =
        static_cast<std::size_t>(std::lower_bound(others.begin() + static_cast<std::ptrdiff_t>(belowEn),
                                                  others.end(), kZhHans, codeBelow) -
                                 others.begin());
    if (index < belowZhHans - belowEn)
        return {others[belowEn + index].first, others[belowEn + index].second};
    index -= belowZhHans - belowEn;
    if ((held.present & kHasZhHans) != 0) {
        if (index == 0)
            return {zhHansCode(), held.zhHans};
        --index;
    }
    return {others[belowZhHans + index].first, others[belowZhHans + index].second};
}

LocalizedText::Entry<false> LocalizedText::entry(std::size_t index) {
    // The same walk; the texts it refers to belong to this mutable value, which takes its own first.
    own();
    // as_const picks the const overload; without it this would call itself forever. Casting const
    // away is sound because the storage itself is not const.
    const Entry<true> found = std::as_const(*this).entry(index);
    return {found.first, const_cast<std::string&>(found.second)};
}

const std::string& LocalizedText::at(std::string_view code) const {
    const auto found = find(code);
    if (found == end())
        throw LocalizedTextError("LocalizedText::at: no text for " + std::string(code));
    return found->second;
}

std::string& LocalizedText::at(std::string_view code) {
    (void)std::as_const(*this).at(code);  // a missing code throws before anything is copied
    own();
    // Looked up again after own(), since the first lookup may have read a storage that other
    // values still share.
    return const_cast<std::string&>(std::as_const(*this).at(code));
}

std::string& LocalizedText::operator[](std::string_view code) {
    // An existing text survives because `replace` is false; the empty string is stored only for a
    // missing code.
    return put(code, std::string(), false).first->second;
}

std::pair<LocalizedText::iterator, bool> LocalizedText::putOther(std::string_view code, std::string text,
                                                                 bool replace) {
    Storage& owned = own();
    if (!owned.others)
        owned.others = std::make_unique<Others>();
    const auto found = std::lower_bound(owned.others->begin(), owned.others->end(), code, codeBelow);
    const bool inserted = found == owned.others->end() || found->first != code;
    if (inserted)
        owned.others->insert(found, value_type{std::string(code), std::move(text)});
    else if (replace)
        found->second = std::move(text);
    // The position is worked out afresh, since the insert may have moved the list and left `found`
    // dangling. It also counts the inline texts that sort before the code.
    return {iterator{this, positionOf(code)}, inserted};
}

std::size_t LocalizedText::erase(std::string_view code) {
    // Leaving here keeps a shared storage shared when there is nothing to remove.
    if (!contains(code))
        return 0;
    Storage& owned = own();
    if (std::string* slot = slotOf(owned, code)) {
        // Clearing the bit alone would leave old text behind, and two texts with the same entries
        // could then compare unequal.
        slot->clear();
        owned.present &= static_cast<std::uint8_t>(~(slot == &owned.en ? kHasEn : kHasZhHans));
        return 1;
    }
    owned.others->erase(std::lower_bound(owned.others->begin(), owned.others->end(), code, codeBelow));
    // empty() takes an allocated list to mean that there are entries, so an empty one must go.
    if (owned.others->empty())
        owned.others.reset();
    return 1;
}

bool operator==(const LocalizedText& a, const LocalizedText& b) {
    if (a.storage_ == b.storage_)
        return true;
    const LocalizedText::Storage& x = a.held();
    const LocalizedText::Storage& y = b.held();
    // Absent inline texts are kept empty, so comparing them whole compares the entries.
    if (x.present != y.present || x.en != y.en || x.zhHans != y.zhHans)
        return false;
    // As an allocated list is never empty, one list against none already means different entries.
    if (!x.others || !y.others)
        return !x.others && !y.others;
    return *x.others == *y.others;
}

// Codes are compared before texts, so {"en": "B"} sorts below {"zh-Hans": "A"}. When one text's
// entries begin the other's, the shorter sorts first.
std::strong_ordering operator<=>(const LocalizedText& a, const LocalizedText& b) {
    return std::lexicographical_compare_three_way(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const LocalizedText::Entry<true>& x, const LocalizedText::Entry<true>& y) {
            if (const auto byCode = x.first <=> y.first; byCode != 0)
                return byCode;
            return x.second <=> y.second;
        });
}

bool isComplete(const LocalizedText& texts, CompletenessRule rule) {
    // Two entries in total, together with both codes being found below, leaves no room for another
    // code.
    if (rule.onlyContentLanguages && texts.size() != allLanguages.size())
        return false;
    for (Language language : allLanguages) {
        const auto found = texts.find(rawValue(language));
        if (found == texts.end())
            return false;
        if (rule.each == TextPresence::nonEmpty && found->second.empty())
            return false;
        if (rule.each == TextPresence::nonBlank && text::trimmed(found->second).empty())
            return false;
    }
    return true;
}

namespace {

// Tries the asked language, then "en", then "zh-Hans". Asked for zhHans with "zh-Hans" empty and
// "en" holding "Lyon", textPick gives "Lyon". A text that fails the test is passed over like a
// missing one, and nullopt means none passed.
template <class Qualifies>
std::optional<std::string_view> pick(const LocalizedText& texts, Language language, Qualifies qualifies) {
    // The current language may be tried twice; that changes nothing.
    const std::array<std::string_view, 3> candidates{rawValue(language), rawValue(Language::en),
                                                     rawValue(Language::zhHans)};
    for (std::string_view code : candidates) {
        const auto found = texts.find(code);
        if (found != texts.end() && qualifies(found->second)) {
            return std::string_view(found->second);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> textPick(const LocalizedText& texts, Language language) {
    return pick(texts, language, [](const std::string& text) { return !text.empty(); });
}

std::optional<std::string_view> placePick(const LocalizedText& texts, Language language) {
    return pick(texts, language, [](const std::string& text) { return !text::trimmed(text).empty(); });
}

void to_json(Json& json, const LocalizedText& texts) {
    json = json_detail::encodeChecked<LocalizedText>(texts);
}

void from_json(const Json& json, LocalizedText& texts) {
    // Decoding finishes before the assignment, so if it throws, `texts` keeps its old entries.
    texts = decodeJson<LocalizedText>(json, JsonPath{});
}

}  // namespace roam
