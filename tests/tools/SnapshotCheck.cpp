// snapshot-check MANIFEST CASE FIRST_RUN_FOLDER SECOND_RUN_FOLDER
//
// Checks one case of a snapshot run ("en-dark", say) against the manifest: every file it lists is
// there, is a PNG of the listed size in points (one pixel a point) and is not one flat colour; nothing
// else was written; and the second run of the case wrote the same bytes. A manifest line is
// "name width height", optionally followed by a case prefix ("en", "zh-Hans-dark") when the size holds
// for those cases only; a size of "* *" is whatever the surface measures (the floating reaction's card
// fits the day's line). "#" starts a comment. Prints one line per failure; exit status 0 when every
// check holds, 1 otherwise, 2 for a wrong command line or an unreadable manifest.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <QImage>

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool flat(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: snapshot-check MANIFEST CASE FIRST_RUN_FOLDER SECOND_RUN_FOLDER\n");
        return 2;
    }
    const std::string which = argv[2];
    const fs::path first = argv[3], second = argv[4];
    std::ifstream manifest(argv[1]);
    if (!manifest) {
        std::fprintf(stderr, "snapshot-check: cannot read %s\n", argv[1]);
        return 2;
    }
    std::map<std::string, std::pair<int, int>> sizes;
    std::map<std::string, std::size_t> specific;  // how long the case prefix of the line that set it was
    std::string line;
    while (std::getline(manifest, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string name, prefix;
        std::string widthText, heightText;
        if (!(fields >> name))
            continue;
        if (!(fields >> widthText >> heightText)) {
            std::fprintf(stderr, "snapshot-check: a line of the manifest lacks its size: %s\n", line.c_str());
            return 2;
        }
        fields >> prefix;
        if (!prefix.empty() && which.rfind(prefix, 0) != 0)
            continue;
        if (sizes.contains(name) && specific[name] > prefix.size())
            continue;
        const auto number = [](const std::string& text) { return text == "*" ? -1 : std::stoi(text); };
        sizes[name] = {number(widthText), number(heightText)};
        specific[name] = prefix.size();
    }
    int failures = 0;
    const auto fail = [&](const std::string& name, const std::string& why) {
        std::printf("%s: %s: %s\n", which.c_str(), name.c_str(), why.c_str());
        ++failures;
    };
    std::set<std::string> written;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(first, error))
        if (entry.path().extension() == ".png")
            written.insert(entry.path().stem().string());
    for (const auto& [name, size] : sizes) {
        if (!written.contains(name)) {
            fail(name, "missing");
            continue;
        }
        const std::string bytes = bytesOf(first / (name + ".png"));
        QImage image;
        if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) != 0 ||
            !image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG")) {
            fail(name, "not a readable PNG");
            continue;
        }
        if ((size.first >= 0 && image.width() != size.first) || (size.second >= 0 && image.height() != size.second))
            fail(name, std::to_string(image.width()) + " x " + std::to_string(image.height()) + ", the manifest says " +
                           std::to_string(size.first) + " x " + std::to_string(size.second));
        else if (flat(image))
            fail(name, "one flat colour");
        if (!fs::exists(second / (name + ".png")))
            fail(name, "missing from the second run");
        else if (bytesOf(second / (name + ".png")) != bytes)
            fail(name, "the second run wrote other bytes");
    }
    for (const std::string& name : written)
        if (!sizes.contains(name))
            fail(name, "written but not in the manifest");
    return failures == 0 ? 0 : 1;
}
