/*
 * Checks how a save's version is read from its text and how older saves are brought up to the
 * current version. Migration steps are keyed by the version they start from. The validated call
 * runs them one after another, passes the resulting text to a decode callback and returns that
 * text. Refusals come out as SaveStoreError or DecodingError, while an exception from the callback
 * passes through unchanged.
 */
#include "RoamCore/Records/Save/SaveMigrations.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Save/SaveErrors.hpp"

namespace roam {
namespace {

// A step that leaves its name in the object's "steps".
SaveMigrations::Step appending(std::string name) {
    // The name is captured by copy, because the step runs long after this function has returned.
    // Appending to a missing "steps" creates the array, so the input need not contain one.
    return [name](Json object) {
        object["steps"].push_back(name);
        return object;
    };
}

TEST(SaveHeader, VersionIsAnIntegerAtTheTopLevel) {
    EXPECT_EQ(SaveHeader::version(R"({"version": 9, "other": [1]})"), 9);
    EXPECT_EQ(SaveHeader::version(R"({"version": -2})"), -2);
    EXPECT_EQ(SaveHeader::version(R"({"version": 9.0})"), 9);  // an integral number is an integer
    // The result is an optional, so these checks ask whether it is empty; a version of 0 would
    // count as present.
    EXPECT_FALSE(SaveHeader::version(R"({"version": 9.5})"));
    EXPECT_FALSE(SaveHeader::version(R"({"version": "9"})"));
    EXPECT_FALSE(SaveHeader::version(R"({"version": null})"));
    EXPECT_FALSE(SaveHeader::version(R"({"Version": 9})"));
    EXPECT_FALSE(SaveHeader::version(R"([{"version": 9}])"));
    EXPECT_FALSE(SaveHeader::version("not json"));
    EXPECT_FALSE(SaveHeader::version(""));
    EXPECT_THROW(SaveHeader::decode(R"({"version": "9"})"), DecodingError);
}

// The version is read without decoding the whole file, so where it stands and what surrounds it must
// not change what is read.
TEST(SaveHeader, VersionIsFoundWhereverItStandsAndOnlyAtTheTopLevel) {
    const struct {
        const char* text;
        std::optional<std::int64_t> version;
    } cases[] = {
        {R"({"letters": [{"id": 1}], "pet": {"a": [1, {"b": 2}]}, "version": 4})", 4},
        {R"({"note": "version", "version": 5})", 5},
        {R"({"note": "\"version\": 1", "version": 6})", 6},
        {R"({"version\u0000": 1, "vers\u0069on": 7})", 7},
        {R"({"pet": {"version": 1}, "version": 8})", 8},
        {R"({"pet": {"version": 1}, "letters": [{"version": 2}]})", std::nullopt},
        {R"({"list": ["version", 3]})", std::nullopt},
        {R"({"version": {"version": 2}})", std::nullopt},
        {R"({"version": [2]})", std::nullopt},
        {R"({"version": 9223372036854775808})", std::nullopt},
        {R"({"version": 9223372036854775807})", 9223372036854775807},
        {R"("version")", std::nullopt},
        {R"(9)", std::nullopt},
        {R"({"pet": "unterminated, "version": 2})", std::nullopt},
        {R"({"pet": [1, 2}, "version": 2})", std::nullopt},
        {R"({"version": 3, "pet": [1, 2})", 3},  // damage after the version is the record's to find
        {R"({"version": 3 "pet": 1})", 3},
        {R"({"version": 3)", 3},
        {R"({"version": )", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveHeader::version(c.text), c.version) << c.text;
    }
}

TEST(SaveHeader, RefusalsSayWhatAWholeReadSays) {
    const auto message = [](std::string_view text) {
        try {
            (void)SaveHeader::decode(text);
        } catch (const DecodingError& error) {
            return std::string(kindName(error.kind())) + " " + error.path() + " " + error.description();
        }
        return std::string("no error");
    };
    // Builds the reference by parsing the whole text and then asking for the field, so both ways
    // must agree on kind, path and wording.
    const auto wholeRead = [](std::string_view text) {
        try {
            const Json json = parseJson(text);
            const JsonPath root;
            (void)JsonObjectReader(json, root).required<std::int64_t>("version");
        } catch (const DecodingError& error) {
            return std::string(kindName(error.kind())) + " " + error.path() + " " + error.description();
        }
        return std::string("no error");
    };
    // 200 nested arrays, placed before a valid version. The whole parse refuses this depth, so the
    // header scan must refuse it in the same way although it only skips the value.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    for (const std::string& text :
         {std::string(R"({"version": "9"})"), std::string(R"({"a": 1})"), std::string("[1]"),
          std::string("{"), std::string(R"({"version": null})"), std::string(R"({"version": 1.5})"),
          R"({"a": )" + deep + R"(, "version": 1})"}) {
        EXPECT_EQ(message(text), wholeRead(text)) << text;
        // Without this check, two results of "no error" would count as agreement.
        EXPECT_NE(message(text), "no error") << text;
    }
}

