#pragma once

// Bilingual text: the text of one phrase per language code ("en", "zh-Hans"). Content may hold other
// codes; they are kept and written back, but the picks never look at them.
//
//     LocalizedText name{{"en", "Lyon"}, {"zh-Hans", "里昂"}};
//     textPick(name, Language::zhHans);   // "里昂"
//     isComplete(name);                   // both languages present and not blank
//
// A value type with the map subset the code uses (find, contains, at, operator[], range-for over
// (code, text) entries in code order). Nearly every text holds just the two content languages, so
// their texts sit in two strings whose codes are implied; any other code goes into a sorted list
// behind one pointer, allocated only when such a code turns up. The walk merges the three in code
// order, so iteration and JSON read exactly as a sorted map would.
//
// The texts are shared between copies and copied only when one of them is changed: a long journey
// is copied whole for every change and kept by the model, its save store and its workers at once, and
// its letters' texts are most of it. A copy costs a count, an empty text no allocation at all, and two
// texts that share their texts compare equal at once.
//
// An iterator points at an `Entry`: the code and the text as references into the value. Structured
// bindings, `->first` and `->second` read as for a map; `LocalizedText::value_type` copies one out.

#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Language.hpp"

namespace roam {

// A language code the text has no entry for.
class LocalizedTextError : public std::out_of_range {
  public:
    using std::out_of_range::out_of_range;
};

class LocalizedText {
  public:
    using key_type = std::string;
    using mapped_type = std::string;
    using value_type = std::pair<std::string, std::string>;  // (code, text)
    using size_type = std::size_t;

    // One (code, text) entry seen through an iterator. The code of a content language refers to a
    // constant shared by every text, so codes are never changed through an entry.
    template <bool Const>
    struct Entry {
        const std::string& first;
        std::conditional_t<Const, const std::string&, std::string&> second;

        operator value_type() const { return {first, second}; }
        operator Entry<true>() const requires(!Const) { return {first, second}; }
        template <bool Other>
        bool operator==(const Entry<Other>& other) const {
            return first == other.first && second == other.second;
        }
    };

    template <bool Const>
    class Iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = LocalizedText::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = Entry<Const>;
        // What `->` reaches through: the entry, held for the length of the expression.
        struct pointer {
            reference entry;
            const reference* operator->() const { return &entry; }
        };
        using Owner = std::conditional_t<Const, const LocalizedText*, LocalizedText*>;

        Iterator() = default;
        Iterator(Owner owner, std::size_t index) : owner_(owner), index_(index) {}
        // A mutable iterator converts to a const one, as a map's does.
        operator Iterator<true>() const requires(!Const) { return {owner_, index_}; }

        reference operator*() const { return owner_->entry(index_); }
        pointer operator->() const { return {**this}; }
        reference operator[](difference_type offset) const { return *(*this + offset); }
        Iterator& operator++() { return ++index_, *this; }
        Iterator operator++(int) { return {owner_, index_++}; }
        Iterator& operator--() { return --index_, *this; }
        Iterator operator--(int) { return {owner_, index_--}; }
        Iterator& operator+=(difference_type offset) { return index_ += offset, *this; }
        Iterator& operator-=(difference_type offset) { return index_ -= offset, *this; }
        friend Iterator operator+(Iterator it, difference_type offset) { return it += offset; }
        friend Iterator operator+(difference_type offset, Iterator it) { return it += offset; }
        friend Iterator operator-(Iterator it, difference_type offset) { return it -= offset; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.index_ <=> b.index_; }

      private:
        Owner owner_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    // Written out, so that a text made as a member is not zeroed first and then constructed.
    LocalizedText() noexcept {}
    // Later duplicates of a code are ignored, as a map's brace construction ignores them.
    LocalizedText(std::initializer_list<value_type> entries);
    template <std::input_iterator It>
    LocalizedText(It first, It last) {
        for (; first != last; ++first)
            emplace((*first).first, (*first).second);
    }

    LocalizedText(const LocalizedText& other) = default;
    LocalizedText(LocalizedText&& other) noexcept = default;
    LocalizedText& operator=(const LocalizedText& other) = default;
    LocalizedText& operator=(LocalizedText&& other) noexcept = default;
    ~LocalizedText() = default;

