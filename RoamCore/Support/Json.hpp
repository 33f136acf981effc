#pragma once

// The strict JSON coding layer every stored record goes through.
//
// Decoding rules: a required key must be present and not null; a key with a default is read only
// when present (null there is an error); an optional key reads as absent when missing or null;
// integers are range-checked exactly; enumerations stored as text fail on any other text. Errors
// name the key path ("letters[3].kind") and carry an English description.
//
// A record opts in with two functions next to it:
//
//     struct Stamp {
//         std::string countryCode;
//         std::optional<Instant> date;
//         static Stamp fromJson(const Json& json, const JsonPath& path) {
//             JsonObjectReader r(json, path);
//             return Stamp{r.required<std::string>("countryCode"), r.optional<Instant>("date")};
//         }
//     };
//     void to_json(Json& json, const Stamp& s) {
//         JsonObjectWriter w(json);
//         w.put("countryCode", s.countryCode);
//         w.putIfPresent("date", s.date);
//     }
//
// after which decodeJson<Stamp>, decodeJson<std::vector<Stamp>>, r.required<Stamp>(…) and
// `Json j = stamp;` all work. An enumeration stored as text declares its raw texts once:
//
//     enum class Terrain { land, sea, air };
//     constexpr auto enumTexts(Terrain) {
//         return enumTextTable<Terrain>("Terrain", {{Terrain::land, "land"}, {Terrain::sea, "sea"},
//                                                    {Terrain::air, "air"}});
//     }

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "RoamCore/Support/HeapOptional.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/SharedOptional.hpp"

namespace roam {

// Keys are written in the order the code writes them.
using Json = nlohmann::ordered_json;

// Where a value sits in a document: a chain of keys and array indices, printed "letters[3].kind".
// A path points at its parent without owning it, so a child costs no allocation; it is text only
// when an error is raised. Keep a path no longer than the decoding call that made it (children of
// temporaries are refused at compile time for that reason).
class JsonPath {
  public:
    constexpr JsonPath() = default;  // the document root

    JsonPath key(std::string_view name) const& { return JsonPath(this, name, 0, Step::key); }
    JsonPath index(std::size_t position) const& { return JsonPath(this, {}, position, Step::index); }
    JsonPath key(std::string_view) const&& = delete;
    JsonPath index(std::size_t) const&& = delete;

    bool isRoot() const { return step_ == Step::root && parent_ == nullptr; }
    std::string string() const;  // "" for the root

  private:
    enum class Step : std::uint8_t { root, key, index };
    constexpr JsonPath(const JsonPath* parent, std::string_view key, std::size_t index, Step step)
        : parent_(parent), key_(key), index_(index), step_(step) {}

    const JsonPath* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    Step step_ = Step::root;
};

// The one error type of decoding. what() reads "dataCorrupted at letters[3].rideKm: Invalid ride
// distance." (without " at …" for the document root).
class DecodingError : public std::runtime_error {
  public:
    enum class Kind {
        keyNotFound,    // a required key is missing
        valueNotFound,  // null where a value is needed
        typeMismatch,   // the JSON value has the wrong type
        dataCorrupted,  // the value is of the right type but not acceptable
    };

    DecodingError(Kind kind, std::string path, std::string description);
    DecodingError(Kind kind, const JsonPath& path, std::string description);

    Kind kind() const { return kind_; }
    const std::string& path() const { return path_; }
    const std::string& description() const { return description_; }

  private:
    Kind kind_;
    std::string path_;
    std::string description_;
};

std::string_view kindName(DecodingError::Kind kind);

// Raises dataCorrupted on the value at `path`, for checks a decoder makes on a well-typed value.
[[noreturn]] void throwCorrupted(const JsonPath& path, std::string description);

// Raised before anything is written: a non-finite number, an enumeration value without text, or a
// string that is not UTF-8. what() reads "invalidValue at legs[2].km: …".
class EncodingError : public std::runtime_error {
  public:
    EncodingError(std::string path, std::string description);

    const std::string& path() const { return path_; }
    const std::string& description() const { return description_; }

    // The same error seen from the enclosing value ("km" under "legs[1]" is "legs[1].km").
    EncodingError underKey(std::string_view key) const;
    EncodingError underIndex(std::size_t index) const;

