#pragma once

// The widgets' timeline providers: each request reads the shared folder afresh, decodes the pictures
// once and hands back the entries the window shows one after another. The dates and the daily choice
// are the core's (RoamCore/Display/Widget/WidgetTimeline.hpp); what is here is reading and decoding.
// Nothing is written, nothing is kept between requests, and every failure is a smaller entry.
//
//     const std::vector<JourneyEntry> entries = JourneyProvider::timeline(now, calendar, folder);

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "RoamCore/Display/Letters/PostcardWidgetSnapshot.hpp"
#include "RoamCore/Display/Save/WidgetSnapshot.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::widget {

struct JourneyEntry {
    Instant date;
    std::optional<WidgetSnapshot> snapshot;  // none: the empty state
    QImage pet;                              // null when the record carries no picture that decodes
    // The application's appearance, which the postcard record carries for both widgets; none without
    // one.
    std::optional<bool> dark;
};

struct PostcardEntry {
    Instant date;
    std::optional<PostcardWidgetSnapshot::Candidate> candidate;
    QImage photo;              // the candidate's decoded picture
    QImage pet;                // only when no candidate picture is usable
    std::optional<bool> dark;  // the application's appearance; none without a postcard record
};

// A status record is a few kilobytes with its portrait; anything larger than this was not written by the
// application and is not read.
inline constexpr std::size_t maximumRecordBytes = 8 * 1024 * 1024;
// The application's postcard pictures are a few hundred pixels a side; a larger file is not read.
inline constexpr std::size_t maximumPictureBytes = 16 * 1024 * 1024;

// How a timeline goes on after its last entry.
enum class ReloadPolicy { never, atEnd };

// A picture from bytes, or a null image when they are not one, or one so large that it is no picture
// the application wrote (over 4096 pixels a side or 16 million pixels): the size is read before the
// pixels are.
QImage decodePicture(const std::string& bytes);

// The status record of the folder, with its picture; none when the folder is unusable or the record is
// missing, oversized or does not decode.
std::optional<WidgetSnapshot> readJourneyRecord(const std::optional<std::filesystem::path>& folder);

namespace JourneyProvider {

inline constexpr ReloadPolicy policy = ReloadPolicy::never;
// Dated `now`, with nothing read.
JourneyEntry placeholder(Instant now);
// The entry for `now`, from one read of the folder.
JourneyEntry snapshot(Instant now, const Calendar& calendar,
                      const std::optional<std::filesystem::path>& folder);
// `now` and the coming midnight, both from the one read.
std::vector<JourneyEntry> timeline(Instant now, const Calendar& calendar,
                                   const std::optional<std::filesystem::path>& folder);

}  // namespace JourneyProvider

namespace PostcardProvider {

inline constexpr ReloadPolicy policy = ReloadPolicy::atEnd;
PostcardEntry placeholder(Instant now);
PostcardEntry snapshot(Instant now, const Calendar& calendar,
                       const std::optional<std::filesystem::path>& folder);
// `now` and the starts of the next seven days; every candidate picture read and decoded once.
std::vector<PostcardEntry> timeline(Instant now, const Calendar& calendar,
                                    const std::optional<std::filesystem::path>& folder);
// One entry per date, in order.
std::vector<PostcardEntry> entries(const std::vector<Instant>& dates, const Calendar& calendar,
                                   const std::optional<std::filesystem::path>& folder);

}  // namespace PostcardProvider

}  // namespace roam::widget