    bool empty() const { return !storage_ || (storage_->present == 0 && !storage_->others); }
    std::size_t size() const {
        const Storage& held = this->held();
        return static_cast<std::size_t>(std::popcount(held.present)) +
               (held.others ? held.others->size() : 0);
    }
    void clear() { storage_.reset(); }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    iterator find(std::string_view code) { return {this, indexOf(code)}; }
    const_iterator find(std::string_view code) const { return {this, indexOf(code)}; }
    bool contains(std::string_view code) const;
    std::size_t count(std::string_view code) const { return contains(code) ? 1 : 0; }
    // LocalizedTextError (a std::out_of_range) when the code is missing, as a map's at.
    const std::string& at(std::string_view code) const;
    std::string& at(std::string_view code);
    // The text of the code, inserted empty when missing.
    std::string& operator[](std::string_view code);

    // Inserts when the code is missing; an existing text is left as it is.
    template <class Code, class Text>
    std::pair<iterator, bool> emplace(Code&& code, Text&& text) {
        return put(std::string_view(code), std::forward<Text>(text), false);
    }
    // The hint is not needed: the two content languages have fixed places.
    template <class Code, class Text>
    iterator emplace_hint(const_iterator, Code&& code, Text&& text) {
        return emplace(std::forward<Code>(code), std::forward<Text>(text)).first;
    }
    std::pair<iterator, bool> insert(value_type entry) {
        return put(entry.first, std::move(entry.second), false);
    }
    template <class Code, class Text>
    std::pair<iterator, bool> try_emplace(Code&& code, Text&& text) {
        return emplace(std::forward<Code>(code), std::forward<Text>(text));
    }
    // Inserts or replaces the text of the code.
    template <class Code, class Text>
    std::pair<iterator, bool> insert_or_assign(Code&& code, Text&& text) {
        return put(std::string_view(code), std::forward<Text>(text), true);
    }
    std::size_t erase(std::string_view code);
    // Sets the texts of both content languages in one step, with no lookup of their codes, as a
    // freshly read table row needs them; texts of other codes stay.
    void assignContentTexts(std::string_view en, std::string_view zhHans) {
        // An empty slot takes a plain append, without the general assignment's overlap checks.
        const auto put = [](std::string& slot, std::string_view text) {
            if (slot.empty())
                slot.append(text);
            else
                slot.assign(text);
        };
        Storage& owned = own();
        put(owned.en, en);
        put(owned.zhHans, zhHans);
        owned.present |= kHasEn | kHasZhHans;
    }

    friend bool operator==(const LocalizedText& a, const LocalizedText& b);
    friend std::strong_ordering operator<=>(const LocalizedText& a, const LocalizedText& b);

  private:
    // Bits of `Storage::present`: which of the two inline texts holds an entry.
    static constexpr std::uint8_t kHasEn = 1;
    static constexpr std::uint8_t kHasZhHans = 2;
    static constexpr std::string_view kEn = "en";
    static constexpr std::string_view kZhHans = "zh-Hans";
    // Entries with any other code, in code order; never empty while allocated.
    using Others = std::vector<value_type>;

    // What copies share.
    struct Storage {
        Storage() = default;
        Storage(const Storage& other)
            : en(other.en),
              zhHans(other.zhHans),
              others(other.others ? std::make_unique<Others>(*other.others) : nullptr),
              present(other.present) {}
        Storage& operator=(const Storage&) = delete;

        std::string en;      // the text of "en" when kHasEn is set, else empty
        std::string zhHans;  // the text of "zh-Hans" when kHasZhHans is set, else empty
        std::unique_ptr<Others> others;
        std::uint8_t present = 0;
    };
    // What is held, for reading: an empty text reads an empty storage.
    const Storage& held() const { return storage_ ? *storage_ : emptyStorage(); }
    static const Storage& emptyStorage();
    // What is held, for changing: this value's own, copied first while another value shares it.
    Storage& own();

    // The inline slot of a content language's code in `owned`, or null for any other code.
    static std::string* slotOf(Storage& owned, std::string_view code) {
        return code == kEn ? &owned.en : code == kZhHans ? &owned.zhHans : nullptr;
    }
    Entry<false> entry(std::size_t index);
    Entry<true> entry(std::size_t index) const;
    // Where `code` sits in code order, or size() when it is missing.
    std::size_t indexOf(std::string_view code) const;
    // Where an entry of `code` sits or would sit in code order.
    std::size_t positionOf(std::string_view code) const;

