#pragma once

// The looks the home views are pictured in (both languages, light and dark, at the sizes given) and
// keeping a picture as "<name>.png" in the folder TALLYROAM_HOME_PNG names, when it names one.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QImage>
#include <QSize>

namespace roam::app::testsupport {

struct Look {
    ViewEnvironment environment;
    QSize size;
    std::string name;  // "<language>-<scheme>-<width>"
};

inline std::vector<Look> looks(const ViewEnvironment& base, const std::vector<QSize>& sizes) {
    std::vector<Look> all;
    for (Language language : {Language::en, Language::zhHans})
        for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (QSize size : sizes) {
                ViewEnvironment environment = base;
                environment.language = language;
                environment.theme = shippedTheme(scheme);
                all.push_back({environment, size,
                               std::string(rawValue(language)) + "-" +
                                   (scheme == ThemeScheme::dark ? "dark" : "light") + "-" +
                                   std::to_string(size.width())});
            }
    return all;
}

inline void keepPicture(const std::string& name, const QImage& image) {
    if (const char* folder = std::getenv("TALLYROAM_HOME_PNG"))
        std::ofstream(std::filesystem::path(folder) / (name + ".png"), std::ios::binary) << PngExport::encode(image);
}

}  // namespace roam::app::testsupport
