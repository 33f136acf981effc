/*
 * Creates a temporary folder tied to an object's lifetime, keeps one catalog for the whole process
 * and words letters in a chosen language.
 */
#include "tools/support/Letters/MailFixture.hpp"

#include <unistd.h>

#include <stdexcept>
#include <system_error>

#include "tools/support/Letters/BundledLocalization.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam::test {

ScratchFolder::ScratchFolder() {
    const std::filesystem::path memory = "/dev/shm";
    std::error_code error;
    // The error-code overload yields false when the check fails, so a system without this folder
    // falls back to the temporary one.
    const std::filesystem::path base =
        std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
    std::string pattern = (base / "mail-simulation-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern holds the real path only after this call.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

const CityCatalog& bundledCatalog() {
    static const CityCatalog catalog =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    return catalog;
}

std::string composedText(const Letter& letter, const fixtures::ComposedInput& input, Language language) {
    return fixtures::composedText(letter, input, BundledLocalization(language));
}

}  // namespace roam::test