    template <class Text>
    std::pair<iterator, bool> put(std::string_view code, Text&& text, bool replace) {
        Storage& owned = own();
        std::string* slot = slotOf(owned, code);
        if (slot == nullptr)
            return putOther(code, std::string(std::forward<Text>(text)), replace);
        const std::uint8_t bit = slot == &owned.en ? kHasEn : kHasZhHans;
        const bool inserted = (owned.present & bit) == 0;
        if (inserted || replace) {
            // A fresh slot is empty, so a view is appended without the overlap checks of assign.
            if constexpr (std::is_convertible_v<Text&&, std::string_view> &&
                          !std::is_same_v<std::remove_cvref_t<Text>, std::string>) {
                const std::string_view view(text);
                if (inserted)
                    slot->append(view);
                else
                    slot->assign(view);
            } else {
                *slot = std::forward<Text>(text);
            }
            owned.present |= bit;
        }
        return {iterator{this, slotPosition(bit)}, inserted};
    }
    // Where the inline text of `bit` sits in code order; no search while there are no other codes.
    std::size_t slotPosition(std::uint8_t bit) const {
        const Storage& held = this->held();
        if (held.others)
            return positionOf(bit == kHasEn ? kEn : kZhHans);
        return bit == kHasZhHans && (held.present & kHasEn) != 0 ? 1 : 0;
    }
    std::pair<iterator, bool> putOther(std::string_view code, std::string text, bool replace);

    std::shared_ptr<Storage> storage_;  // none: no entry
};

// What each of the two content languages' texts must hold for a text to count as complete.
enum class TextPresence {
    present,   // the code is there, even with an empty text
    nonEmpty,  // at least one byte (a text of spaces counts)
    nonBlank,  // more than white space and line breaks
};
struct CompletenessRule {
    TextPresence each = TextPresence::nonBlank;
    bool onlyContentLanguages = false;  // no code besides "zh-Hans" and "en"
};

// Both "zh-Hans" and "en" are there and meet the rule; other codes matter only when the rule says so.
bool isComplete(const LocalizedText& texts, CompletenessRule rule = {});

// The first non-empty text among the language, "en" and "zh-Hans", as stored (a text of spaces counts).
// The view points into `texts`.
std::optional<std::string_view> textPick(const LocalizedText& texts, Language language);
// Same order, but a text must hold more than white space and line breaks to qualify; the result is
// the text as stored, untrimmed. For the names of places, where a blank name reads as no name.
std::optional<std::string_view> placePick(const LocalizedText& texts, Language language);

// A pick from a temporary would dangle.
std::optional<std::string_view> textPick(const LocalizedText&& texts, Language language) = delete;
std::optional<std::string_view> placePick(const LocalizedText&& texts, Language language) = delete;

// A JSON object of code → text, keys in code order; decoding refuses a non-object ("Dictionary") and
// a non-string text exactly as for any dictionary of strings.
void to_json(Json& json, const LocalizedText& texts);
void from_json(const Json& json, LocalizedText& texts);  // strict, at the document root

namespace json_detail {
// Decoded and encoded by the strict layer's dictionary rules, so paths and messages stay the same.
template <>
struct IsStringMap<LocalizedText> : std::true_type {};
}  // namespace json_detail

}  // namespace roam

// Lets the iterators model the standard iterator concepts although they hand out entries by value:
// an entry and a stored (code, text) pair meet in the pair, as a map's iterators' would.
template <bool A, bool B, template <class> class AQ, template <class> class BQ>
struct std::basic_common_reference<roam::LocalizedText::Entry<A>, roam::LocalizedText::Entry<B>, AQ, BQ> {
    using type = roam::LocalizedText::Entry<A || B>;
};
template <bool A, template <class> class AQ, template <class> class BQ>
struct std::basic_common_reference<roam::LocalizedText::Entry<A>, roam::LocalizedText::value_type, AQ, BQ> {
    using type = roam::LocalizedText::value_type;
};
template <bool A, template <class> class AQ, template <class> class BQ>
struct std::basic_common_reference<roam::LocalizedText::value_type, roam::LocalizedText::Entry<A>, AQ, BQ> {
    using type = roam::LocalizedText::value_type;
};
