/*
 * Reads and writes JSON, with errors that name the place of the bad value. Text comes in through
 * the parse functions at the end, which feed parser events to DocumentBuilder; the decoders then
 * read the finished tree and throw DecodingError with the JsonPath they were given. On the way out
 * a JsonObjectWriter either fills a Json tree, which dumpJson checks and prints, or writes text
 * straight to the thread's active JsonTextSink when that sink accepts its target. The active sink
 * and active spill are thread-local and nest, so sinks must end in reverse order of creation on
 * their own thread.
 */
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/JsonArrayStream.hpp"
#include "RoamCore/Support/JsonTextStream.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <vector>

#include "RoamCore/Support/NumberText.hpp"

namespace roam {

namespace {

using Kind = DecodingError::Kind;

std::string composeMessage(std::string_view kind, const std::string& path, const std::string& description) {
    std::string message(kind);
    // An empty path stands for the root and leaves out the "at" part: "typeMismatch at rows[2]:
    // ..." against "typeMismatch: ...".
    if (!path.empty()) {
        message += " at ";
        message += path;
    }
    message += ": ";
    message += description;
    return message;
}

std::string_view foundText(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::binary:
            return "binary data";
        case Json::value_t::discarded:
            break;
    }
    return "nothing";
}

[[noreturn]] void throwNullValue(const JsonPath& path, std::string_view typeName) {
    throw DecodingError(Kind::valueNotFound, path,
                        "Expected " + std::string(typeName) + " value but found null instead.");
}

// Null is a missing value; any other wrong type is a mismatch.
[[noreturn]] void throwWrongType(const Json& json, const JsonPath& path, std::string_view typeName) {
    if (json.is_null())
        throwNullValue(path, typeName);
    throw DecodingError(Kind::typeMismatch, path,
                        "Expected to decode " + std::string(typeName) + " but found " +
                            std::string(foundText(json)) + " instead.");
}

// The unsigned test must come first, because the library's is_number_integer is true for unsigned
// values too. Read as signed, 18446744073709551615 would be reported as -1.
std::string numberText(const Json& json) {
    if (json.is_number_unsigned())
        return decimalText(json.get<std::uint64_t>());
    if (json.is_number_integer())
        return decimalText(json.get<std::int64_t>());
    return shortestText(json.get<double>());
}

// Used for a number of the right kind but the wrong value, which covers fractions as well as
// range: 300 or 1.5 for an 8-bit integer. The value must be a number, since numberText reads
// whatever is not an integer as a double.
[[noreturn]] void throwDoesNotFit(const Json& json, const JsonPath& path, std::string_view typeName) {
    throw DecodingError(
        Kind::dataCorrupted, path,
        "Parsed JSON number <" + numberText(json) + "> does not fit in " + std::string(typeName) + ".");
}

// The exact integer a float holds, when it holds one within [min, max]; 2^63 and 2^64 are the
// first values past the signed and unsigned ranges and are exact in binary.
bool integralFloat(double value) {
    // The finite test is needed because trunc leaves infinity unchanged, so infinity would pass as
    // integral. 3.0 passes, 3.5 does not.
    return std::isfinite(value) && std::trunc(value) == value;
}

}  // namespace

// ---- JsonPath ---------------------------------------------------------------------------------

std::string JsonPath::string() const {
    // Each node knows its parent but not its children, so the chain is gathered from the leaf up
    // and then walked backwards. The nodes are held by pointer, so every parent must still be
    // alive. Key "a", index 2, key "b" comes out as "a[2].b": no dot before the first key or
    // before an index.
    std::vector<const JsonPath*> chain;
    for (const JsonPath* node = this; node != nullptr; node = node->parent_)
        if (node->step_ != Step::root)
            chain.push_back(node);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const JsonPath& node = **it;
        if (node.step_ == Step::key) {
            if (!out.empty())
                out += '.';
            out += node.key_;
        } else {
            out += '[';
            out += decimalText(static_cast<std::uint64_t>(node.index_));
            out += ']';
        }
    }
    return out;
}

// ---- Errors -----------------------------------------------------------------------------------

