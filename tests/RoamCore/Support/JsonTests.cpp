/*
 * Checks how JSON text becomes typed values and back, and which kind, path and description a
 * refusal carries. Two sample records, a Trip holding Legs, take the usual route: text is parsed,
 * fromJson reads members through a JsonObjectReader, and to_json writes them through a
 * JsonObjectWriter. The path grows with each step down, so a fault in a nested leg is reported as
 * legs[1].terrain. decodeFailure turns an expected throw into a value that a test can inspect in
 * one expression. The tests share no state except the process locale, which one test changes and
 * puts back.
 */
#include "RoamCore/Support/Json.hpp"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <limits>

namespace roam {

namespace {

enum class Terrain { land, sea, air };
// The parameter is unnamed because only its type matters: it picks the table for Terrain. A value
// outside the table, such as 9, has no text and cannot be written.
constexpr auto enumTexts(Terrain) {
    return enumTextTable<Terrain>("Terrain",
                                  {{Terrain::land, "land"}, {Terrain::sea, "sea"}, {Terrain::air, "air"}});
}

struct Leg {
    Terrain terrain = Terrain::land;
    double km = 0;
    std::optional<std::string> note;

    // The three members differ in what they tolerate: terrain must be there, km may be missing but
    // not null, and note may be either. Changing one of these calls changes which documents are
    // accepted.
    static Leg fromJson(const Json& json, const JsonPath& path) {
        JsonObjectReader r(json, path);
        Leg leg;
        leg.terrain = r.required<Terrain>("terrain");
        leg.km = r.defaulted<double>("km", 0);
        // The range rule belongs to the record, since -1 is a perfectly good double. Zero and -0.0
        // pass, as neither is less than 0.
        if (leg.km < 0)
            r.corrupted("km", "Invalid ride distance.");
        leg.note = r.optional<std::string>("note");
        return leg;
    }
    // Compares member by member, with km compared exactly, so a round trip has to give back the
    // very same double.
    bool operator==(const Leg&) const = default;
};

void to_json(Json& json, const Leg& leg) {
    JsonObjectWriter w(json);
    w.put("terrain", leg.terrain);
    w.put("km", leg.km);
    // Leaving the key out matches fromJson, which reads a missing note as absent, so a leg without
    // a note survives a round trip.
    w.putIfPresent("note", leg.note);
}

struct Trip {
    std::string id;
    std::vector<Leg> legs;
    std::map<std::string, std::int64_t> counts;
    Instant started;

