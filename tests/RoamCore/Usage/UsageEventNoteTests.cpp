/*
 * Takes a usage note with three languages through a JSON round trip, and checks that decoding
 * without contentVersion fails with an error whose path names that field.
 */
#include "RoamCore/Usage/UsageEventNote.hpp"

#include <gtest/gtest.h>

#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

TEST(UsageEventNote, CarriesEveryLanguageOfTheLine) {
    const UsageEventNote note = test::expectGoldenRoundTrip<UsageEventNote>(
        R"({"id":"tea.2","contentVersion":4,"texts":{"en":"Tea with codex.","ja":"お茶。","zh-Hans":"喝茶。"}})");
    EXPECT_EQ(note.texts.size(), 3u);
    EXPECT_EQ(test::decodingError<UsageEventNote>(R"({"id":"tea.2","texts":{}})").path(), "contentVersion");
}

}  // namespace
}  // namespace roam