DecodingError::DecodingError(Kind kind, std::string path, std::string description)
    : std::runtime_error(composeMessage(kindName(kind), path, description)),
      kind_(kind),
      path_(std::move(path)),
      description_(std::move(description)) {}

// The path becomes text right here, so the error keeps no pointer to the path nodes, which may be
// gone by the time it is caught.
DecodingError::DecodingError(Kind kind, const JsonPath& path, std::string description)
    : DecodingError(kind, path.string(), std::move(description)) {}

std::string_view kindName(DecodingError::Kind kind) {
    switch (kind) {
        case Kind::keyNotFound:
            return "keyNotFound";
        case Kind::valueNotFound:
            return "valueNotFound";
        case Kind::typeMismatch:
            return "typeMismatch";
        case Kind::dataCorrupted:
            return "dataCorrupted";
    }
    // Reached only for a value that matches none of the cases above.
    return "dataCorrupted";
}

void throwCorrupted(const JsonPath& path, std::string description) {
    throw DecodingError(Kind::dataCorrupted, path, std::move(description));
}

// The base class is initialised before the members, so the message is composed while path and
// description are still whole; the moves come afterwards.
EncodingError::EncodingError(std::string path, std::string description)
    : std::runtime_error(composeMessage("invalidValue", path, description)),
      path_(std::move(path)),
      description_(std::move(description)) {}

namespace {
// Joins an outer key or index with the path inside it.
std::string joinPath(std::string_view head, const std::string& tail) {
    // The four cases by example: "a" with "" gives "a", "" with "b" gives "b", "a" with "[0]"
    // gives "a[0]", and "a" with "b" gives "a.b".
    if (tail.empty())
        return std::string(head);
    if (head.empty())
        return tail;
    if (tail.front() == '[')
        return std::string(head) + tail;
    return std::string(head) + "." + tail;
}
std::string indexText(std::size_t index) {
    return "[" + decimalText(static_cast<std::uint64_t>(index)) + "]";
}
}  // namespace

// Returns a new error with one more outer step and a recomposed message; this one stays as it is.
// A path thus grows from the inside out: an error thrown with an empty path becomes "[2]" through
// underIndex(2), then "rows[2]" through underKey("rows").
EncodingError EncodingError::underKey(std::string_view key) const {
    return EncodingError(joinPath(key, path_), description_);
}

EncodingError EncodingError::underIndex(std::size_t index) const {
    return EncodingError(joinPath(indexText(index), path_), description_);
}

// ---- Builtin decoders -------------------------------------------------------------------------

namespace json_detail {

// The type is tested before get, so a mismatch is reported as a DecodingError with its path and
// not as the library's own type error. Numbers are not taken as booleans, not even 0 and 1.
bool decodeBool(const Json& json, const JsonPath& path) {
    if (!json.is_boolean())
        throwWrongType(json, path, "Bool");
    return json.get<bool>();
}

double decodeDouble(const Json& json, const JsonPath& path) {
    // Accepts integers as well as floats; an integer beyond 2^53 may be rounded to the nearest
    // double.
    if (!json.is_number())
        throwWrongType(json, path, "Double");
    return json.get<double>();
}

std::string decodeString(const Json& json, const JsonPath& path) {
    if (!json.is_string())
        throwWrongType(json, path, "String");
    return json.get_ref<const std::string&>();
}

// Handles the three ways the library stores a number: unsigned, signed and float. max must not be
// negative, because it is cast to unsigned for the first comparison. With the range of an 8-bit
// integer, 200 throws, -3 passes, 5.0 gives 5 and 5.5 throws.
std::int64_t decodeSigned(const Json& json, const JsonPath& path, std::int64_t min, std::int64_t max,
                          std::string_view typeName) {
    if (!json.is_number())
        throwWrongType(json, path, typeName);
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        // Compared as unsigned before the cast; a value of 2^63 or more would turn negative if it
        // were cast first.
        if (value > static_cast<std::uint64_t>(max))
            throwDoesNotFit(json, path, typeName);
        return static_cast<std::int64_t>(value);
    }
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        if (value < min || value > max)
            throwDoesNotFit(json, path, typeName);
        return value;
    }
    // The range must be settled before the cast below, since converting an out-of-range double to
    // an integer is undefined. For 64 bits max itself rounds up to 2^63 and adding 1 does not
    // change it, so >= still rejects exactly the first value too large.
    const double value = json.get<double>();
    // double(max) + 1 is exactly 2^(bits-1) for every width, the first value out of range.
    if (!integralFloat(value) || value < static_cast<double>(min) || value >= static_cast<double>(max) + 1.0)
        throwDoesNotFit(json, path, typeName);
    return static_cast<std::int64_t>(value);
}

