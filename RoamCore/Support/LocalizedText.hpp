#pragma once

// Bilingual text: the text of one phrase per language code ("en", "zh-Hans"). Content may hold other
// codes; they are kept and written back, but the picks never look at them.
//
//     LocalizedText name{{"en", "Lyon"}, {"zh-Hans", "里昂"}};
//     textPick(name, Language::zhHans);   // "里昂"
//     isComplete(name);                   // both languages present and not blank
//
// A value type with the map subset the code uses (find, contains, at, operator[], range-for over
// (code, text) pairs in code order). The first two entries live inline, so the common text of two
// languages is built without a heap allocation of its own; later entries spill into a vector. Every
// entry stays in code order, so iteration and JSON read exactly as a sorted map would.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Language.hpp"

namespace roam {

class LocalizedText {
  public:
    using key_type = std::string;
    using mapped_type = std::string;
    using value_type = std::pair<std::string, std::string>;  // (code, text)
    using size_type = std::size_t;

    template <bool Const>
    class Iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = LocalizedText::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using Owner = std::conditional_t<Const, const LocalizedText*, LocalizedText*>;

        Iterator() = default;
        Iterator(Owner owner, std::size_t index) : owner_(owner), index_(index) {}
        // A mutable iterator converts to a const one, as a map's does.
        operator Iterator<true>() const requires(!Const) { return {owner_, index_}; }

        reference operator*() const { return owner_->entry(index_); }
        pointer operator->() const { return &owner_->entry(index_); }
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

    LocalizedText() = default;
    // Later duplicates of a code are ignored, as a map's brace construction ignores them.
    LocalizedText(std::initializer_list<value_type> entries);
    template <std::input_iterator It>
    LocalizedText(It first, It last) {
        for (; first != last; ++first)
            emplace(first->first, first->second);
    }

    LocalizedText(const LocalizedText&) = default;
    LocalizedText(LocalizedText&&) noexcept = default;
    LocalizedText& operator=(const LocalizedText&) = default;
    LocalizedText& operator=(LocalizedText&&) noexcept = default;

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    void clear();

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size_}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    iterator find(std::string_view code);
    const_iterator find(std::string_view code) const;
    bool contains(std::string_view code) const { return find(code) != end(); }
    std::size_t count(std::string_view code) const { return contains(code) ? 1 : 0; }
    // std::out_of_range when the code is missing, as a map's at.
    const std::string& at(std::string_view code) const;
    std::string& at(std::string_view code);
    // The text of the code, inserted empty when missing.
    std::string& operator[](std::string_view code);

    // Inserts when the code is missing; an existing text is left as it is.
    template <class Code, class Text>
    std::pair<iterator, bool> emplace(Code&& code, Text&& text) {
        return put(std::string(std::forward<Code>(code)), std::string(std::forward<Text>(text)), false);
    }
    // The hint is not needed: two or three codes are found faster by a walk.
    template <class Code, class Text>
    iterator emplace_hint(const_iterator, Code&& code, Text&& text) {
        return emplace(std::forward<Code>(code), std::forward<Text>(text)).first;
    }
    std::pair<iterator, bool> insert(value_type entry) {
        return put(std::move(entry.first), std::move(entry.second), false);
    }
    template <class Code, class Text>
    std::pair<iterator, bool> try_emplace(Code&& code, Text&& text) {
        return emplace(std::forward<Code>(code), std::forward<Text>(text));
    }
    // Inserts or replaces the text of the code.
    template <class Code, class Text>
    std::pair<iterator, bool> insert_or_assign(Code&& code, Text&& text) {
        return put(std::string(std::forward<Code>(code)), std::string(std::forward<Text>(text)), true);
    }
    std::size_t erase(std::string_view code);

    friend bool operator==(const LocalizedText& a, const LocalizedText& b);
    friend std::strong_ordering operator<=>(const LocalizedText& a, const LocalizedText& b);

  private:
    static constexpr std::size_t kInline = 2;

    value_type& entry(std::size_t index) {
        return index < kInline ? inline_[index] : spilled_[index - kInline];
    }
    const value_type& entry(std::size_t index) const {
        return index < kInline ? inline_[index] : spilled_[index - kInline];
    }
    // The position of the first entry whose code is not below `code`.
    std::size_t lowerBound(std::string_view code) const;
    std::pair<iterator, bool> put(std::string code, std::string text, bool replace);
    void insertAt(std::size_t index, value_type entry);

    std::array<value_type, kInline> inline_;
    std::vector<value_type> spilled_;
    std::size_t size_ = 0;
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
