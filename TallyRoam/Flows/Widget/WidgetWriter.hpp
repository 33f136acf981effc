#pragma once

// The files the desktop widget reads, kept in line with the model: "snapshot.json" for the journey
// widget, written when its record changed, removed while the model has no journey to show, and a reload
// request through the widget bridge after each change. The shared folder is made (0700) on the first
// write; nothing is written while the data folder is overridden ("TALLY_ROAM_DATA_DIR").
//
//     WidgetWriter widgets(model);
//     widgets.refreshWidget();   // the run loop's start and tick, and the model after every save

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "RoamCore/Display/Letters/PostcardWidgetSnapshot.hpp"
#include "RoamCore/Display/Save/WidgetSnapshot.hpp"
#include "TallyRoam/Flows/Widget/PostcardWidgetArtwork.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

// The journey widget's record for the model's state; none while locked, during the first-run flow,
// or without a journey or catalog. The picture is left absent.
std::optional<WidgetSnapshot> journeyWidgetSnapshot(const AppModel& model);

class WidgetWriter {
  public:
    struct Options {
        // The shared widget folder; none: the process may not use it.
        std::function<std::optional<std::filesystem::path>()> sharedDirectory = WidgetSnapshot::sharedDirectory;
        // The data folder override of the process; none: not overridden.
        std::function<std::optional<std::string>()> dataDirectoryOverride = environmentOverride;
    };

    // "TALLY_ROAM_DATA_DIR" when it is set at all.
    static std::optional<std::string> environmentOverride();

    explicit WidgetWriter(const AppModel& model) : WidgetWriter(model, Options{}) {}
    WidgetWriter(const AppModel& model, Options options);

    // Brings "snapshot.json" in the folder in line with the model; true when the file changed (written
    // or removed). Throws std::filesystem::filesystem_error when the folder or file cannot be written.
    bool writeWidgetSnapshot(const std::optional<std::filesystem::path>& directory,
                             const std::optional<std::string>& dataDirectoryOverride);
    // Writes, asks for a reload of the journey widget when the file changed, then the postcard widget;
    // a failure is logged and counts as nothing written. Nothing at all without the runtime.
    void refreshWidget();
    void refreshPostcardWidget();

    // Brings "postcard.json" and the postcard pictures in the folder in line with the delivered
    // letters; true when the widget should reload. Pictures are written before the record that names
    // them, and pictures it no longer names are removed after it. Throws as writeWidgetSnapshot does.
    bool writePostcardWidgetSnapshot(const std::optional<std::filesystem::path>& directory,
                                     const std::optional<std::string>& dataDirectoryOverride);
    // After an appearance change: the postcard files with the same gates, and a reload when they changed.
    void writePostcardWidget() { refreshPostcardWidget(); }

    // The pictures of the offered postcards by letter number, kept between passes.
    const std::map<std::int64_t, PostcardWidgetArtwork>& postcardArtwork() const { return artwork_; }
    int postcardsDrawn() const { return drawn_; }

    // The record last written or found equal to the file, in this process.
    const std::optional<WidgetSnapshot>& writtenWidgetSnapshot() const { return written_; }
    // How many pet portraits were drawn, for the tests of the portrait's reuse.
    int portraitsDrawn() const { return portraitsDrawn_; }

  private:
    bool active() const;
    void reload(const std::filesystem::path& directory, std::string_view kind) const;
    // One gated pass of a writer; a failure is logged, a change asks for a reload of that kind.
    void refresh(bool (WidgetWriter::*write)(const std::optional<std::filesystem::path>&,
                                             const std::optional<std::string>&),
                 std::string_view kind);
    // The letter's picture, reused from the previous pass when it was drawn from an equal source.
    std::optional<PostcardWidgetArtwork> artworkFor(const Letter& letter, const AppTheme& theme) const;
    mutable int drawn_ = 0;

    const AppModel& model_;
    Options options_;
    std::optional<WidgetSnapshot> written_;
    int portraitsDrawn_ = 0;
    std::map<std::int64_t, PostcardWidgetArtwork> artwork_;
};

}  // namespace roam::app
