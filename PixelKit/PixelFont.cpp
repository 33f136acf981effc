#include "PixelKit/PixelFont.hpp"

#include <algorithm>
#include <system_error>

#include "PixelKit/BundledResources.hpp"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace roam::pixel {

namespace {

// Where Debian's fonts-unifont puts the fallback font.
const std::filesystem::path systemPixelFonts = "/usr/share/fonts/opentype/unifont";

}  // namespace

std::vector<std::filesystem::path> Fonts::fontFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return files;
    for (const auto& entry : entries)
        if (entry.path().extension() == ".otf")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // the same order on every start
    return files;
}

void Fonts::registerFonts(const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders)
        for (const auto& file : fontFiles(folder))
            QFontDatabase::addApplicationFont(QString::fromStdString(file.string()));
}

void Fonts::registerFonts() {
    std::vector<std::filesystem::path> folders;
    if (const auto resources = BundledResources::folder())
        folders.push_back(*resources / "Fonts");
    registerFonts(folders);
    // Only the main plane of the system's copy: the package's other files answer to the same family.
    if (!QFontDatabase::families().contains(QString::fromLatin1(PixelFont::fallbackFamily)))
        QFontDatabase::addApplicationFont(
            QString::fromStdString((systemPixelFonts / "unifont.otf").string()));
}

int PixelFont::pixelSize(int points) {
    return std::max(1, points / glyphCell) * glyphCell;
}

QFont PixelFont::font(int points) {
    QFont font;
    font.setFamilies({QString::fromLatin1(family), QString::fromLatin1(fallbackFamily)});
    font.setPixelSize(pixelSize(points));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

}  // namespace roam::pixel