    // Values in braces are evaluated from left to right, so members are read in this order and the
    // first bad one is the one reported. The order must also match the declaration order of the
    // fields.
    static Trip fromJson(const Json& json, const JsonPath& path) {
        JsonObjectReader r(json, path);
        return Trip{r.required<std::string>("id"), r.defaulted<std::vector<Leg>>("legs", {}),
                    r.defaulted<std::map<std::string, std::int64_t>>("counts", {}),
                    r.required<Instant>("started")};
    }
    bool operator==(const Trip&) const = default;
};

// The order of these calls is the order of the keys in the text, which the encoding test compares
// literally.
void to_json(Json& json, const Trip& trip) {
    JsonObjectWriter w(json);
    w.put("id", trip.id);
    w.put("legs", trip.legs);
    w.put("counts", trip.counts);
    w.put("started", trip.started);
}

// Returns a copy of the error so that callers can check its kind, path or text directly. If
// decoding succeeds, the test is marked failed and a placeholder error is returned so the caller
// can go on; a dataCorrupted check would match that placeholder, but the test has failed already.
// Other exception types are not caught here.
template <class T>
DecodingError decodeFailure(std::string_view text) {
    try {
        (void)decodeJsonText<T>(text);
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "decoding succeeded: " << text;
    return DecodingError(DecodingError::Kind::dataCorrupted, std::string(), "none");
}

using Kind = DecodingError::Kind;

}  // namespace

TEST(JsonPath, PrintsKeysAndIndices) {
    const JsonPath root;
    EXPECT_TRUE(root.isRoot());
    EXPECT_EQ(root.string(), "");
    // Each step gets its own variable because a path refers to its parent, which has to stay alive
    // while the child is used.
    const JsonPath letters = root.key("letters");
    const JsonPath third = letters.index(3);
    const JsonPath kind = third.key("kind");
    EXPECT_EQ(kind.string(), "letters[3].kind");
    // An index at the root takes no separator before it; a dot appears only between a key and what
    // precedes it.
    EXPECT_EQ(root.index(0).string(), "[0]");
}

// A child of a temporary would point at a dead parent, so chaining is refused at compile time.
template <class P>
concept ChainsOnTemporaries = requires(P path) {
    // A named parameter is an lvalue, so it is moved to ask whether key can be called on a
    // temporary. Nothing here is executed.
    std::move(path).key("a");
};
static_assert(!ChainsOnTemporaries<JsonPath>);

TEST(DecodingError, MessageNamesKindPathAndDescription) {
    const DecodingError error(Kind::dataCorrupted, "letters[3].rideKm", "Invalid ride distance.");
    EXPECT_STREQ(error.what(), "dataCorrupted at letters[3].rideKm: Invalid ride distance.");
    // With an empty path the "at" part drops out of the message altogether.
    EXPECT_STREQ(DecodingError(Kind::dataCorrupted, "", "The given data was not valid JSON.").what(),
                 "dataCorrupted: The given data was not valid JSON.");
}

TEST(JsonObjectReader, RequiredDefaultedOptionalOnMissingNullAndPresent) {
    const Json missing = Json::object();
    const Json null = parseJson(R"({"n": null})");
    const Json present = parseJson(R"({"n": 7})");
    const JsonPath root;

    // The readers stand for the three states of n: missing in m, null in z and present in p.
    JsonObjectReader m(missing, root), z(null, root), p(present, root);

    // A missing key and a null value are different failures: the first is keyNotFound, the second
    // valueNotFound.
    try {
        (void)m.required<int>("n");
        FAIL();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), Kind::keyNotFound);
        EXPECT_EQ(e.path(), "n");
    }
    try {
        (void)z.required<int>("n");
        FAIL();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), Kind::valueNotFound);
    }
    EXPECT_EQ(p.required<int>("n"), 7);

    EXPECT_EQ(m.defaulted<int>("n", 3), 3);
    // The default stands in for a missing key only; a null that was written down is an error, not
    // a request for the default.
    try {
        (void)z.defaulted<int>("n", 3);
        FAIL();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), Kind::valueNotFound);
        EXPECT_EQ(e.path(), "n");
    }
    // Null is refused even where the defaulted type could hold an absent value.
    EXPECT_THROW((void)z.defaulted<std::optional<int>>("n", 3), DecodingError);
    EXPECT_EQ(p.defaulted<int>("n", 3), 7);

    // Here, unlike above, missing and null give the same result.
    EXPECT_EQ(m.optional<int>("n"), std::nullopt);
    EXPECT_EQ(z.optional<int>("n"), std::nullopt);
    EXPECT_EQ(p.optional<int>("n"), 7);

    // has asks whether the key exists and hasValue whether it holds something other than null, so
    // {"n": null} answers yes and then no.
    EXPECT_FALSE(m.has("n"));
    EXPECT_TRUE(z.has("n"));
    EXPECT_FALSE(z.hasValue("n"));
    EXPECT_TRUE(p.hasValue("n"));
}

TEST(JsonObjectReader, RefusesAValueThatIsNotAnObject) {
    EXPECT_EQ(decodeFailure<Leg>(R"("land")").kind(), Kind::typeMismatch);
    EXPECT_EQ(decodeFailure<Leg>(R"([])").kind(), Kind::typeMismatch);
    // Null is reported as a missing value and not as a wrong type.
    EXPECT_EQ(decodeFailure<Leg>(R"(null)").kind(), Kind::valueNotFound);
    // The first element is a good leg, so the path also shows that the index counts elements
    // already read.
    EXPECT_EQ(decodeFailure<std::vector<Leg>>(R"([{"terrain":"sea"}, 3])").path(), "[1]");
}