  private:
    std::string path_;
    std::string description_;
};

// ---- Text enumerations ------------------------------------------------------------------------

template <class E>
struct EnumText {
    E value;
    std::string_view text;
};

template <class E, std::size_t N>
struct EnumTextTable {
    std::string_view typeName;  // used in error messages
    std::array<EnumText<E>, N> entries;
};

template <class E, std::size_t N>
constexpr EnumTextTable<E, N> enumTextTable(std::string_view typeName, const EnumText<E> (&entries)[N]) {
    EnumTextTable<E, N> table{typeName, {}};
    for (std::size_t i = 0; i < N; ++i)
        table.entries[i] = entries[i];
    return table;
}

// An enumeration whose namespace declares `enumTexts(E)` returning an EnumTextTable<E, N>.
template <class E>
concept TextEnum = std::is_enum_v<E> && requires(E e) {
    { enumTexts(e).typeName } -> std::convertible_to<std::string_view>;
    enumTexts(e).entries;
};

// The raw text of a value; empty for a value the table does not hold.
template <TextEnum E>
constexpr std::string_view enumText(E value) {
    const auto& table = enumTexts(value);
    for (const auto& entry : table.entries)
        if (entry.value == value)
            return entry.text;
    return {};
}

template <TextEnum E>
constexpr std::optional<E> enumFromText(std::string_view text) {
    const auto& table = enumTexts(E{});
    for (const auto& entry : table.entries)
        if (entry.text == text)
            return entry.value;
    return std::nullopt;
}

template <TextEnum E>
constexpr std::string_view enumTypeName() {
    return enumTexts(E{}).typeName;
}

// ---- Decoding ---------------------------------------------------------------------------------

// A record decodes through `static T fromJson(const Json&, const JsonPath&)`.
template <class T>
concept JsonDecodableRecord = requires(const Json& json, const JsonPath& path) {
    { T::fromJson(json, path) } -> std::same_as<T>;
};

namespace json_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsOptional<HeapOptional<T>> : std::true_type {};
template <class T>
struct IsOptional<SharedOptional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T>
struct IsSet : std::false_type {};
template <class T, class C, class A>
struct IsSet<std::set<T, C, A>> : std::true_type {};
template <class>
inline constexpr bool alwaysFalse = false;

bool decodeBool(const Json& json, const JsonPath& path);
double decodeDouble(const Json& json, const JsonPath& path);
std::string decodeString(const Json& json, const JsonPath& path);
std::int64_t decodeSigned(const Json& json, const JsonPath& path, std::int64_t min, std::int64_t max,
                          std::string_view typeName);
std::uint64_t decodeUnsigned(const Json& json, const JsonPath& path, std::uint64_t max,
                             std::string_view typeName);
void requireArray(const Json& json, const JsonPath& path);
void requireObject(const Json& json, const JsonPath& path, std::string_view typeName);
[[noreturn]] void throwUnknownEnumText(const Json& json, const JsonPath& path, std::string_view typeName);
[[noreturn]] void throwNoEnumText(std::string_view typeName, long long value);

template <class T>
constexpr std::string_view integerTypeName() {
    constexpr bool s = std::is_signed_v<T>;
    switch (sizeof(T)) {
        case 1:
            return s ? "Int8" : "UInt8";
        case 2:
            return s ? "Int16" : "UInt16";
        case 4:
            return s ? "Int32" : "UInt32";
        default:
            return s ? "Int64" : "UInt64";
    }
}
}  // namespace json_detail

// A readable name of T for error messages ("Int64", "String", the enumeration's own name, …).
template <class T>
constexpr std::string_view jsonTypeName() {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, bool>)
        return "Bool";
    else if constexpr (std::is_integral_v<T>)
        return integerTypeName<T>();
    else if constexpr (std::is_same_v<T, double>)
        return "Double";
    else if constexpr (std::is_same_v<T, std::string>)
        return "String";
    else if constexpr (std::is_same_v<T, Instant>)
        return "Date";
    else if constexpr (IsVector<T>::value || IsSet<T>::value)
        return "Array";
    else if constexpr (IsStringMap<T>::value)
        return "Dictionary";
    else if constexpr (IsOptional<T>::value)
        return jsonTypeName<typename T::value_type>();
    else if constexpr (TextEnum<T>)
        return enumTypeName<T>();
    else
        return "object";
}