std::uint64_t decodeUnsigned(const Json& json, const JsonPath& path, std::uint64_t max,
                             std::string_view typeName) {
    if (!json.is_number())
        throwWrongType(json, path, typeName);
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > max)
            throwDoesNotFit(json, path, typeName);
        return value;
    }
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        // The sign is tested first: cast to unsigned, -1 becomes 2^64 - 1, which would pass when
        // max is the full 64-bit range.
        if (value < 0 || static_cast<std::uint64_t>(value) > max)
            throwDoesNotFit(json, path, typeName);
        return static_cast<std::uint64_t>(value);
    }
    const double value = json.get<double>();
    // Negative zero is not less than 0, so it passes and gives 0. For a 64-bit max the upper bound
    // rounds to 2^64, the first value that does not fit.
    if (!integralFloat(value) || value < 0 || value >= static_cast<double>(max) + 1.0)
        throwDoesNotFit(json, path, typeName);
    return static_cast<std::uint64_t>(value);
}

void requireArray(const Json& json, const JsonPath& path) {
    if (!json.is_array())
        throwWrongType(json, path, "Array");
}

void requireObject(const Json& json, const JsonPath& path, std::string_view typeName) {
    if (!json.is_object())
        throwWrongType(json, path, typeName);
}

// Throws on either path: a value that is not a string is a wrong type, or a missing value when
// null, while a string that names no case is corrupted data and is quoted in the message.
void throwUnknownEnumText(const Json& json, const JsonPath& path, std::string_view typeName) {
    if (!json.is_string())
        throwWrongType(json, path, "String");
    throw DecodingError(Kind::dataCorrupted, path,
                        "Cannot initialize " + std::string(typeName) + " from invalid String value " +
                            json.get_ref<const std::string&>());
}

// The place is left empty because it is not known here; underKey and underIndex can add it further
// out.
void throwNoEnumText(std::string_view typeName, long long value) {
    throw EncodingError("", "Value " + decimalText(static_cast<std::int64_t>(value)) + " of " +
                                std::string(typeName) + " has no stored text.");
}

}  // namespace json_detail

// ---- Reader -----------------------------------------------------------------------------------

JsonObjectReader::JsonObjectReader(const Json& json, const JsonPath& path) : object_(json), path_(path) {
    // Checked once here, so that find can take the object's storage without testing the type
    // again.
    json_detail::requireObject(json, path, "an object");
}

// The search starts at cursor_, the entry after the last hit, and wraps around, so reading keys in
// stored order costs one comparison each. With keys a, b, c and a just found, looking for c tries
// b, then c, and sets the cursor back to 0. A missing key costs a full round, returns null and
// leaves the cursor alone. The cursor moves even though the method is const, so threads must not
// share a reader without a lock.
const Json* JsonObjectReader::find(std::string_view key) const {
    // The plain vector under the ordered object; its keys are unique.
    const auto& entries =
        static_cast<const Json::object_t::Container&>(object_.get_ref<const Json::object_t&>());
    const std::size_t count = entries.size();
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t at = cursor_ + step < count ? cursor_ + step : cursor_ + step - count;
        if (entries[at].first == key) {
            cursor_ = at + 1 < count ? at + 1 : 0;
            return &entries[at].second;
        }
    }
    return nullptr;
}

void JsonObjectReader::corrupted(std::string_view key, std::string description) const {
    throw DecodingError(Kind::dataCorrupted, path_.key(key), std::move(description));
}

// The path names the absent key itself, not the object that lacks it.
void JsonObjectReader::throwKeyNotFound(std::string_view key) const {
    throw DecodingError(Kind::keyNotFound, path_.key(key),
                        "No value associated with key \"" + std::string(key) + "\".");
}

