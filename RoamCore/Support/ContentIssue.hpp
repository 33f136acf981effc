#pragma once

#include <exception>
#include <string>
#include <vector>

namespace roam {

// One finding of a content check. Checks collect these instead of stopping at the first problem.
struct ContentIssue {
    std::string file;     // path relative to the content directory, or an area name such as "cities"
    std::string rule;     // lowerCamelCase rule identifier, e.g. "uniqueID"
    std::string message;  // English sentence for the content author; an offending value follows ": "

    bool operator==(const ContentIssue&) const = default;
};

// Thrown by content loaders when a file decodes but breaks their rules.
class ContentValidationError : public std::exception {
  public:
    explicit ContentValidationError(std::vector<ContentIssue> issues);
    ContentValidationError(std::string file, std::string rule, std::string message);

    std::vector<ContentIssue> issues;

    // Every issue, one per line, as "file: message (rule)"; fixed at construction.
    const char* what() const noexcept override { return description_.c_str(); }

  private:
    std::string description_;
};

// The text of one issue as the error description writes it.
std::string describe(const ContentIssue& issue);

}  // namespace roam
