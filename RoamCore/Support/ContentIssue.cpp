/*
 * Joins the findings into one text while the exception is being built, so `what()` needs no
 * allocation and can stay noexcept.
 */
#include "RoamCore/Support/ContentIssue.hpp"

namespace roam {

std::string describe(const ContentIssue& issue) {
    return issue.file + ": " + issue.message + " (" + issue.rule + ")";
}

ContentValidationError::ContentValidationError(std::vector<ContentIssue> issues) : issues(std::move(issues)) {
    // `this->` matters: the parameter of the same name has already been moved from.
    for (const ContentIssue& issue : this->issues) {
        if (!description_.empty()) {
            description_ += '\n';
        }
        description_ += describe(issue);
    }
}

ContentValidationError::ContentValidationError(std::string file, std::string rule, std::string message)
    : ContentValidationError(
          std::vector<ContentIssue>{ContentIssue{std::move(file), std::move(rule), std::move(message)}}) {}

}  // namespace roam