void JsonObjectReader::throwNull(std::string_view key, std::string_view typeName) const {
    throwNullValue(path_.key(key), typeName);
}

// ---- Encoding ---------------------------------------------------------------------------------

namespace {

std::string nonFiniteDescription(double value) {
    return "Unable to encode " + shortestText(value) + " directly in JSON.";
}

// Finds the first non-finite number below `value`; `where` collects the path inside it.
bool findNonFinite(const Json& value, std::string& where, double& found) {
    switch (value.type()) {
        case Json::value_t::number_float: {
            const double number = value.get<double>();
            if (std::isfinite(number))
                return false;
            // `where` stays empty at the number itself; each level above puts its own step in
            // front as the recursion returns. An infinity in {"a":[1,x]} at x gives "", then
            // "[1]", then "a[1]".
            found = number;
            return true;
        }
        case Json::value_t::array: {
            std::size_t position = 0;
            for (const auto& element : value) {
                if (findNonFinite(element, where, found)) {
                    where = joinPath(indexText(position), where);
                    return true;
                }
                ++position;
            }
            return false;
        }
        case Json::value_t::object:
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (findNonFinite(it.value(), where, found)) {
                    where = joinPath(it.key(), where);
                    return true;
                }
            }
            return false;
        default:
            return false;
    }
}

}  // namespace

// Needed before printing, because the library writes NaN and infinity as null without an error,
// and the number would be lost. An empty key adds nothing to the reported path.
void checkFiniteJson(const Json& value, std::string_view key) {
    std::string where;
    double found = 0;
    if (findNonFinite(value, where, found))
        throw EncodingError(joinPath(key, where), nonFiniteDescription(found));
}

// Chooses one of two modes for the writer's whole life. If the sink accepts the target, the
// members go out as text and the target is left untouched; otherwise sink_ is not set and the
// target is replaced by an empty object.
JsonObjectWriter::JsonObjectWriter(Json& target) : target_(target) {
    json_detail::JsonTextSink* sink = json_detail::JsonTextSink::active();
    // The sink decides by the target's address, so a writer opened on some other Json while a sink
    // is active still builds a tree.
    if (sink != nullptr && sink->claim(&target)) {
        sink_ = sink;
        sink_->raw('{');
        return;
    }
    target_ = Json::object();
}

// The closing brace comes from the destructor, so a streaming writer must be gone before anything
// that follows its object is written.
JsonObjectWriter::~JsonObjectWriter() {
    if (sink_ != nullptr)
        sink_->raw('}');
}

// Belongs to the tree mode, in which the constructor has made the target an object.
void JsonObjectWriter::append(std::string_view key, Json&& value) {
    // The plain vector under the ordered object. Its members have a const key, so a vector that
    // grows by itself copies them, each with its whole subtree; growing by hand moves the values.
    auto& entries = static_cast<Json::object_t::Container&>(target_.get_ref<Json::object_t&>());
    // A repeated key replaces the value in place: the first position stays and the last value
    // wins, the same outcome DocumentBuilder gives.
    for (auto& entry : entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    if (entries.size() == entries.capacity()) {
        Json::object_t::Container larger;
        // Capacity goes 8, 16, 32 and so on; doubling keeps the total moving work linear in the
        // number of members. Reserving first also means that no emplace_back in the loop below
        // reallocates.
        larger.reserve(std::max<std::size_t>(8, 2 * entries.size()));
        for (auto& entry : entries)
            larger.emplace_back(std::move(entry));
        entries.swap(larger);
    }
    entries.emplace_back(std::string(key), std::move(value));
}

void json_detail::checkFiniteNumber(double value) {
    if (!std::isfinite(value))
        throw EncodingError("", nonFiniteDescription(value));
}

// The check runs before the assignment, so a non-finite instant throws and leaves json as it was.
void to_json(Json& json, const Instant& instant) {
    json_detail::checkFiniteNumber(instant.seconds);
    json = instant.seconds;
}

void from_json(const Json& json, Instant& instant) {
    // This signature carries no path, so an error raised here is reported at the root.
    instant = decodeJson<Instant>(json, JsonPath{});
}

namespace {

// The plain nlohmann::json keeps an object's members in a sorted map, so inserting them there
// orders the keys at every level, while arrays keep their order. The copy is complete and
// recursive, as deep as the value is nested.
nlohmann::json sortedCopy(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: {
            nlohmann::json out = nlohmann::json::object();
            for (auto it = value.begin(); it != value.end(); ++it)
                out[it.key()] = sortedCopy(it.value());
            return out;
        }
        case Json::value_t::array: {
            nlohmann::json out = nlohmann::json::array();
            for (const auto& element : value)
                out.push_back(sortedCopy(element));
            return out;
        }
        case Json::value_t::string:
            return value.get<std::string>();
        case Json::value_t::boolean:
            return value.get<bool>();
        // The three number kinds are copied apart so that each prints as it would have unsorted; a
        // large unsigned value read as signed would come out negative.
        case Json::value_t::number_integer:
            return value.get<std::int64_t>();
        case Json::value_t::number_unsigned:
            return value.get<std::uint64_t>();
        case Json::value_t::number_float:
            return value.get<double>();
        default:
            return nullptr;
    }
}

template <class J>
std::string dumpStrict(const J& value, int indent) {
    // The strict handler makes the library throw on malformed UTF-8 instead of replacing or
    // dropping bytes. A template because the sorted and the ordered document are different types;
    // both throw the same type_error class. A negative indent prints on one line.
    try {
        return value.dump(indent, ' ', false, nlohmann::detail::error_handler_t::strict);
    } catch (const nlohmann::json::type_error&) {
        throw EncodingError("", "A string is not valid UTF-8.");
    }
}

}  // namespace

