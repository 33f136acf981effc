#pragma once

// The window of a captured moment: the share card as it will be saved, and two buttons that copy the
// picture to the clipboard or save it as a PNG file where the user picks. The file is written through
// `PngExport`, private to the account and replaces its target in one step; a pick that is not a plain file
// name writes nothing. A line under the buttons says what happened.
//
//     auto* sheet = new MomentShareSheet(MomentShareCardContent::make(...));
//     sheet->saveButton()->click();

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "TallyRoam/Views/Moments/MomentShareCard.hpp"

#include <QWidget>

namespace roam::app {

class PixelButton;
class PixelLabel;

struct MomentShareSheetOptions {
    // Asks where to save, suggesting the card's file name; none when the user cancels. None here:
    // the share sheet's `SaveDialog`.
    std::function<std::optional<std::filesystem::path>(QWidget* parent, const std::string& suggested)>
        chooseFile;
};

class MomentShareSheet final : public QWidget {
  public:
    using Options = MomentShareSheetOptions;
    explicit MomentShareSheet(MomentShareCardContent content, Options options = {},
                              QWidget* parent = nullptr);

    MomentShareCardView* card() const { return card_; }
    PixelButton* copyButton() const { return copy_; }
    PixelButton* saveButton() const { return save_; }
    // What the line under the buttons says now.
    QString status() const;

    void copy();
    void save();

  private:
    MomentShareCardView* card_ = nullptr;
    PixelButton* copy_ = nullptr;
    PixelButton* save_ = nullptr;
    PixelLabel* status_ = nullptr;
    Options options_;
};

}  // namespace roam::app
