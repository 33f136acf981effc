/*
 * Gives the widget tests their input and a way to measure the output. A fixture owns a temporary
 * folder tree, and both record writers turn their record into JSON and pass it through the
 * fixture's one file-replacing step. Pictures are painted in memory and handed on as PNG bytes,
 * for a record's field or a file of their own. The two colour scans share one way of clipping and
 * matching.
 */
#include "tests/PikkapakWidget/WidgetTestSupport.hpp"

#include <unistd.h>

#include <fstream>

#include <QBuffer>
#include <QPainter>

#include "RoamCore/Support/Json.hpp"

namespace roam::widget::test {

namespace fs = std::filesystem;

SharedFolderFixture::SharedFolderFixture() {
    // mkdtemp overwrites the six X's in place, so the pattern must be a mutable string, and it
    // holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "widget-folder-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("no temporary folder");
    root_ = pattern;
    folder_ = root_ / "Q7MX2KD9RW.pikkapak" / "Widget";
    fs::create_directories(folder_);
    fs::permissions(root_ / "Q7MX2KD9RW.pikkapak", fs::perms::owner_all);
    fs::permissions(folder_, fs::perms::owner_all);
}

SharedFolderFixture::~SharedFolderFixture() {
    // With an error code, remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code error;
    fs::remove_all(root_, error);
}

void SharedFolderFixture::write(const std::string& name, const std::string& bytes) const {
    const fs::path pending = folder_ / (name + ".pending");
    // The temporary stream closes at the end of this statement, so the bytes are flushed before
    // the rename.
    std::ofstream(pending, std::ios::binary) << bytes;
    fs::rename(pending, folder_ / name);
}

void SharedFolderFixture::writeRecord(const WidgetSnapshot& record) const {
    Json json;
    to_json(json, record);
    write(std::string(WidgetSnapshot::fileName), json.dump());
}

void SharedFolderFixture::writePostcards(const PostcardWidgetSnapshot& record) const {
    Json json;
    to_json(json, record);
    write(std::string(PostcardWidgetSnapshot::fileName), json.dump());
}

namespace {

std::string encode(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

}  // namespace

std::vector<std::uint8_t> petPNG(int side) {
    // With side 16 the body spans x 2 to 13 and y 4 to 15, 12 pixels each way, and the eyes sit at
    // x 5 and 10.
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // A round body, two eyes: enough pixels to find and no colour of the palette.
    for (int y = side / 4; y < side; ++y)
        for (int x = side / 8; x < side - side / 8; ++x)
            image.setPixelColor(x, y, QColor(0x7A, 0xC7, 0x4F));
    image.setPixelColor(side / 3, side / 2, QColor(0x10, 0x10, 0x10));
    image.setPixelColor(side - side / 3 - 1, side / 2, QColor(0x10, 0x10, 0x10));
    const std::string bytes = encode(image);
    return {bytes.begin(), bytes.end()};
}

std::string picturePNG(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return encode(image);
}

WidgetSnapshot travelling() {
    WidgetSnapshot record("en", "Mochi", "On the way to Kyoto", "Today: 12.4 km", "2027-01-01", 0.35, "2",
                          "mochi-teen-");
    record.petPNG = petPNG();
    return record;
}

int count(const QImage& image, const QColor& colour, const QRect& area) {
    // A null area means the whole image; one wholly outside it leaves an empty rectangle, so the
    // loops never run.
    const QRect within = area.isNull() ? image.rect() : area.intersected(image.rect());
    int found = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            found += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    return found;
}

QRect bounds(const QImage& image, const QColor& colour, const QRect& area) {
    const QRect within = area.isNull() ? image.rect() : area.intersected(image.rect());
    QRect result;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                result |= QRect(x, y, 1, 1);
    return result;
}

}  // namespace roam::widget::test