// ---- Streamed text ----------------------------------------------------------------------------

namespace {

// The innermost sink alive on this thread, or null; JsonTextSink's constructor and destructor
// maintain it.
thread_local json_detail::JsonTextSink* activeSink = nullptr;

// The sink of the thread that hands its text out in pieces, and to whom; one at a time per thread, and
// only that sink spills (not one a record's own encoding might open inside it).
struct Spill {
    const json_detail::JsonTextSink* sink = nullptr;
    const std::function<void(std::string_view)>* take = nullptr;
};
thread_local Spill activeSpill;

// Checked where keys and strings are written, so a piece overshoots this by one value at most.
constexpr std::size_t spillBytes = 1 << 20;

// The view passed to take is valid during that call alone, because the buffer is cleared right
// after it. A sink that is not the spilling one simply keeps growing its own string.
void spillWhenFull(const json_detail::JsonTextSink* sink, std::string& out) {
    if (activeSpill.sink != sink || out.size() < spillBytes)
        return;
    (*activeSpill.take)(out);
    out.clear();
}

// Raised inside the sink and turned into dumpJson's own error at the top, so that no writer on
// the way adds its key to the place (dumpJson reports it at the root).
struct InvalidUtf8 {};

// The length of the well-formed UTF-8 sequence at `at`, or 0: no overlong forms, no surrogates,
// nothing past U+10FFFF, as the library's own check.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The bytes left are tested before any continuation byte is read, so a sequence cut off by the
    // end of the text gives 0 without reading past it.
    const std::size_t left = text.size() - at;
    const auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return byte(at + i) >= low && byte(at + i) <= high;
    };
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are missing from the range because they could only start overlong forms of
    // ASCII.
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The second byte has a narrower range after two leads: below 0xA0 after 0xE0 the form is
        // overlong, above 0x9F after 0xED it is a surrogate. E2 82 AC has neither lead and gives
        // 3.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return left >= 3 && continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After 0xF0 a second byte below 0x90 would be overlong, and after 0xF4 one above 0x8F
        // would pass U+10FFFF.
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

// A JSON string as the library writes it without ASCII escaping: quote, backslash and the short
// escapes, other control characters as \u00xx in lower-case hexadecimal, everything else as is.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    // Start of the run of bytes that need no escape and are not copied yet. Runs are copied whole
    // when an escape or the end is reached: for a"b the run a goes out, then the escaped quote,
    // then plainFrom is 2 and the final append adds b.
    std::size_t plainFrom = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80) {
            const std::size_t length = utf8Length(text, at);
            if (length == 0)
                throw InvalidUtf8{};
            // A valid multi-byte sequence just lengthens the current run and is copied with it.
            at += length;
            continue;
        }
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            ++at;
            continue;
        }
        out.append(text.substr(plainFrom, at - plainFrom));
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default: {
                constexpr char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            }
        }
        ++at;
        plainFrom = at;
    }
    out.append(text.substr(plainFrom));
    out += '"';
}

}  // namespace