// Decodes any supported T from the value at `path`: bool (JSON booleans only), integers of every
// width (exact range checks; a float is accepted only when exactly integral and in range), double
// (any number), std::string, Instant (a number of seconds), std::optional, HeapOptional and SharedOptional
// (null → absent), std::vector, std::set, std::map<std::string, …>, text enumerations and records with
// fromJson.
template <class T>
T decodeJson(const Json& json, const JsonPath& path) {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, Json>) {
        return json;
    } else if constexpr (std::is_same_v<T, bool>) {
        return decodeBool(json, path);
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>)
            return static_cast<T>(decodeSigned(json, path, std::numeric_limits<T>::min(),
                                               std::numeric_limits<T>::max(), integerTypeName<T>()));
        else
            return static_cast<T>(
                decodeUnsigned(json, path, std::numeric_limits<T>::max(), integerTypeName<T>()));
    } else if constexpr (std::is_same_v<T, double>) {
        return decodeDouble(json, path);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return decodeString(json, path);
    } else if constexpr (std::is_same_v<T, Instant>) {
        return Instant{decodeDouble(json, path)};
    } else if constexpr (IsOptional<T>::value) {
        if (json.is_null())
            return T{};
        return T{decodeJson<typename T::value_type>(json, path)};
    } else if constexpr (IsVector<T>::value) {
        requireArray(json, path);
        T result;
        result.reserve(json.size());
        std::size_t position = 0;
        for (const auto& element : json)
            result.push_back(decodeJson<typename T::value_type>(element, path.index(position++)));
        return result;
    } else if constexpr (IsSet<T>::value) {
        requireArray(json, path);
        T result;
        std::size_t position = 0;
        for (const auto& element : json)
            result.insert(decodeJson<typename T::value_type>(element, path.index(position++)));
        return result;
    } else if constexpr (IsStringMap<T>::value) {
        requireObject(json, path, "Dictionary");
        T result;
        for (auto it = json.begin(); it != json.end(); ++it)
            result.emplace(it.key(), decodeJson<typename T::mapped_type>(it.value(), path.key(it.key())));
        return result;
    } else if constexpr (TextEnum<T>) {
        if (json.is_string()) {
            if (auto value = enumFromText<T>(json.template get_ref<const std::string&>()))
                return *value;
        }
        throwUnknownEnumText(json, path, enumTypeName<T>());
    } else if constexpr (JsonDecodableRecord<T>) {
        return T::fromJson(json, path);
    } else {
        static_assert(alwaysFalse<T>, "no JSON decoding for this type: give it a static fromJson");
    }
}

// Reads the keys of one JSON object. Constructing it checks that the value is an object.
class JsonObjectReader {
  public:
    JsonObjectReader(const Json& json, const JsonPath& path);

    const Json& json() const { return object_; }
    const JsonPath& path() const { return path_; }

    // Present, null included.
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // Present and not null.
    bool hasValue(std::string_view key) const {
        const Json* value = find(key);
        return value != nullptr && !value->is_null();
    }
    // The raw value, or nullptr when the key is missing.
    const Json* find(std::string_view key) const;

    // Missing → keyNotFound; null → valueNotFound (unless T is itself an optional).
    template <class T>
    T required(std::string_view key) const {
        const Json* value = find(key);
        if (value == nullptr)
            throwKeyNotFound(key);
        return decodeJson<T>(*value, path_.key(key));
    }

    // Read only when present; missing gives the fallback; null is an error.
    template <class T>
    T defaulted(std::string_view key, std::type_identity_t<T> fallback) const {
        const Json* value = find(key);
        if (value == nullptr)
            return fallback;
        if (value->is_null())
            throwNull(key, jsonTypeName<T>());
        return decodeJson<T>(*value, path_.key(key));
    }

    // Missing or null → absent.
    template <class T>
    std::optional<T> optional(std::string_view key) const {
        const Json* value = find(key);
        if (value == nullptr || value->is_null())
            return std::nullopt;
        return decodeJson<T>(*value, path_.key(key));
    }

    // dataCorrupted on `key`, with the description as given ("Invalid ride distance.").
    [[noreturn]] void corrupted(std::string_view key, std::string description) const;

  private:
    [[noreturn]] void throwKeyNotFound(std::string_view key) const;
    [[noreturn]] void throwNull(std::string_view key, std::string_view typeName) const;

    const Json& object_;
    JsonPath path_;
    // Where the search for the next key starts: decoders mostly read keys in the order they were
    // written, so each is found at once instead of after a scan of the keys before it.
    mutable std::size_t cursor_ = 0;
};

// ---- Encoding ---------------------------------------------------------------------------------

// Throws EncodingError naming `key` (and the place inside the value) when `value` holds a
// non-finite number anywhere.
void checkFiniteJson(const Json& value, std::string_view key);

