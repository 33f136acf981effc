// One-line text is written straight from the records; it must be byte for byte what dumping the
// built document gives, and fail with the same errors.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Support/Json.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

// The text of odd holds quotation marks, so a mood only comes out right if enumeration text is
// escaped like any other string.
enum class Mood { calm, odd };
constexpr auto enumTexts(Mood) {
    return enumTextTable<Mood>("Mood", {{Mood::calm, "calm"}, {Mood::odd, "odd \"one\""}});
}

// A value whose stored form is built without a writer.
struct Tag {
    std::string text;
};
// A tag with text x becomes ["x",1.5,null,{"k":"x"}], so one stored form mixes text, a fraction,
// null and a nested object.
void to_json(Json& json, const Tag& tag) {
    json = Json::array({tag.text, 1.5, nullptr, Json::object({{"k", tag.text}})});
}

struct Inner {
    double km = 0;
    std::optional<std::string> note;
};
void to_json(Json& json, const Inner& inner) {
    JsonObjectWriter w(json);
    w.put("km", inner.km);
    // An absent note leaves no key at all, while the default km of 0 is still written.
    w.putIfPresent("note", inner.note);
}

struct Outer {
    std::string name;
    std::vector<Inner> inners;
    // An entry without an Inner still has its key, unlike an absent member of a record, so both
    // kinds of absence are compared.
    std::map<std::string, std::optional<Inner>> byKey;
    std::set<std::int64_t> numbers;
    std::vector<Mood> moods;
    std::optional<Tag> tag;
    Instant at;
    std::uint64_t big = 0;
    std::int8_t small = 0;
    bool flag = false;
    Json raw;
};
void to_json(Json& json, const Outer& outer) {
    JsonObjectWriter w(json);
    w.put("name", outer.name);
    w.put("inners", outer.inners);
    w.put("byKey", outer.byKey);
    w.put("numbers", outer.numbers);
    w.put("moods", outer.moods);
    w.putIfPresent("tag", outer.tag);
    w.put("at", outer.at);
    w.put("big", outer.big);
    w.put("small", outer.small);
    w.put("flag", outer.flag);
    w.put("raw", outer.raw);
    w.put("literal", "text");
}

// Gives the reference text. Whatever the build or the dump throws passes through to the caller,
// which the failure test relies on.
std::string dumped(const Outer& outer) {
    // Filled after construction: a converting constructor whose to_json throws leaks what it built.
    Json json;
    to_json(json, outer);
    return dumpJson(json);
}

// Every control character, the escapes, DEL, and two- to four-byte characters.
std::string awkwardText() {
    // Built one character at a time because the first character is NUL, which would end a C
    // string.
    std::string text;
    for (char c = 0; c < 0x20; ++c)
        text += c;
    return text + "\"\\/\x7f é 汉字 🐈 end";
}

TEST(JsonStream, WritesWhatTheBuiltDocumentDumps) {
    // The values cover the sign of zero, whole numbers that must still read as floating point, the
    // smallest subnormal 5e-324 and both ends of the double range.
    const std::array numbers{0.0,
                             -0.0,
                             0.1,
                             1.0,
                             -2.5e-7,
                             1e300,
                             5e-324,
                             123456789.125,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest()};
    for (const double km : numbers) {
        Outer outer;
        outer.name = awkwardText();
        outer.inners = {Inner{km, "a\nb"}, Inner{-km, std::nullopt}};
        // The map walks these as "", "z", "é\t", because keys compare by unsigned bytes; the last
        // key also needs its tab escaped.
        outer.byKey = {{"z", Inner{km, {}}}, {"", std::nullopt}, {"é\t", Inner{1, "x"}}};
        outer.numbers = {std::numeric_limits<std::int64_t>::min(), -1, 0,
                         std::numeric_limits<std::int64_t>::max()};
        outer.moods = {Mood::odd, Mood::calm};
        outer.tag = Tag{awkwardText()};
        outer.at = Instant{km};
        // Above the signed 64-bit range, so it must be written as unsigned.
        outer.big = std::numeric_limits<std::uint64_t>::max();
        // An int8_t is a character type in C++, yet it has to come out as the number -128.
        outer.small = -128;
        outer.flag = true;
        // Key b stands before a on purpose: text that sorted the keys would differ.
        outer.raw = parseJson(R"({"b":[1,-2,3.5,"x",true,null,{}],"a":{"z":[]}})");
        EXPECT_EQ(encodeJsonText(outer), dumped(outer)) << km;
    }
    EXPECT_EQ(encodeJsonText(Outer{}), dumped(Outer{}));
    EXPECT_EQ(encodeJsonText(std::vector<Outer>(2)), dumpJson(Json(std::vector<Outer>(2))));
    EXPECT_EQ(encodeJsonText(std::string("plain")), "\"plain\"");
}

TEST(JsonStream, FailsAsTheDumpFails) {
    Outer notFinite;
    // The first Inner is good, so the failure comes after part of the list has been handled.
    notFinite.inners = {Inner{}, Inner{std::nan(""), {}}};
    Outer notText;
    // C3 opens a two-byte character, but 28 is no continuation byte.
    notText.byKey = {{"k", Inner{1, std::string("\xC3\x28")}}};
    Outer notTextInRaw;
    notTextInRaw.raw = Json::array({std::string("\xED\xA0\x80")});  // a surrogate
    Outer overlong;
    // C0 AF spells the slash, 2F, in two bytes where one is enough, which UTF-8 forbids.
    overlong.name = "\xC0\xAF";
    Outer cutShort;
    cutShort.moods = {Mood::calm};
    // The first three bytes of a four-byte character, with the text ending before the fourth.
    cutShort.name = "\xF0\x9F\x90";
    Outer tooHigh;
    // These bytes decode to 0x110000, one past the last code point, 0x10FFFF.
    tooHigh.name = "\xF4\x90\x80\x80";
    for (const Outer* outer : {&notFinite, &notText, &notTextInRaw, &overlong, &cutShort, &tooHigh}) {
        std::string expected;
        try {
            (void)dumped(*outer);
            ADD_FAILURE() << "the dump wrote it";
        } catch (const EncodingError& error) {
            expected = error.what();
        }
        try {
            (void)encodeJsonText(*outer);
            ADD_FAILURE() << "the stream wrote it";
        } catch (const EncodingError& error) {
            // One operand is a std::string, so this compares the characters and not the pointers.
            EXPECT_EQ(error.what(), expected);
        }
    }
}

TEST(JsonStream, JourneyFileIsTheDumpOfItsDocument) {
    const JourneyState journey =
        JourneySave::decodeText(test::readFixture("tests/RoamCore/Engines/Journey/fixtures/journey-full.json"));
    EXPECT_EQ(JourneySave::encodeText(journey), dumpJson(JourneySave::encode(journey)));
    // A journey inside another record streams too.
    std::map<std::string, JourneyState> held{{"j", journey}};
    EXPECT_EQ(encodeJsonText(held), dumpJson(Json(held)));
}

}  // namespace
}  // namespace roam
