// A content directory with one file replaced: the first byte picks the file among the shipped
// content's files (in path order), the rest becomes its bytes, and the whole catalog loads as the
// application loads a content pack.

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

namespace {

namespace fs = std::filesystem;

struct ContentCopy {
    fs::path root;
    std::vector<fs::path> files;  // relative, sorted
};

const ContentCopy& contentCopy() {
    static const ContentCopy copy = [] {
        ContentCopy made{roam::fuzz::scratchFolder() / "content", {}};
        fs::copy(roam::fuzz::shippedContent(), made.root, fs::copy_options::recursive);
        for (const auto& entry : fs::recursive_directory_iterator(made.root))
            if (entry.is_regular_file())
                made.files.push_back(fs::relative(entry.path(), made.root));
        std::sort(made.files.begin(), made.files.end());
        return made;
    }();
    return copy;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeAll(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ContentCopy& copy = contentCopy();
    if (size == 0 || copy.files.empty())
        return 0;
    const fs::path file = copy.root / copy.files[data[0] % copy.files.size()];
    const std::string original = readAll(file);
    writeAll(file, roam::fuzz::textOf(data + 1, size - 1));
    try {
        (void)roam::CityCatalog::load(copy.root);
    } catch (const roam::DecodingError&) {
    } catch (const roam::ContentValidationError&) {
    } catch (const fs::filesystem_error&) {
    }
    writeAll(file, original);
    return 0;
}
