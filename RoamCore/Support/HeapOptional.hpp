#pragma once

// An optional whose value lives on the heap: one pointer wide whether empty or not.
//
// A record that carries many optional parts of which a value seldom holds more than a few (a letter
// and its settlements, notes and enclosures) stays small this way, so a walk over thousands of them
// touches a few hundred bytes each instead of the full size of every part. It reads and writes as
// std::optional<T> does, and converts to and from one:
//
//     struct Letter {
//         HeapOptional<Sponsor> sponsor;
//     };
//     letter.sponsor = r.optional<Sponsor>("sponsor");  // std::optional in, moved onto the heap
//     if (letter.sponsor)
//         show(letter.sponsor->name);
//     std::optional<Sponsor> copy = letter.sponsor;     // a deep copy
//
// Copies are deep and equality compares the values, never the addresses. A moved-from HeapOptional
// is empty (a moved-from std::optional keeps a moved-from value).

#include <compare>
#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace roam {

template <class T>
class HeapOptional;

namespace heap_optional_detail {
template <class U>
struct IsOptionalLike : std::false_type {};
template <class U>
struct IsOptionalLike<std::optional<U>> : std::true_type {};
template <class U>
struct IsOptionalLike<HeapOptional<U>> : std::true_type {};
template <class U>
inline constexpr bool isOptionalLike =
    IsOptionalLike<std::remove_cvref_t<U>>::value || std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>;
}  // namespace heap_optional_detail

template <class T>
class HeapOptional {
  public:
    using value_type = T;

    HeapOptional() noexcept = default;
    HeapOptional(std::nullopt_t) noexcept {}

    // From anything a T is made of, as std::optional converts.
    template <class U = T>
        requires(!heap_optional_detail::isOptionalLike<U> && std::is_constructible_v<T, U&&>)
    explicit(!std::is_convertible_v<U&&, T>) HeapOptional(U&& value)
        : value_(std::make_unique<T>(std::forward<U>(value))) {}

    // Templates, so that `x = {}` empties as it does a std::optional instead of being ambiguous.
    template <std::same_as<T> U>
    HeapOptional(const std::optional<U>& other) : value_(other ? std::make_unique<T>(*other) : nullptr) {}
    template <std::same_as<T> U>
    HeapOptional(std::optional<U>&& other)
        : value_(other ? std::make_unique<T>(std::move(*other)) : nullptr) {}

    HeapOptional(const HeapOptional& other) : value_(other ? std::make_unique<T>(*other) : nullptr) {}
    HeapOptional(HeapOptional&& other) noexcept = default;

    // Assignments reuse the present value's storage, as std::optional assigns in place.
    HeapOptional& operator=(const HeapOptional& other) {
        if (this != &other)
            assignFrom(other.value_.get());
        return *this;
    }
    HeapOptional& operator=(HeapOptional&& other) noexcept = default;
    HeapOptional& operator=(std::nullopt_t) noexcept {
        value_.reset();
        return *this;
    }
    template <std::same_as<T> U>
    HeapOptional& operator=(const std::optional<U>& other) {
        assignFrom(other ? &*other : nullptr);
        return *this;
    }
    template <std::same_as<T> U>
    HeapOptional& operator=(std::optional<U>&& other) {
        if (!other)
            value_.reset();
        else
            assign(std::move(*other));
        return *this;
    }
    template <class U = T>
        requires(!heap_optional_detail::isOptionalLike<U> && std::is_constructible_v<T, U&&> &&
                 std::is_assignable_v<T&, U&&>)
    HeapOptional& operator=(U&& value) {
        assign(std::forward<U>(value));
        return *this;
    }

    // A copy of the value as a std::optional, for code that keeps or passes one.
    operator std::optional<T>() const { return value_ ? std::optional<T>(*value_) : std::nullopt; }

    bool has_value() const noexcept { return value_ != nullptr; }
    explicit operator bool() const noexcept { return value_ != nullptr; }

    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    T* operator->() { return value_.get(); }
    const T* operator->() const { return value_.get(); }

    T& value() & { return *checked(); }
    const T& value() const& { return *checked(); }
    T&& value() && { return std::move(*checked()); }

    template <class U>
    T value_or(U&& fallback) const& {
        return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
    }

    template <class... Args>
    T& emplace(Args&&... args) {
        value_.reset();
        value_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *value_;
    }
    void reset() noexcept { value_.reset(); }
    void swap(HeapOptional& other) noexcept { value_.swap(other.value_); }

    friend bool operator==(const HeapOptional& a, const HeapOptional& b) {
        if (!a || !b)
            return !a && !b;
        return *a == *b;
    }
    friend bool operator==(const HeapOptional& a, std::nullopt_t) noexcept { return !a; }
    friend bool operator==(const HeapOptional& a, const std::optional<T>& b) {
        if (!a || !b)
            return !a && !b;
        return *a == *b;
    }

  private:
    T* checked() const {
        if (!value_)
            throw std::bad_optional_access();
        return value_.get();
    }
    void assignFrom(const T* source) {
        if (source == nullptr)
            value_.reset();
        else
            assign(*source);
    }
    template <class U>
    void assign(U&& value) {
        if (value_)
            *value_ = std::forward<U>(value);
        else
            value_ = std::make_unique<T>(std::forward<U>(value));
    }

    std::unique_ptr<T> value_;
};

// Against a value, as std::optional compares with one. A free template rather than a friend: T is
// deduced from the first argument, so a container of HeapOptional never has its element compare
// checked against the container itself.
template <class T, class U>
    requires(!heap_optional_detail::isOptionalLike<U> && requires(const T& t, const U& u) {
        { t == u } -> std::convertible_to<bool>;
    })
bool operator==(const HeapOptional<T>& a, const U& b) {
    return a && *a == b;
}

}  // namespace roam