namespace json_detail {
void checkFiniteNumber(double value);  // EncodingError at the value itself

// Converts a value, keeping the place of an encoding error inside containers.
template <class T>
Json encodeChecked(const T& value) {
    if constexpr (std::is_floating_point_v<T>) {
        checkFiniteNumber(static_cast<double>(value));
        return Json(value);
    } else if constexpr (IsOptional<T>::value) {
        return value ? encodeChecked<typename T::value_type>(*value) : Json(nullptr);
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        Json out = Json::array();
        std::size_t position = 0;
        for (const auto& element : value) {
            try {
                out.push_back(encodeChecked<typename T::value_type>(element));
            } catch (const EncodingError& error) {
                throw error.underIndex(position);
            }
            ++position;
        }
        return out;
    } else if constexpr (IsStringMap<T>::value) {
        Json out = Json::object();
        // The map's keys are unique, so they are appended without the object's linear key search.
        auto& entries = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
        entries.reserve(value.size());
        for (const auto& [key, element] : value) {
            try {
                entries.emplace_back(key, encodeChecked<typename T::mapped_type>(element));
            } catch (const EncodingError& error) {
                throw error.underKey(key);
            }
        }
        return out;
    } else {
        // Filled after construction: a to_json that throws inside the converting constructor would
        // leave the half-built value's storage behind, since its destructor never runs.
        Json out;
        if constexpr (std::is_class_v<T> && !std::is_same_v<T, Json> &&
                      !std::is_convertible_v<const T&, std::string_view>)
            to_json(out, value);
        else
            out = value;
        checkFiniteJson(out, "");
        return out;
    }
}
}  // namespace json_detail

namespace json_detail {

// Text of a document written straight from the records, byte for byte what dumpJson gives for
// the document they would build (one line, keys in the order written). Building the document
// first costs about as much as dumping it; the journey file is written after every change. While
// a sink is active on a thread, the JsonObjectWriter made on the value being written streams its
// keys here instead of filling it; a value whose to_json uses no writer is built and dumped.
class JsonTextSink {
  public:
    explicit JsonTextSink(std::string& out);  // the thread's sink until destroyed
    ~JsonTextSink();
    JsonTextSink(const JsonTextSink&) = delete;
    JsonTextSink& operator=(const JsonTextSink&) = delete;

    static JsonTextSink* active();  // of the calling thread, or nullptr

    // The next writer made on `slot` streams here and sets `*claimed`.
    void expect(const Json* slot, bool* claimed) {
        expected_ = slot;
        claimed_ = claimed;
    }
    bool claim(const Json* target);

    void raw(char c) { out_ += c; }
    void key(std::string_view name, bool first);
    void string(std::string_view text);
    void signedInteger(std::int64_t value);
    void unsignedInteger(std::uint64_t value);
    void number(double value);  // finite
    void boolean(bool value) { out_ += value ? "true" : "false"; }
    void null() { out_ += "null"; }
    void value(const Json& json);  // a built value, finite

  private:
    std::string& out_;
    JsonTextSink* previous_;
    const Json* expected_ = nullptr;
    bool* claimed_ = nullptr;
};

// Writes `value` to the sink as encodeChecked would convert it, keeping the place of an encoding
// error inside containers the same way.
template <class T>
void streamChecked(JsonTextSink& sink, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        sink.boolean(value);
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>)
            sink.signedInteger(static_cast<std::int64_t>(value));
        else
            sink.unsignedInteger(static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        checkFiniteNumber(static_cast<double>(value));
        sink.number(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        sink.string(value);
    } else if constexpr (std::is_same_v<T, Json>) {
        checkFiniteJson(value, "");
        sink.value(value);
    } else if constexpr (IsOptional<T>::value) {
        if (value)
            streamChecked<typename T::value_type>(sink, *value);
        else
            sink.null();
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        sink.raw('[');
        std::size_t position = 0;
        for (const auto& element : value) {
            if (position != 0)
                sink.raw(',');
            try {
                streamChecked<typename T::value_type>(sink, element);
            } catch (const EncodingError& error) {
                throw error.underIndex(position);
            }
            ++position;
        }
        sink.raw(']');
    } else if constexpr (IsStringMap<T>::value) {
        sink.raw('{');
        bool first = true;
        for (const auto& entry : value) {
            sink.key(entry.first, first);
            first = false;
            try {
                streamChecked<typename T::mapped_type>(sink, entry.second);
            } catch (const EncodingError& error) {
                throw error.underKey(entry.first);
            }
        }
        sink.raw('}');
    } else {
        Json slot;
        bool claimed = false;
        sink.expect(&slot, &claimed);
        Json::json_serializer<T, void>::to_json(slot, value);
        sink.expect(nullptr, nullptr);
        if (!claimed) {
            checkFiniteJson(slot, "");
            sink.value(slot);
        }
    }
}

// Runs `write` with a sink over a new text and returns the text; a string that is not UTF-8 fails
// as dumpJson fails on it.
std::string streamText(const std::function<void(JsonTextSink&)>& write);

}  // namespace json_detail

