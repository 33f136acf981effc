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

bool codeBelow(const LocalizedText::value_type& entry, std::string_view code) {
    return std::string_view(entry.first) < code;
}

}  // namespace

LocalizedText::LocalizedText(std::initializer_list<value_type> entries) {
    for (const value_type& entry : entries)
        emplace(entry.first, entry.second);
}

LocalizedText::LocalizedText(const LocalizedText& other)
    : en_(other.en_),
      zhHans_(other.zhHans_),
      others_(other.others_ ? std::make_unique<Others>(*other.others_) : nullptr),
      present_(other.present_) {}

LocalizedText& LocalizedText::operator=(const LocalizedText& other) {
    if (this != &other) {
        en_ = other.en_;
        zhHans_ = other.zhHans_;
        if (!other.others_)
            others_.reset();
        else if (others_)
            *others_ = *other.others_;
        else
            others_ = std::make_unique<Others>(*other.others_);
        present_ = other.present_;
    }
    return *this;
}

LocalizedText& LocalizedText::operator=(LocalizedText&& other) noexcept {
    en_ = std::move(other.en_);
    zhHans_ = std::move(other.zhHans_);
    others_ = std::move(other.others_);
    present_ = std::exchange(other.present_, 0);
    return *this;
}

void LocalizedText::clear() {
    en_.clear();
    zhHans_.clear();
    others_.reset();
    present_ = 0;
}

std::size_t LocalizedText::positionOf(std::string_view code) const {
    static_assert(kEn == rawValue(Language::en) && kZhHans == rawValue(Language::zhHans));
    // Others below the code, then whichever inline texts sort below it.
    std::size_t position = 0;
    if (others_)
        position = static_cast<std::size_t>(
            std::lower_bound(others_->begin(), others_->end(), code, codeBelow) - others_->begin());
    if ((present_ & kHasEn) != 0 && kEn < code)
        ++position;
    if ((present_ & kHasZhHans) != 0 && kZhHans < code)
        ++position;
    return position;
}

std::size_t LocalizedText::indexOf(std::string_view code) const {
    return contains(code) ? positionOf(code) : size();
}

bool LocalizedText::contains(std::string_view code) const {
    if (code == kEn)
        return (present_ & kHasEn) != 0;
    if (code == kZhHans)
        return (present_ & kHasZhHans) != 0;
    if (!others_)
        return false;
    const auto found = std::lower_bound(others_->begin(), others_->end(), code, codeBelow);
    return found != others_->end() && found->first == code;
}

LocalizedText::Entry<true> LocalizedText::entry(std::size_t index) const {
    const bool hasEn = (present_ & kHasEn) != 0;
    if (!others_)
        return index == 0 && hasEn ? Entry<true>{enCode(), en_} : Entry<true>{zhHansCode(), zhHans_};
    // The walk: others below "en", "en", others below "zh-Hans", "zh-Hans", the remaining others.
    const Others& others = *others_;
    const auto belowEn = static_cast<std::size_t>(
        std::lower_bound(others.begin(), others.end(), kEn, codeBelow) - others.begin());
    if (index < belowEn)
        return {others[index].first, others[index].second};
    index -= belowEn;
    if (hasEn) {
        if (index == 0)
            return {enCode(), en_};
        --index;
    }
    const auto belowZhHans =
        static_cast<std::size_t>(std::lower_bound(others.begin() + static_cast<std::ptrdiff_t>(belowEn),
                                                  others.end(), kZhHans, codeBelow) -
                                 others.begin());
    if (index < belowZhHans - belowEn)
        return {others[belowEn + index].first, others[belowEn + index].second};
    index -= belowZhHans - belowEn;
    if ((present_ & kHasZhHans) != 0) {
        if (index == 0)
            return {zhHansCode(), zhHans_};
        --index;
    }
    return {others[belowZhHans + index].first, others[belowZhHans + index].second};
}

LocalizedText::Entry<false> LocalizedText::entry(std::size_t index) {
    // The same walk; the texts it refers to belong to this mutable value.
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
    return const_cast<std::string&>(std::as_const(*this).at(code));
}

std::string& LocalizedText::operator[](std::string_view code) {
    return put(code, std::string(), false).first->second;
}

std::pair<LocalizedText::iterator, bool> LocalizedText::putOther(std::string_view code, std::string text,
                                                                 bool replace) {
    if (!others_)
        others_ = std::make_unique<Others>();
    const auto found = std::lower_bound(others_->begin(), others_->end(), code, codeBelow);
    const bool inserted = found == others_->end() || found->first != code;
    if (inserted)
        others_->insert(found, value_type{std::string(code), std::move(text)});
    else if (replace)
        found->second = std::move(text);
    return {iterator{this, positionOf(code)}, inserted};
}

std::size_t LocalizedText::erase(std::string_view code) {
    if (std::string* slot = slotOf(code)) {
        const std::uint8_t bit = slot == &en_ ? kHasEn : kHasZhHans;
        if ((present_ & bit) == 0)
            return 0;
        slot->clear();
        present_ &= static_cast<std::uint8_t>(~bit);
        return 1;
    }
    if (!others_)
        return 0;
    const auto found = std::lower_bound(others_->begin(), others_->end(), code, codeBelow);
    if (found == others_->end() || found->first != code)
        return 0;
    others_->erase(found);
    if (others_->empty())
        others_.reset();
    return 1;
}

bool operator==(const LocalizedText& a, const LocalizedText& b) {
    // Absent inline texts are kept empty, so comparing them whole compares the entries.
    if (a.present_ != b.present_ || a.en_ != b.en_ || a.zhHans_ != b.zhHans_)
        return false;
    if (!a.others_ || !b.others_)
        return !a.others_ && !b.others_;
    return *a.others_ == *b.others_;
}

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
