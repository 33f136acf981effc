#include "RoamCore/Support/LocalizedText.hpp"

#include <algorithm>
#include <stdexcept>

#include "RoamCore/Support/Text.hpp"

namespace roam {

LocalizedText::LocalizedText(std::initializer_list<value_type> entries) {
    for (const value_type& entry : entries)
        emplace(entry.first, entry.second);
}

void LocalizedText::clear() {
    for (std::size_t i = 0; i < std::min(size_, kInline); ++i)
        inline_[i] = {};
    spilled_.clear();
    size_ = 0;
}

std::size_t LocalizedText::lowerBound(std::string_view code) const {
    // Two or three entries: a linear walk beats a binary search.
    std::size_t index = 0;
    while (index < size_ && std::string_view(entry(index).first) < code)
        ++index;
    return index;
}

LocalizedText::iterator LocalizedText::find(std::string_view code) {
    const std::size_t index = lowerBound(code);
    return index < size_ && entry(index).first == code ? iterator{this, index} : end();
}

LocalizedText::const_iterator LocalizedText::find(std::string_view code) const {
    const std::size_t index = lowerBound(code);
    return index < size_ && entry(index).first == code ? const_iterator{this, index} : end();
}

const std::string& LocalizedText::at(std::string_view code) const {
    const auto found = find(code);
    if (found == end())
        throw std::out_of_range("LocalizedText::at: no text for " + std::string(code));
    return found->second;
}

std::string& LocalizedText::at(std::string_view code) {
    const auto found = find(code);
    if (found == end())
        throw std::out_of_range("LocalizedText::at: no text for " + std::string(code));
    return found->second;
}

std::string& LocalizedText::operator[](std::string_view code) {
    return put(std::string(code), std::string(), false).first->second;
}

std::pair<LocalizedText::iterator, bool> LocalizedText::put(std::string code, std::string text,
                                                            bool replace) {
    const std::size_t index = lowerBound(code);
    if (index < size_ && entry(index).first == code) {
        if (replace)
            entry(index).second = std::move(text);
        return {iterator{this, index}, false};
    }
    if (index == size_ && index < kInline) {
        // Texts are mostly built in code order: the free inline slot takes both strings as they
        // are, with no pair in between.
        inline_[index].first = std::move(code);
        inline_[index].second = std::move(text);
        ++size_;
        return {iterator{this, index}, true};
    }
    insertAt(index, value_type{std::move(code), std::move(text)});
    return {iterator{this, index}, true};
}

void LocalizedText::insertAt(std::size_t index, value_type added) {
    if (index >= kInline) {
        spilled_.insert(spilled_.begin() + static_cast<std::ptrdiff_t>(index - kInline), std::move(added));
    } else {
        // Inline entries from `index` on move one place up, the last one into the vector's front.
        if (size_ >= kInline)
            spilled_.insert(spilled_.begin(), std::move(inline_[kInline - 1]));
        for (std::size_t i = std::min(size_, kInline - 1); i > index; --i)
            inline_[i] = std::move(inline_[i - 1]);
        inline_[index] = std::move(added);
    }
    ++size_;
}

std::size_t LocalizedText::erase(std::string_view code) {
    const std::size_t index = lowerBound(code);
    if (index >= size_ || entry(index).first != code)
        return 0;
    for (std::size_t i = index; i + 1 < size_; ++i)
        entry(i) = std::move(entry(i + 1));
    if (size_ > kInline)
        spilled_.pop_back();
    else
        entry(size_ - 1) = {};
    --size_;
    return 1;
}

bool operator==(const LocalizedText& a, const LocalizedText& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

std::strong_ordering operator<=>(const LocalizedText& a, const LocalizedText& b) {
    return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
}

bool isComplete(const LocalizedText& texts, CompletenessRule rule) {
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
    texts = decodeJson<LocalizedText>(json, JsonPath{});
}

}  // namespace roam