namespace json_detail {

// The sink it replaces is remembered and put back by the destructor, which makes the sinks of a
// thread a stack. The text goes to the caller's string, which must outlive the sink.
JsonTextSink::JsonTextSink(std::string& out) : out_(out), previous_(activeSink) {
    activeSink = this;
}

JsonTextSink::~JsonTextSink() {
    activeSink = previous_;
}

JsonTextSink* JsonTextSink::active() {
    return activeSink;
}

// Says yes once for an expected target: both pointers are cleared, so a second writer on the same
// Json builds a tree. While expected_ is set, claimed_ must point to a live flag, which tells
// whoever waits for it that the text has been written directly.
bool JsonTextSink::claim(const Json* target) {
    if (target == nullptr || target != expected_)
        return false;
    *claimed_ = true;
    expected_ = nullptr;
    claimed_ = nullptr;
    return true;
}

// Numbers do not test for a full buffer themselves, so a run of numeric members is handed out at
// the next key. `first` leaves out the comma before an object's first member.
void JsonTextSink::key(std::string_view name, bool first) {
    spillWhenFull(this, out_);
    if (!first)
        out_ += ',';
    appendQuoted(out_, name);
    out_ += ':';
}

void JsonTextSink::string(std::string_view text) {
    appendQuoted(out_, text);
    spillWhenFull(this, out_);
}

void JsonTextSink::signedInteger(std::int64_t value) {
    // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out of
    // room and its error code needs no look. It writes no terminating zero; the length comes from
    // the end pointer.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, static_cast<std::size_t>(end - digits));
}

void JsonTextSink::unsignedInteger(std::uint64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, static_cast<std::size_t>(end - digits));
}

void JsonTextSink::number(double value) {
    // The library's own shortest form, so that streamed and dumped numbers agree byte for byte.
    char digits[64];
    // The library's routine requires a finite value, so NaN and infinity have to be ruled out
    // before this call.
    const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, static_cast<std::size_t>(end - digits));
}

