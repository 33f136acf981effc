/*
 * Checks whether a letter qualifies for the postcard widget and moves the single pin by editing a
 * copy of the journey, which goes back through the model's change with the save left to the model.
 */
#include "TallyRoam/Flows/Letters/PostcardPin.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

#include "RoamCore/Rules/Correspondence/Mailbox.hpp"

namespace roam::app {

namespace {

// The letter's own photo, as the widget would read it: a plain file name in the photos folder.
bool hasPlacePhoto(const AppModel& model, const Letter& letter) {
    if (!letter.photoFile || letter.photoFile->empty())
        return false;
    const std::filesystem::path name(*letter.photoFile);
    // A name like "sub/a.png" has a parent path, but "." and ".." are their own file names and
    // need tests of their own.
    if (name.has_parent_path() || name != name.filename() || name == "." || name == "..")
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(model.dataDirectory() / "photos" / name, error);
}

}  // namespace

bool canPinPostcard(const AppModel& model, const Letter& letter, const WidgetWriter::Options& folders) {
    if (folders.dataDirectoryOverride() || !folders.sharedDirectory())
        return false;
    // Tested before the pictures, so a pin whose photo file has since vanished can still be
    // removed.
    const auto& journey = model.state();
    if (journey && journey->pinnedPostcardLetterID == letter.id)
        return true;
    return letter.encounter || letter.routeCourierPhoto() || hasPlacePhoto(model, letter);
}

bool togglePinnedPostcard(AppModel& model, std::int64_t letterId, const WidgetWriter::Options& folders) {
    if (model.isLocked() || model.onboarding() || !model.state())
        return false;
    const std::optional<Letter> letter = Mailbox::deliveredEntry(*model.state(), letterId, model.clock()());
    if (!letter || !canPinPostcard(model, *letter, folders))
        return false;
    JourneyState journey = *model.state();
    if (journey.pinnedPostcardLetterID == letterId)
        journey.pinnedPostcardLetterID.reset();
    else
        journey.pinnedPostcardLetterID = letterId;
    model.change({.state = std::move(journey)});
    return true;
}

}  // namespace roam::app
