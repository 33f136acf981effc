/*
 * Turns the shared folder's files into dated entries for the two widgets. A request opens the
 * folder once, reads and decodes the JSON records and pictures through that one handle, and then
 * copies the results into an entry for each date. Missing or unreadable input becomes an empty
 * optional or a null image instead of an error, so later steps only test for those. Size limits
 * are applied before a file is loaded or a picture's pixels are decoded.
 */
#include "PikkapakWidget/Timelines.hpp"

#include <map>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "PikkapakWidget/SharedFolder.hpp"
#include "RoamCore/Display/Widget/WidgetTimeline.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam::widget {

namespace fs = std::filesystem;

namespace {

constexpr int maximumSide = 4096;
// 4096 by 4096 is exactly 16,777,216 pixels, so the largest square the side limit admits also
// meets this one.
constexpr qint64 maximumPixels = 16 * 1024 * 1024;

PostcardEntry dated(Instant date, QImage pet = {}) {
    PostcardEntry entry;
    entry.date = date;
    entry.pet = std::move(pet);
    return entry;
}

// No folder given and a folder that SharedFolder refuses look the same to the callers.
std::optional<SharedFolder> usableFolder(const std::optional<fs::path>& folder) {
    return folder ? SharedFolder::open(*folder) : std::nullopt;
}

std::optional<WidgetSnapshot> recordIn(const SharedFolder& folder) {
    const std::optional<std::string> bytes = folder.read(WidgetSnapshot::fileName, maximumRecordBytes);
    if (!bytes)
        return std::nullopt;
    // Text that does not decode is treated like a missing file, so a bad record leads to the empty
    // state and not to an exception in the window.
    try {
        return decodeJsonText<WidgetSnapshot>(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<PostcardWidgetSnapshot> postcardsIn(const SharedFolder& folder) {
    const std::optional<std::string> bytes =
        folder.read(PostcardWidgetSnapshot::fileName, PostcardWidgetSnapshot::maximumFileBytes);
    if (!bytes)
        return std::nullopt;
    try {
        return decodeJsonText<PostcardWidgetSnapshot>(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QImage petPicture(const std::optional<WidgetSnapshot>& record) {
    if (!record || !record->petPNG)
        return {};
    return decodePicture(std::string(record->petPNG->begin(), record->petPNG->end()));
}

}  // namespace

QImage decodePicture(const std::string& bytes) {
    // Wraps the caller's bytes without copying them. They must outlive the buffer and the reader,
    // which they do because both end with this call.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    // Taken from the picture's header. A format that cannot tell its size this way yields an
    // invalid size and is refused below.
    const QSize size = reader.size();
    // One side is widened to 64 bits before the multiplication, so the product cannot overflow an
    // int.
    if (!size.isValid() || size.isEmpty() || size.width() > maximumSide || size.height() > maximumSide ||
        static_cast<qint64>(size.width()) * size.height() > maximumPixels)
        return {};
    QImage image = reader.read();
    // A picture is drawn in its own colours, whatever format it decoded to.
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::optional<WidgetSnapshot> readJourneyRecord(const std::optional<fs::path>& folder) {
    const std::optional<SharedFolder> shared = usableFolder(folder);
    return shared ? recordIn(*shared) : std::nullopt;
}

JourneyEntry JourneyProvider::placeholder(Instant now) {
    return JourneyEntry{.date = now, .snapshot = {}, .pet = {}, .dark = {}};
}

JourneyEntry JourneyProvider::snapshot(Instant now, const Calendar&, const std::optional<fs::path>& folder) {
    JourneyEntry entry{.date = now, .snapshot = {}, .pet = {}, .dark = {}};
    // Both records are read through the same open folder. `dark` stays unset when there is no
    // postcard record, even if the status record was read.
    if (const std::optional<SharedFolder> shared = usableFolder(folder)) {
        entry.snapshot = recordIn(*shared);
        if (const std::optional<PostcardWidgetSnapshot> postcards = postcardsIn(*shared))
            entry.dark = postcards->dark;
    }
    entry.pet = petPicture(entry.snapshot);
    return entry;
}

std::vector<JourneyEntry> JourneyProvider::timeline(Instant now, const Calendar& calendar,
                                                    const std::optional<fs::path>& folder) {
    // The folder is read once here; the loop then only changes the date. QImage shares its pixels
    // between copies, so further entries cost little.
    const JourneyEntry first = snapshot(now, calendar, folder);
    std::vector<JourneyEntry> result;
    for (const Instant date : JourneyTimeline::dates(now, calendar)) {
        JourneyEntry entry = first;  // the midnight entry shares the one read and the decoded picture
        entry.date = date;
        result.push_back(std::move(entry));
    }
    return result;
}

PostcardEntry PostcardProvider::placeholder(Instant now) {
    return dated(now);
}

PostcardEntry PostcardProvider::snapshot(Instant now, const Calendar& calendar,
                                         const std::optional<fs::path>& folder) {
    // `front` needs a non-empty list, which rests on `entries` giving back one entry for the one
    // date.
    return entries({now}, calendar, folder).front();
}

std::vector<PostcardEntry> PostcardProvider::timeline(Instant now, const Calendar& calendar,
                                                      const std::optional<fs::path>& folder) {
    return entries(PostcardTimeline::dates(now, calendar), calendar, folder);
}

// Has three outcomes: bare dated entries without a usable folder, entries with only the pet when
// there is no postcard record, and otherwise the daily choice among the candidates whose pictures
// decode. The first two fill one entry per date themselves; the last takes its dates from the
// choices.
std::vector<PostcardEntry> PostcardProvider::entries(const std::vector<Instant>& dates,
                                                     const Calendar& calendar,
                                                     const std::optional<fs::path>& folder) {
    std::vector<PostcardEntry> result;
    const std::optional<SharedFolder> shared = usableFolder(folder);
    if (!shared) {
        for (const Instant date : dates)
            result.push_back(dated(date));
        return result;
    }
    const std::optional<PostcardWidgetSnapshot> record = postcardsIn(*shared);
    if (!record) {
        const QImage pet = petPicture(recordIn(*shared));
        for (const Instant date : dates)
            result.push_back(dated(date, pet));
        return result;
    }
    // Every picture is read and decoded once, in the filtering, and shared by all the entries.
    std::map<std::int64_t, QImage> pictures;
    // The test given to `usable` also fills `pictures` as it goes, so this must run before the
    // choices are made. A candidate whose file is missing, too large or not a picture is turned
    // down here and stores nothing.
    const PostcardWidgetSnapshot usable =
        PostcardTimeline::usable(*record, [&](const PostcardWidgetSnapshot::Candidate& candidate) {
            const std::optional<std::string> bytes = shared->read(candidate.imageName, maximumPictureBytes);
            QImage picture = bytes ? decodePicture(*bytes) : QImage();
            if (picture.isNull())
                return false;
            // If two accepted candidates share a letter ID, the later picture replaces the earlier
            // one.
            pictures.insert_or_assign(candidate.letterID, std::move(picture));
            return true;
        });
    // The status record is read only when no candidate is left; otherwise the pet stays null in
    // every entry.
    const QImage pet = usable.candidates.empty() ? petPicture(recordIn(*shared)) : QImage();
    for (const PostcardTimeline::Choice& choice : PostcardTimeline::choices(usable, dates, calendar)) {
        PostcardEntry entry = dated(choice.date, pet);
        entry.candidate = choice.candidate;
        entry.dark = record->dark;
        // `at` throws for an unknown ID. It relies on choices coming only from `usable`, whose
        // candidates each stored a picture when they were accepted.
        if (choice.candidate)
            entry.photo = pictures.at(choice.candidate->letterID);
        result.push_back(std::move(entry));
    }
    return result;
}

}  // namespace roam::widget
