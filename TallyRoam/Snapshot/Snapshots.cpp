// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"

namespace roam::app {

namespace {

bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

void Snapshots::render(QWidget* view, QSize size, const std::string& name,
                       const std::filesystem::path& folder, const ViewEnvironment& environment,
                       Options options) {
    const QImage image = PngExport::capture(view, size, environment, options);
    if (image.isNull() || !plainName(name))
        return;
    const std::string png = PngExport::encode(image);
    if (png.empty())
        return;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return;
    try {
        PrivateStorage::writeReplacingAtomically(png, folder / (name + ".png"));
    } catch (const std::exception&) {
        // A failed write leaves no file; the run goes on with its next surface.
    }
}

void Snapshots::render(QWidget* view, QSize size, const std::string& name,
                       const std::filesystem::path& folder, AppModel& model, Options options) {
    render(view, size, name, folder, model.viewEnvironment(), options);
}

}  // namespace roam::app
