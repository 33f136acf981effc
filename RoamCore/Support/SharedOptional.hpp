#pragma once

// An optional whose value lives on the heap and is shared by its copies until one of them changes it.
//
// For a large part that copies of its record seldom change: a letter's encounter photo carries the
// scene it shows, pixel rows and captions, and the journey is copied whole for every change of it (the
// model's value, the store's last saved one, a mail pass's working copy). Copies then cost a pointer,
// and the scene exists once. It reads and writes as HeapOptional does:
//
//     struct Letter {
//         SharedOptional<EncounterPhoto> encounter;
//     };
//     letter.encounter = r.optional<EncounterPhoto>("encounter");
//     if (letter.encounter)
//         show(letter.encounter->cityId);      // a const look shares
//     letter.encounter->scene = std::nullopt;  // a change through a non-const look copies first
//
// A non-const look at a shared value makes it this optional's own before handing it out, so no change
// ever reaches another copy. Equality compares the values (shared ones at once), never the addresses.
// Like any value, one optional is not changed from two threads at once; copies on other threads are
// safe, since a shared value is only ever read.

#include <compare>
#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace roam {

template <class T>
class SharedOptional;

namespace shared_optional_detail {
template <class U>
struct IsOptionalLike : std::false_type {};
template <class U>
struct IsOptionalLike<std::optional<U>> : std::true_type {};
template <class U>
struct IsOptionalLike<SharedOptional<U>> : std::true_type {};
template <class U>
inline constexpr bool isOptionalLike =
    IsOptionalLike<std::remove_cvref_t<U>>::value || std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>;
}  // namespace shared_optional_detail

template <class T>
class SharedOptional {
  public:
    using value_type = T;

    SharedOptional() noexcept = default;
    SharedOptional(std::nullopt_t) noexcept {}

    template <class U = T>
    requires(!shared_optional_detail::isOptionalLike<U> &&
             std::is_constructible_v<T, U&&>) explicit(!std::is_convertible_v<U&&, T>)
        SharedOptional(U&& value)
        : value_(std::make_shared<T>(std::forward<U>(value))) {}

    // Templates, so that `x = {}` empties as it does a std::optional instead of being ambiguous.
    template <std::same_as<T> U>
    SharedOptional(const std::optional<U>& other) : value_(other ? std::make_shared<T>(*other) : nullptr) {}
    template <std::same_as<T> U>
    SharedOptional(std::optional<U>&& other)
        : value_(other ? std::make_shared<T>(std::move(*other)) : nullptr) {}

    SharedOptional(const SharedOptional&) noexcept = default;
    SharedOptional(SharedOptional&& other) noexcept = default;
    SharedOptional& operator=(const SharedOptional&) noexcept = default;
    SharedOptional& operator=(SharedOptional&& other) noexcept = default;
    SharedOptional& operator=(std::nullopt_t) noexcept {
        value_.reset();
        return *this;
    }
    template <std::same_as<T> U>
    SharedOptional& operator=(const std::optional<U>& other) {
        value_ = other ? std::make_shared<T>(*other) : nullptr;
        return *this;
    }
    template <std::same_as<T> U>
    SharedOptional& operator=(std::optional<U>&& other) {
        value_ = other ? std::make_shared<T>(std::move(*other)) : nullptr;
        return *this;
    }
    template <class U = T>
    requires(!shared_optional_detail::isOptionalLike<U> && std::is_constructible_v<T, U&&>) SharedOptional&
    operator=(U&& value) {
        value_ = std::make_shared<T>(std::forward<U>(value));
        return *this;
    }

    // A copy of the value as a std::optional, for code that keeps or passes one.
    operator std::optional<T>() const { return value_ ? std::optional<T>(*value_) : std::nullopt; }

    bool has_value() const noexcept { return value_ != nullptr; }
    explicit operator bool() const noexcept { return value_ != nullptr; }

    T& operator*() & { return *own(); }
    const T& operator*() const& { return *value_; }
    T* operator->() { return own(); }
    const T* operator->() const { return value_.get(); }

    T& value() & {
        checked();
        return *own();
    }
    const T& value() const& { return *checked(); }

    template <class U>
    T value_or(U&& fallback) const& {
        return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
    }

    template <class... Args>
    T& emplace(Args&&... args) {
        value_ = std::make_shared<T>(std::forward<Args>(args)...);
        return *value_;
    }
    void reset() noexcept { value_.reset(); }
    void swap(SharedOptional& other) noexcept { value_.swap(other.value_); }

    // Whether this optional and another hold the very same value: copies that neither has changed.
    bool sharesWith(const SharedOptional& other) const noexcept { return value_ && value_ == other.value_; }

    friend bool operator==(const SharedOptional& a, const SharedOptional& b) {
        if (!a || !b)
            return !a && !b;
        return a.value_ == b.value_ || *a == *b;
    }
    friend bool operator==(const SharedOptional& a, std::nullopt_t) noexcept { return !a; }
    friend bool operator==(const SharedOptional& a, const std::optional<T>& b) {
        if (!a || !b)
            return !a && !b;
        return *a == *b;
    }

  private:
    const T* checked() const {
        if (!value_)
            throw std::bad_optional_access();
        return value_.get();
    }
    // The value made this optional's own (copied when another optional shares it), for a change.
    T* own() {
        if (value_ && value_.use_count() > 1)
            value_ = std::make_shared<T>(std::as_const(*value_));
        return value_.get();
    }

    std::shared_ptr<T> value_;
};

template <class T, class U>
requires(!shared_optional_detail::isOptionalLike<U> &&
         requires(const T& t, const U& u) {
             { t == u } -> std::convertible_to<bool>;
         }) bool
operator==(const SharedOptional<T>& a, const U& b) {
    return a && *a == b;
}

}  // namespace roam
