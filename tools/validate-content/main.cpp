// validate-content DIRECTORY [--drafts DRAFTS]
//
// Prints every finding of the content directory, one per line as "file: message (rule)", in the
// order the rules run. With --drafts, the city drafts are checked and merged into a private
// temporary copy first; neither folder is changed. Exit status: 0 without findings, 1 with
// findings, 2 for a wrong command line.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Validation/ContentValidator.hpp"

namespace {

int usage() {
    std::fputs("usage: validate-content DIRECTORY [--drafts DRAFTS]\n", stderr);
    return 2;
}

// Findings carry names and messages from the content itself; control characters are shown escaped
// so that a finding is always exactly one line of the terminal.
std::string oneLine(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "--drafts"))
        return usage();
    const std::filesystem::path directory(args[0]);
    const std::vector<roam::ContentIssue> issues =
        args.size() == 3 ? roam::ContentValidator::validate(directory, std::filesystem::path(args[2]))
                         : roam::ContentValidator::validate(directory);
    for (const roam::ContentIssue& issue : issues)
        std::printf("%s\n", oneLine(roam::describe(issue)).c_str());
    if (issues.empty())
        std::fputs("No findings.\n", stderr);
    return issues.empty() ? 0 : 1;
}
