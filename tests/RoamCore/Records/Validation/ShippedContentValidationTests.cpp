// The content the application ships must pass every content rule with no finding.

#include <gtest/gtest.h>

#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

TEST(ShippedContentValidation, HasNoFinding) {
    const auto directory = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    std::string findings;
    for (const ContentIssue& issue : ContentValidator::validate(directory))
        findings += describe(issue) + "\n";
    EXPECT_EQ(findings, "");
}

}  // namespace
}  // namespace roam