TEST(SaveMigrations, CurrentDataIsDecodedAsItIs) {
    const SaveMigrations rules(3);
    std::string seen;
    // Unusual spacing and unsorted keys: parsing and writing the text again would change it, so
    // equality shows that the bytes were passed on as they came.
    const std::string bytes = "{ \"version\" : 3, \"b\": 1, \"a\": 2 }";
    EXPECT_EQ(rules.validated(bytes, [&](std::string_view data) { seen = data; }), bytes);
    EXPECT_EQ(seen, bytes);
}

TEST(SaveMigrations, OlderDataRunsEachStepAndIsWrittenWithSortedKeys) {
    std::map<std::int64_t, SaveMigrations::Step> steps;
    steps[1] = appending("one");
    steps[2] = [](Json object) {
        object["sawVersion"] = object["version"];  // set by the store after the step before
        object.erase("version");                   // a step need not keep it
        object["steps"].push_back("two");
        return object;
    };
    const SaveMigrations rules(3, std::move(steps));
    std::string decoded;
    const std::string out = rules.validated(R"({"zeta": true, "version": 1, "alpha": {"y": 1, "x": 2}})",
                                            [&](std::string_view data) { decoded = data; });
    // Version 1 runs step "one", the store sets 2, and step "two" records that 2 and erases the
    // key. The store then writes 3, and the keys come out sorted at each level.
    EXPECT_EQ(out, R"({"alpha":{"x":2,"y":1},"sawVersion":2,"steps":["one","two"],"version":3,"zeta":true})");
    EXPECT_EQ(decoded, out);
}

TEST(SaveMigrations, RefusalsNameTheirCase) {
    std::map<std::int64_t, SaveMigrations::Step> steps;
    // Steps exist only for 2 and 4, with 5 as the current version. Data at 2 therefore reaches 3
    // and stops there, data at 1 cannot start, and data at 4 meets a step that throws.
    steps[2] = [](Json object) { return object; };
    steps[4] = [](Json) -> Json { throw SaveStoreError::invalidJSON(); };
    const SaveMigrations rules(5, std::move(steps));
    const auto decode = [](std::string_view) {};
    struct Case {
        const char* bytes;
        SaveStoreError error;
    };
    const std::array cases{
        Case{R"({"version": 0})", SaveStoreError::invalidVersion()},
        Case{R"({"version": -7})", SaveStoreError::invalidVersion()},
        Case{R"({"version": 6})", SaveStoreError::tooNew(6)},
        Case{R"({"version": 1})", SaveStoreError::missingMigration(1)},
        Case{R"({"version": 2})", SaveStoreError::missingMigration(3)},  // the gap after a step
        Case{R"({"version": 4})", SaveStoreError::invalidJSON()},
    };
    for (const Case& c : cases) {
        try {
            rules.validated(c.bytes, decode);
            // Records a missing refusal and goes on, so one bad case does not hide the others.
            ADD_FAILURE() << c.bytes;
        } catch (const SaveStoreError& error) {
            EXPECT_EQ(error, c.error) << c.bytes << ": " << error.what();
        }
    }
    EXPECT_EQ(SaveStoreError::missingMigration(3).messageKey(), "error.missingMigration");
    // A version of the wrong type fails while the header is read, before any migration rule
    // applies, hence the different exception type.
    EXPECT_THROW(rules.validated(R"({"version": "1"})", decode), DecodingError);
}

TEST(SaveMigrations, DecodeFailurePassesOn) {
    std::map<std::int64_t, SaveMigrations::Step> steps;
    steps[1] = [](Json object) { return object; };
    const SaveMigrations rules(2, std::move(steps));
    // The callback's exception arrives with its own type and is not wrapped in a store error.
    EXPECT_THROW(
        rules.validated(R"({"version": 1})", [](std::string_view) { throw std::out_of_range("bad"); }),
        std::out_of_range);
}

TEST(SaveMigrationsDeathTest, CurrentVersionBelowOneStopsTheProgram) {
    // The statement runs in a child process, which must end with this text on its error output. An
    // exception leaving the constructor would not count as a death.
    EXPECT_DEATH(SaveMigrations(0), "at least 1");
}

}  // namespace
}  // namespace roam