TEST(JsonDecode, IntegerRangesAreExact) {
    // One number is tried against three integer types. A number written as a float is accepted
    // when it is whole and in range: 3.0 fits all three, 3.5 none, and 1e20 is whole but too large
    // for any of them.
    struct Case {
        const char* text;
        bool int64Ok;
        bool uint64Ok;
        bool int32Ok;
    };
    constexpr std::array cases{
        Case{"-9223372036854775808", true, false, false},   // INT64_MIN
        Case{"9223372036854775807", true, true, false},     // INT64_MAX
        Case{"9223372036854775808", false, true, false},    // 2^63
        Case{"18446744073709551615", false, true, false},   // UINT64_MAX
        Case{"18446744073709551616", false, false, false},  // 2^64 parses as a float
        Case{"-1", true, false, true},
        Case{"2147483647", true, true, true},
        Case{"2147483648", true, true, false},
        Case{"-2147483648", true, false, true},
        Case{"-2147483649", true, false, false},
        Case{"3.0", true, true, true},
        Case{"-0.0", true, true, true},
        Case{"3.5", false, false, false},
        Case{"1e20", false, false, false},
        Case{"9.223372036854775807e18", false, true, false},  // the float is exactly 2^63
        Case{"-9.223372036854775808e18", true, false, false},
        Case{"1.8446744073709552e19", false, false, false},  // the float is exactly 2^64
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Json json = parseJson(c.text);
        // Turns a throw into false so that it can be compared with the flags. It also insists that
        // each refusal is dataCorrupted: the JSON type was right and only the value did not fit.
        const auto accepts = [&](auto decode) {
            try {
                decode();
                return true;
            } catch (const DecodingError& e) {
                EXPECT_EQ(e.kind(), Kind::dataCorrupted);
                return false;
            }
        };
        EXPECT_EQ(accepts([&] { (void)decodeJson<std::int64_t>(json, {}); }), c.int64Ok);
        EXPECT_EQ(accepts([&] { (void)decodeJson<std::uint64_t>(json, {}); }), c.uint64Ok);
        EXPECT_EQ(accepts([&] { (void)decodeJson<std::int32_t>(json, {}); }), c.int32Ok);
    }
    // The table only shows that these limits are accepted; here the decoded values themselves are
    // checked.
    EXPECT_EQ(decodeJsonText<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(decodeJsonText<std::uint64_t>("18446744073709551615"),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(decodeJsonText<std::int64_t>("-9.223372036854775808e18"),
              std::numeric_limits<std::int64_t>::min());
    // The largest 32-bit unsigned value is 2^32 - 1, so the next number must be refused and not
    // wrap to 0.
    EXPECT_EQ(decodeJsonText<std::uint32_t>("4294967295"), 4294967295U);
    EXPECT_THROW(decodeJsonText<std::uint32_t>("4294967296"), DecodingError);
}

TEST(JsonDecode, TypesAreNotConverted) {
    // The wrong kind of JSON value is a typeMismatch, even where a conversion would be obvious, as
    // from "7" to 7.
    EXPECT_EQ(decodeFailure<int>(R"("7")").kind(), Kind::typeMismatch);
    EXPECT_EQ(decodeFailure<int>("true").kind(), Kind::typeMismatch);
    EXPECT_EQ(decodeFailure<bool>("1").kind(), Kind::typeMismatch);
    EXPECT_EQ(decodeFailure<std::string>("1").kind(), Kind::typeMismatch);
    EXPECT_EQ(decodeFailure<double>(R"("1.5")").kind(), Kind::typeMismatch);
    EXPECT_EQ(decodeFailure<double>("null").kind(), Kind::valueNotFound);
    EXPECT_STREQ(decodeFailure<int>(R"("7")").what(),
                 "typeMismatch: Expected to decode Int32 but found a string instead.");
    // A number of the right kind that does not fit is dataCorrupted instead, and the message
    // quotes the number.
    EXPECT_STREQ(decodeFailure<int>("3.5").what(),
                 "dataCorrupted: Parsed JSON number <3.5> does not fit in Int32.");

    EXPECT_TRUE(decodeJsonText<bool>("true"));
    // A double cannot hold 2^64 - 1 exactly. Both sides round to 2^64, so integers decoded as
    // double may lose low digits without an error.
    EXPECT_DOUBLE_EQ(decodeJsonText<double>("18446744073709551615"), 18446744073709551615.0);
    EXPECT_DOUBLE_EQ(decodeJsonText<double>("-3"), -3.0);
    EXPECT_DOUBLE_EQ(decodeJsonText<Instant>("12.5").seconds, 12.5);
    // The repeated b is merged silently, so a list of three gives a set of two.
    EXPECT_EQ(decodeJsonText<std::set<std::string>>(R"(["b","a","b"])"), (std::set<std::string>{"a", "b"}));
    // Null is allowed in a list only when the element type is optional; two lines on, the same
    // text fails for plain int at [1].
    EXPECT_EQ(decodeJsonText<std::vector<std::optional<int>>>("[1,null]"),
              (std::vector<std::optional<int>>{1, std::nullopt}));
    EXPECT_EQ(decodeFailure<std::vector<int>>("[1,null]").path(), "[1]");
    EXPECT_EQ(decodeFailure<std::vector<int>>(R"({"a":1})").kind(), Kind::typeMismatch);
}

TEST(JsonDecode, TextEnumerationsRefuseOtherText) {
    EXPECT_EQ(decodeJsonText<Terrain>(R"("sea")"), Terrain::sea);
    // Matching is case-sensitive, so "Sea" is unknown although "sea" is in the table.
    const DecodingError unknown = decodeFailure<Terrain>(R"("Sea")");
    EXPECT_EQ(unknown.kind(), Kind::dataCorrupted);
    EXPECT_EQ(unknown.description(), "Cannot initialize Terrain from invalid String value Sea");
    EXPECT_EQ(decodeFailure<Terrain>("1").kind(), Kind::typeMismatch);
    EXPECT_EQ(decodeFailure<Terrain>("null").kind(), Kind::valueNotFound);

    EXPECT_EQ(enumText(Terrain::air), "air");
    EXPECT_EQ(enumFromText<Terrain>("land"), Terrain::land);
    // The plain lookup answers unknown text with no value, where decoding the same text would
    // throw.
    EXPECT_EQ(enumFromText<Terrain>(""), std::nullopt);
    EXPECT_EQ(Json(Terrain::air).dump(), R"("air")");  // never the integer
    EXPECT_EQ(parseJson(R"("land")").get<Terrain>(), Terrain::land);
    EXPECT_THROW((void)parseJson(R"("mud")").get<Terrain>(), DecodingError);
    // Encoding a value without a text throws, so a bad enumerator cannot reach a document as a
    // number.
    EXPECT_THROW((void)Json(static_cast<Terrain>(9)), EncodingError);
}

TEST(JsonDecode, NestedErrorsNameTheFullPath) {
    const DecodingError badTerrain =
        decodeFailure<Trip>(R"({"id":"t","started":0,"legs":[{"terrain":"sea"},{"terrain":"mud"}]})");
    EXPECT_EQ(badTerrain.path(), "legs[1].terrain");
    EXPECT_EQ(badTerrain.kind(), Kind::dataCorrupted);

    const DecodingError badKm =
        decodeFailure<Trip>(R"({"id":"t","started":0,"legs":[{"terrain":"sea","km":-1}]})");
    EXPECT_STREQ(badKm.what(), "dataCorrupted at legs[0].km: Invalid ride distance.");

    // The missing legs and counts have defaults, so the first fault is started, and the path
    // begins with the index in the outer list.
    const DecodingError missing = decodeFailure<std::vector<Trip>>(R"([{"id":"t"}])");
    EXPECT_EQ(missing.kind(), Kind::keyNotFound);
    EXPECT_EQ(missing.path(), "[0].started");
    EXPECT_EQ(missing.description(), "No value associated with key \"started\".");

    // The key of a map entry becomes a step in the path, just like a member name.
    EXPECT_EQ(decodeFailure<Trip>(R"({"id":"t","started":0,"counts":{"x":1.5}})").path(), "counts.x");
}

TEST(JsonEncode, WritesKeysInCodeOrderAndRoundTrips) {
    // The counts go in as b, a but come out as a, b because std::map sorts them, while record
    // members keep the order of the put calls. The whole distance 3 is written as 3.0.
    const Trip trip{"t1",
                    {Leg{Terrain::sea, 12.5, "ferry"}, Leg{Terrain::air, 3, std::nullopt}},
                    {{"b", 2}, {"a", 1}},
                    Instant{100.25}};
    const std::string text = encodeJsonText(trip);
    EXPECT_EQ(text,
              R"({"id":"t1","legs":[{"terrain":"sea","km":12.5,"note":"ferry"},{"terrain":"air","km":3.0}],)"
              R"("counts":{"a":1,"b":2},"started":100.25})");
    EXPECT_EQ(decodeJsonText<Trip>(text), trip);

    Json unordered;
    JsonObjectWriter w(unordered);
    w.put("z", 1);
    w.put("a", 2);
    EXPECT_EQ(dumpJson(unordered), R"({"z":1,"a":2})");
    // Sorting affects this text only: the indented dump after it has z first again.
    EXPECT_EQ(dumpJson(unordered, {.sortKeys = true}), R"({"a":2,"z":1})");
    EXPECT_EQ(dumpJson(unordered, {.indent = 2}), "{\n  \"z\": 1,\n  \"a\": 2\n}");

    // Absent values inside containers are written as null and read back as absent.
    Json holder;
    JsonObjectWriter(holder).put("xs", std::vector<std::optional<Terrain>>{Terrain::sea, std::nullopt});
    EXPECT_EQ(dumpJson(holder), R"({"xs":["sea",null]})");
    EXPECT_EQ(decodeJson<std::vector<std::optional<Terrain>>>(holder["xs"], {}),
              (std::vector<std::optional<Terrain>>{Terrain::sea, std::nullopt}));
}

TEST(JsonEncode, RefusesNonFiniteNumbers) {
    for (const double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        Json json;
        JsonObjectWriter w(json);
        try {
            w.put("rideKm", bad);
            FAIL();
        } catch (const EncodingError& e) {
            EXPECT_EQ(e.path(), "rideKm");
        }
        // A refused put must not leave the key behind, or the document would hold a member that
        // was never validly written.
        EXPECT_FALSE(json.contains("rideKm"));

        const Trip trip{"t", {Leg{Terrain::sea, 1, {}}, Leg{Terrain::sea, bad, {}}}, {}, Instant{}};
        try {
            (void)encodeJsonText(trip);
            FAIL();
        } catch (const EncodingError& e) {
            EXPECT_EQ(e.path(), "legs[1].km");
        }
        // Built without the writer: the dump itself still refuses to write null in its place.
        const Json raw = {{"a", Json::array({1, bad})}};
        try {
            (void)dumpJson(raw);
            FAIL();
        } catch (const EncodingError& e) {
            EXPECT_EQ(e.path(), "a[1]");
        }
        // The writer is still usable after the earlier failure, and the check reaches inside an
        // Instant and inside containers.
        EXPECT_THROW(w.put("when", Instant{bad}), EncodingError);
        EXPECT_THROW(w.put("list", std::vector<double>{1, bad}), EncodingError);
        try {
            // The good entry a comes first and the path names b, so the search goes through the
            // map and the optional to the bad number.
            w.put("maybe", std::map<std::string, std::optional<double>>{{"a", 1.0}, {"b", bad}});
            FAIL();
        } catch (const EncodingError& e) {
            EXPECT_EQ(e.path(), "maybe.b");
        }
    }
}

TEST(JsonText, ParseErrorsAreDataCorrupted) {
    // Besides broken syntax, the list holds text with something left after the first value, as in
    // 1 2, and the byte FF, which never occurs in UTF-8.
    for (const char* bad : {"", "{", "[1,]", "{'a':1}", "nul", "1 2", "{\"a\":1} x", "\xff"}) {
        SCOPED_TRACE(bad);
        try {
            (void)parseJson(bad);
            FAIL();
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.kind(), Kind::dataCorrupted);
            EXPECT_EQ(e.description(), "The given data was not valid JSON.");
            EXPECT_EQ(e.path(), "");
        }
    }
    // A string value can hold bytes that are not UTF-8; they are refused only when the document is
    // dumped.
    Json badText = std::string("\xff\xfe");
    EXPECT_THROW((void)dumpJson(badText), EncodingError);
}

TEST(JsonText, ParsesLikeTheLibrary) {
    const char* text =
        R"({"b":[1,-2,3.5,"x\u00e9",true,null,{"k":[]},[[]]],"a":{"z":{},"y":18446744073709551615},)"
        R"("c":-9223372036854775808,"d":1e400000})";
    EXPECT_THROW((void)parseJson(text), DecodingError);  // out of the double range
    // The same text without d, which shows that the number alone made the whole document fail.
    const std::string valid =
        R"({"b":[1,-2,3.5,"x\u00e9",true,null,{"k":[]},[[]]],"a":{"z":{},"y":18446744073709551615},)"
        R"("c":-9223372036854775808})";
    const Json ours = parseJson(valid);
    EXPECT_EQ(ours, Json::parse(valid));
    EXPECT_EQ(dumpJson(ours), dumpJson(Json::parse(valid)));
    // The value is above the signed 64-bit limit, so it must be kept as unsigned and not turned
    // into a float.
    EXPECT_TRUE(ours["a"]["y"].is_number_unsigned());
    EXPECT_TRUE(ours["c"].is_number_integer());

    // A repeated key keeps its first place and its last value.
    EXPECT_EQ(dumpJson(parseJson(R"({"a":1,"b":2,"a":3})")), R"({"a":3,"b":2})");
    // So in an object of many keys, whose keys are compared another way than a small object's.
    std::string many = "{";
    // Each member ends in a comma, so the repeated k0 and k19 can be appended directly. They
    // repeat the first and last of the 20 keys, and the size must stay 20.
    for (int i = 0; i < 20; ++i)
        many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    const Json repeated = parseJson(many + R"("k0":"last","k19":"end"})");
    EXPECT_EQ(repeated.size(), 20U);
    EXPECT_EQ(repeated.begin().key(), "k0");
    EXPECT_EQ(repeated["k0"], "last");
    EXPECT_EQ(repeated["k19"], "end");

    // Deep nesting does not recurse through the stack: it is refused at the nesting limit.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW((void)parseJson(deep), DecodingError);
    const std::string deepest = std::string(jsonNestingLimit, '[') + std::string(jsonNestingLimit, ']');
    // Exactly at the limit the text still parses; the outermost array holds one element, the next
    // array.
    EXPECT_EQ(parseJson(deepest).size(), 1U);

    std::string big = "{";
    for (int i = 0; i < 5000; ++i)
        big += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + std::to_string(i);
    big += "}";
    const auto counts = decodeJsonText<std::map<std::string, int>>(big);
    EXPECT_EQ(counts.size(), 5000U);
    EXPECT_EQ(counts.at("4999"), 4999);
    using Counts = std::map<std::string, int>;
    EXPECT_EQ(decodeJsonText<Counts>(encodeJsonText(counts)), counts);
}

// German uses a comma as its decimal sign, so number code that follows the C locale would write
// 1234,5 or stop reading at the point.
TEST(JsonText, NumbersIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the text the pointer refers to.
    const std::string saved = previous ? previous : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::string text = dumpJson(parseJson(R"({"km":1234.5,"n":[0.1,-2.25e-7]})"));
    const double parsed = decodeJsonText<double>("1234.5");
    // Restored before the checks, once both results are held in plain variables.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, R"({"km":1234.5,"n":[0.1,-2.25e-07]})");
    EXPECT_DOUBLE_EQ(parsed, 1234.5);
}

}  // namespace roam