// Strings and numbers use the sink's own writers; null, booleans and whole containers are printed
// compactly by the library in one go. A large container therefore lands in the buffer whole before
// the next spill.
void JsonTextSink::value(const Json& json) {
    switch (json.type()) {
        case Json::value_t::string:
            string(json.get_ref<const std::string&>());
            return;
        case Json::value_t::number_integer:
            signedInteger(json.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned:
            unsignedInteger(json.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            number(json.get<double>());
            return;
        default:
            try {
                out_ += json.dump(-1, ' ', false, nlohmann::detail::error_handler_t::strict);
            } catch (const nlohmann::json::type_error&) {
                // Raised as InvalidUtf8 so that bad text inside a container ends in the same error
                // as a bad string written directly.
                throw InvalidUtf8{};
            }
    }
}

// If write throws, the unfinished text is dropped with `out` and the previous sink is active
// again.
std::string streamText(const std::function<void(JsonTextSink&)>& write) {
    std::string out;
    try {
        JsonTextSink sink(out);
        write(sink);
    } catch (const InvalidUtf8&) {
        throw EncodingError("", "A string is not valid UTF-8.");
    }
    return out;
}

// Pieces already given to take are not called back when write fails later, so the receiver must be
// ready to discard a partial document.
void streamText(const std::function<void(JsonTextSink&)>& write,
                const std::function<void(std::string_view)>& take) {
    std::string out;
    try {
        JsonTextSink sink(out);
        // Declared after the sink and so destroyed before it: activeSpill goes back to the outer
        // spill while the sink it names still exists, even when write throws.
        struct Restore {
            Spill outer;
            ~Restore() { activeSpill = outer; }
        } restore{std::exchange(activeSpill, Spill{&sink, &take})};
        write(sink);
    } catch (const InvalidUtf8&) {
        throw EncodingError("", "A string is not valid UTF-8.");
    }
    // Hands over what is left since the last spill; an empty remainder makes no call.
    if (!out.empty())
        take(out);
}

}  // namespace json_detail

std::string dumpJson(const Json& value, JsonDumpOptions options) {
    // Runs on the unsorted value first, so the error carries the full path of the bad number.
    checkFiniteJson(value, "");
    if (options.sortKeys)
        return dumpStrict(sortedCopy(value), options.indent);
    return dumpStrict(value, options.indent);
}

namespace {

// Builds the document from parser events, without recursion and in time linear in the text.
// The library's own builder inserts every object key through a linear search of the ordered object
// (an object of n keys cost n²), and the ordered object's members, pairs with a const key, are copied
// rather than moved whenever its storage grows, so every level deep-copied the subtree below it. Here
// an open object gathers its members in a plain vector of movable pairs and becomes an ordered object
// of exactly that size when it closes; duplicate keys are settled once per object.
class DocumentBuilder {
  public:
    using ElementSink = std::function<void(const Json&, std::size_t)>;

    explicit DocumentBuilder(Json& root) : root_(root) {}
    // Streams the elements of the array under `key` in the root object to `sink` instead of keeping them.
    DocumentBuilder(Json& root, std::string_view key, const ElementSink& sink)
        : root_(root), streamedKey_(key), sink_(&sink) {}

    bool null() { return place(Json(nullptr)); }
    bool boolean(bool value) { return place(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return place(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return place(Json(value)); }
    bool string(Json::string_t& value) { return place(Json(std::move(value))); }
    // JSON text has no binary values; returning false would stop the parse.
    bool binary(Json::binary_t&) { return false; }

    bool start_object(std::size_t) {
        open(true);
        return true;
    }
    // The key waits in its container until its value is complete, which for a nested container is
    // only at that container's end. place then moves it out.
    bool key(Json::string_t& name) {
        open_.back().pendingKey = std::move(name);
        return true;
    }
    bool end_object() {
        Json object(Json::value_t::object);
        auto& entries = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
        std::vector<Member>& members = open_.back().members;
        settleDuplicateKeys(members);
        entries.reserve(members.size());
        for (Member& member : members)
            entries.emplace_back(std::move(member.first), std::move(member.second));
        // The container is popped before place, which must see the parent on top of the stack.
        // `members` refers into the popped entry and may not be used after this.
        open_.pop_back();
        return place(std::move(object));
    }
    bool start_array(std::size_t) {
        // Worked out before open, while the parent is still on top. A stack of size 1 means the
        // array sits directly in the root object, so an array under the same key deeper down is
        // kept as usual.
        const bool streams = sink_ != nullptr && open_.size() == 1 && open_.front().isObject &&
                             open_.front().pendingKey == streamedKey_;
        open(false);
        open_.back().streamed = streams;
        return true;
    }
    bool end_array() {
        // The elements of a streamed array were never stored, so the returned document holds an
        // empty array under that key.
        Json array(std::move(open_.back().elements));
        open_.pop_back();
        return place(std::move(array));
    }
    // Returning false makes sax_parse report failure, which parseWith turns into the "not valid
    // JSON" error.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  private:
    using Member = std::pair<std::string, Json>;

    struct OpenContainer {
        bool isObject = false;
        bool streamed = false;  // an array whose elements go to the sink
        std::size_t streamedCount = 0;
        std::string pendingKey;
        std::vector<Member> members;
        Json::array_t elements;
    };

    void open(bool isObject) {
        // Tested before the stack grows, so at most jsonNestingLimit containers are open at once.
        // This also bounds the recursion of findNonFinite and sortedCopy on a parsed document.
        if (open_.size() >= jsonNestingLimit)
            throwTooDeep();
        open_.emplace_back();
        open_.back().isObject = isObject;
    }

    // Every finished value ends up here, scalar or closed container. With nothing open it is the
    // root; otherwise it joins the innermost open container.
    bool place(Json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return true;
        }
        OpenContainer& parent = open_.back();
        if (parent.isObject) {
            parent.members.emplace_back(std::move(parent.pendingKey), std::move(value));
        } else if (parent.streamed) {
            // Moved into a local so that the element is freed as soon as the sink returns; memory
            // then holds one streamed element at a time. Indexes count from 0.
            const Json element = std::move(value);
            (*sink_)(element, parent.streamedCount++);
        } else {
            parent.elements.push_back(std::move(value));
        }
        return true;
    }

    // Names the place of the container that would open one level too deep.
    [[noreturn]] void throwTooDeep() const {
        // Each open container adds the step it is currently at: the key waiting for its value, or
        // the index the next element would get. For {"a":[7,[ with the inner array refused, that
        // is "a[1]".
        std::string path;
        for (const OpenContainer& container : open_) {
            if (container.isObject) {
                if (!path.empty())
                    path += '.';
                path += container.pendingKey;
            } else {
                path += '[';
                path += decimalText(static_cast<std::uint64_t>(
                    container.streamed ? container.streamedCount : container.elements.size()));
                path += ']';
            }
        }
        throw DecodingError(Kind::dataCorrupted, std::move(path),
                            "The data is nested more than " +
                                decimalText(static_cast<std::uint64_t>(jsonNestingLimit)) + " levels deep.");
    }

    // As the library reads a repeated key: the first position, the last value.
    static void settleDuplicateKeys(std::vector<Member>& members) {
        if (hasRepeatedKey(members))
            settleRepeatedKeys(members);
    }

    // Most objects of a document have a handful of keys: comparing each pair of them costs less than the
    // sort, and its allocation, that a large object needs.
    static constexpr std::size_t smallObject = 16;

    static bool hasRepeatedKey(const std::vector<Member>& members) {
        // At 16 members this is at most 120 comparisons.
        if (members.size() <= smallObject) {
            for (std::size_t i = 1; i < members.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (members[i].first == members[j].first)
                        return true;
            return false;
        }
        // Sorts positions instead of members, so the document order survives; equal keys become
        // neighbours, and one pass over neighbouring pairs finds them.
        std::vector<std::size_t> order(members.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return members[a].first != members[b].first ? members[a].first < members[b].first : a < b;
        });
        for (std::size_t i = 1; i < order.size(); ++i)
            if (members[order[i]].first == members[order[i - 1]].first)
                return true;
        return false;
    }

    static void settleRepeatedKeys(std::vector<Member>& members) {
        std::map<std::string, std::size_t> positions;
        std::vector<Member> settled;
        for (Member& member : members) {
            // settled.size() is the position a new key is about to take. For a repeated key
            // emplace changes nothing and returns the first position, so a:1, b:2, a:3 settles to
            // a:3, b:2. The map copies the key, which leaves the member free to be moved.
            const auto [it, fresh] = positions.emplace(member.first, settled.size());
            if (fresh)
                settled.push_back(std::move(member));
            else
                settled[it->second].second = std::move(member.second);
        }
        members = std::move(settled);
    }

    Json& root_;
    // The key and the sink are not owned and must outlive the parse. A null sink_ means that every
    // array is kept.
    std::string_view streamedKey_;
    const ElementSink* sink_ = nullptr;
    std::vector<OpenContainer> open_;
};

Json parseWith(std::string_view text, const std::function<DocumentBuilder(Json&)>& makeBuilder) {
    Json parsed;
    bool accepted = false;
    try {
        DocumentBuilder builder = makeBuilder(parsed);
        accepted = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const nlohmann::json::exception&) {
        accepted = false;
    }
    // sax_parse also refuses anything but whitespace after the first value, so "1 2" ends here.
    if (!accepted)
        throw DecodingError(Kind::dataCorrupted, std::string(), "The given data was not valid JSON.");
    return parsed;
}

}  // namespace

Json parseJson(std::string_view text) {
    return parseWith(text, [](Json& root) { return DocumentBuilder(root); });
}

// Elements are delivered while the text is still being read, so some may have reached the callback
// before a later syntax error throws. If the key is absent or holds no array, the callback is not
// called and the document comes back whole.
Json parseJsonStreamingArray(std::string_view text, std::string_view key,
                             const std::function<void(const Json& element, std::size_t index)>& element) {
    return parseWith(text, [&](Json& root) { return DocumentBuilder(root, key, element); });
}

}  // namespace roam
