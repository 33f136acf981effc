#pragma once

// What the widget program's tests share: a shared folder of their own with its group folder above it,
// records written the way the application writes them, and colour counts over rendered pictures.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRect>

#include "RoamCore/Display/Letters/PostcardWidgetSnapshot.hpp"
#include "RoamCore/Display/Save/WidgetSnapshot.hpp"

namespace roam::widget::test {

// A private temporary "group/Widget" folder, removed afterwards.
class SharedFolderFixture {
  public:
    SharedFolderFixture();
    ~SharedFolderFixture();
    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& folder() const { return folder_; }
    // Replaces a file as the application does: a new file renamed into place.
    void write(const std::string& name, const std::string& bytes) const;
    void writeRecord(const WidgetSnapshot& record) const;
    void writePostcards(const PostcardWidgetSnapshot& record) const;

  private:
    std::filesystem::path root_;
    std::filesystem::path folder_;
};

// A small pixel creature, `side` pixels square, as PNG bytes.
std::vector<std::uint8_t> petPNG(int side = 16);
// A picture of one colour as PNG bytes.
std::string picturePNG(int width, int height, QColor colour);
// The status record of a pet on its way, with its picture, mail and progress.
WidgetSnapshot travelling();

// How many pixels of `area` (device pixels) are exactly `colour`.
int count(const QImage& image, const QColor& colour, const QRect& area = {});
// The rectangle (device pixels) that the pixels of exactly `colour` cover; empty when none.
QRect bounds(const QImage& image, const QColor& colour, const QRect& area = {});

}  // namespace roam::widget::test