// Writes the keys of one JSON object in the order of the calls, each key once.
class JsonObjectWriter {
  public:
    explicit JsonObjectWriter(Json& target);  // makes `target` an empty object
    ~JsonObjectWriter();
    JsonObjectWriter(const JsonObjectWriter&) = delete;
    JsonObjectWriter& operator=(const JsonObjectWriter&) = delete;

    template <class T>
    void put(std::string_view key, const T& value) {
        static_assert(!json_detail::IsOptional<T>::value,
                      "an optional field is written with putIfPresent (or put a null explicitly)");
        if (sink_ != nullptr) {
            sink_->key(key, first_);
            first_ = false;
            try {
                json_detail::streamChecked<T>(*sink_, value);
            } catch (const EncodingError& error) {
                throw error.underKey(key);
            }
            return;
        }
        Json encoded;
        try {
            encoded = json_detail::encodeChecked<T>(value);
        } catch (const EncodingError& error) {
            throw error.underKey(key);
        }
        append(key, std::move(encoded));
    }

    // Writes the key only when the value is present.
    template <class T>
    void putIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value)
            put(key, *value);
    }
    template <class T>
    void putIfPresent(std::string_view key, const HeapOptional<T>& value) {
        if (value)
            put(key, *value);
    }
    template <class T>
    void putIfPresent(std::string_view key, const SharedOptional<T>& value) {
        if (value)
            put(key, *value);
    }

  private:
    void append(std::string_view key, Json&& value);

    Json& target_;
    json_detail::JsonTextSink* sink_ = nullptr;  // set while streaming `target` as text
    bool first_ = true;
};

void to_json(Json& json, const Instant& instant);
void from_json(const Json& json, Instant& instant);  // strict, at the document root

struct JsonDumpOptions {
    int indent = -1;        // -1: one line without spaces; n ≥ 0: pretty, n spaces per level
    bool sortKeys = false;  // sort object keys by their UTF-8 bytes, at every level
};

// Deterministic text of a value (no locale influence, UTF-8 unescaped). Refuses non-finite numbers
// and strings that are not UTF-8 with EncodingError.
std::string dumpJson(const Json& value, JsonDumpOptions options = {});

// How many arrays and objects a document may nest, the outermost counting as one. What the system
// writes nests about ten deep; the limit keeps a crafted file from taking the stack down in whatever
// walks a document recursively (copying, dumping, comparing), so nothing does so deeper than this.
inline constexpr std::size_t jsonNestingLimit = 128;

// Parses a whole document in time linear in the text; bad text raises dataCorrupted "The given data
// was not valid JSON." at the root, and a document nested past jsonNestingLimit raises dataCorrupted
// at the place of the first container too deep.
Json parseJson(std::string_view text);

template <class T>
T decodeJsonText(std::string_view text) {
    const Json json = parseJson(text);
    return decodeJson<T>(json, JsonPath{});
}

// The text dumpJson gives for `Json(value)`; one-line text is streamed without building the
// document.
template <class T>
std::string encodeJsonText(const T& value, JsonDumpOptions options = {}) {
    if (options.indent >= 0 || options.sortKeys) {
        const Json json = value;
        return dumpJson(json, options);
    }
    return json_detail::streamText(
        [&](json_detail::JsonTextSink& sink) { json_detail::streamChecked<T>(sink, value); });
}

}  // namespace roam

// Text enumerations encode as their raw text and decode strictly (also through Json::get<E>()),
// never as the integers nlohmann would otherwise use.
namespace nlohmann {
template <roam::TextEnum E>
struct adl_serializer<E, void> {
    template <class BasicJson>
    static void to_json(BasicJson& json, const E& value) {
        const std::string_view text = roam::enumText(value);
        if (text.empty())
            roam::json_detail::throwNoEnumText(roam::enumTypeName<E>(), static_cast<long long>(value));
        json = std::string(text);
    }
    static void from_json(const roam::Json& json, E& value) {
        value = roam::decodeJson<E>(json, roam::JsonPath{});
    }
};
}  // namespace nlohmann
