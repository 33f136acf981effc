#include <gtest/gtest.h>

#include <array>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "tests/RoamCore/SmallStack.hpp"

namespace roam {
namespace {

using test::chainedObjects;
using test::nestedArrays;

std::string repeated(std::string_view part, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += part;
    return out;
}

TEST(JsonNesting, RefusesTheFirstContainerPastTheLimitNamingItsPlace) {
    const std::string tooDeep = "The data is nested more than 128 levels deep.";
    struct Case {
        std::string text;
        std::string path;
    };
    const std::array cases{
        Case{nestedArrays(jsonNestingLimit + 1), repeated("[0]", jsonNestingLimit)},
        Case{chainedObjects(jsonNestingLimit + 1), "a" + repeated(".a", jsonNestingLimit - 1)},
        // The place counts earlier siblings and reaches through both kinds of container.
        Case{"[1,{\"x\":" + nestedArrays(jsonNestingLimit - 1, "[[]]") + "}]",
             "[1].x" + repeated("[0]", jsonNestingLimit - 2)},
        // Far past the limit, text that never closes is still refused at the limit, not read on.
        Case{std::string(100'000, '['), repeated("[0]", jsonNestingLimit)},
    };
    for (const Case& c : cases) {
        try {
            (void)parseJson(c.text);
            ADD_FAILURE() << "parsed " << c.text.substr(0, 40);
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(error.path(), c.path);
            EXPECT_EQ(error.description(), tooDeep);
        }
    }
}

TEST(JsonNesting, ReadsADocumentAtTheLimitAndWritesItBack) {
    for (const std::string& text : {nestedArrays(jsonNestingLimit), chainedObjects(jsonNestingLimit - 1)}) {
        const std::string thrown = test::onSmallStack([&] {
            const Json document = parseJson(text);
            const Json copy = document;
            EXPECT_EQ(copy, document);
            EXPECT_EQ(dumpJson(copy), text);
            EXPECT_EQ(dumpJson(parseJson(dumpJson(copy, {.indent = 2, .sortKeys = true}))), text);
        });
        EXPECT_EQ(thrown, "");
    }
}

TEST(JsonNesting, DeepAndChainedTextFailsFastOnASmallStack) {
    for (const std::string& text :
         {nestedArrays(200'000), chainedObjects(50'000), test::unclosedObjects(300'000)}) {
        const std::string thrown = test::onSmallStack([&] { (void)parseJson(text); });
        EXPECT_NE(thrown.find("nested more than 128 levels deep"), std::string::npos) << thrown.substr(0, 80);
    }
}

TEST(JsonNesting, LargeContainersDeepDownAndRepeatedKeysReadLinearly) {
    // A large array a hundred levels down, and a large object with repeated keys: each was quadratic
    // while every level copied the members below it as its storage grew.
    std::string bigArray = "[";
    for (int i = 0; i < 200'000; ++i)
        bigArray += i == 0 ? "7" : ",7";
    bigArray += "]";
    const Json deep = parseJson(chainedObjects(100, bigArray));
    const Json* inner = &deep;
    for (int level = 0; level < 100; ++level) {
        ASSERT_EQ(inner->size(), 2u);
        inner = &(*inner)["a"];
    }
    EXPECT_EQ(inner->size(), 200'000u);

    std::string object = "{";
    for (int i = 0; i < 100'000; ++i)
        object += (i == 0 ? "\"k" : ",\"k") + std::to_string(i % 1000) + "\":" + std::to_string(i);
    object += "}";
    const Json repeatedKeys = parseJson(object);
    ASSERT_EQ(repeatedKeys.size(), 1000u);
    // The first position, the last value, as the library itself reads a repeated key.
    EXPECT_EQ(repeatedKeys.begin().key(), "k0");
    EXPECT_EQ(repeatedKeys["k0"], 99'000);
    EXPECT_EQ(repeatedKeys["k999"], 99'999);
}

}  // namespace
}  // namespace roam
