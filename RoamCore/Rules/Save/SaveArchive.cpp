#include "RoamCore/Rules/Save/SaveArchive.hpp"

#include "RoamCore/Support/FileRead.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "RoamCore/Support/InternetDateTime.hpp"

namespace roam::SaveArchive {

namespace {

constexpr std::int64_t secondsPerDay = 86'400;

// printf's "%0*d": the sign counts toward the width.
std::string padded(std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    const std::size_t signWidth = value < 0 ? 1 : 0;
    if (digits.size() + signWidth < width) {
        digits.insert(0, width - digits.size() - signWidth, '0');
    }
    return value < 0 ? "-" + digits : digits;
}

std::string_view memberKey(SaveFile file) {
    return file == SaveFile::journey ? "journey" : "care";
}

// Digits at text[at, at + count), or absent.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string suggestedFilename(Instant date, const Calendar& calendar) {
    const DateParts parts = calendar.parts(date);
    return "roam-save-" + padded(parts.year, 4) + "-" + padded(parts.month, 2) + "-" + padded(parts.day, 2) +
           ".json";
}

std::optional<Instant> parseInternetDateTime(std::string_view text) {
    // yyyy-MM-ddTHH:mm:ss, then the zone
    constexpr std::size_t zoneAt = 19;
    if (text.size() <= zoneAt || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto dayOfMonth = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2);
    const auto minute = digitsAt(text, 14, 2);
    const auto second = digitsAt(text, 17, 2);
    if (!year || !month || !dayOfMonth || !hour || !minute || !second || *hour > 23 || *minute > 59 ||
        *second > 59) {
        return std::nullopt;
    }
    const std::chrono::year_month_day day{std::chrono::year{*year},
                                          std::chrono::month{static_cast<unsigned>(*month)},
                                          std::chrono::day{static_cast<unsigned>(*dayOfMonth)}};
    if (!day.ok()) {
        return std::nullopt;
    }
    std::int64_t offset = 0;
    const std::string_view zone = text.substr(zoneAt);
    if (zone != "Z") {
        if (zone[0] != '+' && zone[0] != '-') {
            return std::nullopt;
        }
        std::optional<int> zoneHours = digitsAt(zone, 1, 2);
        std::optional<int> zoneMinutes;
        if (zone.size() == 6 && zone[3] == ':') {
            zoneMinutes = digitsAt(zone, 4, 2);
        } else if (zone.size() == 5) {
            zoneMinutes = digitsAt(zone, 3, 2);
        }
        if (!zoneHours || !zoneMinutes || *zoneHours > 23 || *zoneMinutes > 59) {
            return std::nullopt;
        }
        offset = (*zoneHours * 3600 + *zoneMinutes * 60) * (zone[0] == '-' ? -1 : 1);
    }
    const std::int64_t days = std::chrono::sys_days{day}.time_since_epoch().count();
    const std::int64_t unixSeconds = days * secondsPerDay + *hour * 3600 + *minute * 60 + *second - offset;
    return Instant::fromUnix(static_cast<double>(unixSeconds));
}

std::string build(std::string_view journeyBytes, std::string_view careBytes, Instant exportedAt,
                  std::string_view appVersion, std::optional<std::string_view> remoteContent) {
    Json archive = Json::object();
    archive["format"] = format;
    archive["exportedAt"] = internetDateTime(exportedAt);
    archive["appVersion"] = std::string(appVersion);
    archive["journey"] = parseJson(journeyBytes);
    archive["care"] = parseJson(careBytes);
    if (remoteContent) {
        Json remote = parseJson(*remoteContent);
        if (!remote.is_object() && !remote.is_array()) {
            throw DecodingError(DecodingError::Kind::dataCorrupted, JsonPath{},
                                "The given data was not valid JSON.");
        }
        archive[std::string(remoteContentKey)] = std::move(remote);
    }
    std::string bytes = dumpJson(archive, JsonDumpOptions{.indent = 2, .sortKeys = true});
    if (bytes.size() > maximumBytes) {
        throw SaveArchiveError::tooLarge();
    }
    return bytes;
}

Parsed parse(std::string_view bytes) {
    if (bytes.size() > maximumBytes) {
        throw SaveArchiveError::tooLarge();
    }
    Json object;
    try {
        object = parseJson(bytes);
    } catch (const DecodingError&) {
        throw SaveArchiveError::invalidArchive();
    }
    if (!object.is_object()) {
        throw SaveArchiveError::invalidArchive();
    }
    const auto formatValue = object.find("format");
    const auto exportedAt = object.find("exportedAt");
    const auto appVersion = object.find("appVersion");
    if (formatValue == object.end() || exportedAt == object.end() || !exportedAt->is_string() ||
        appVersion == object.end() || !appVersion->is_string()) {
        throw SaveArchiveError::invalidArchive();
    }
    std::int64_t foundFormat = 0;
    try {
        foundFormat = decodeJson<std::int64_t>(*formatValue, JsonPath{});
    } catch (const DecodingError&) {
        throw SaveArchiveError::invalidArchive();
    }
    if (foundFormat != format) {
        throw SaveArchiveError::unsupportedFormat(foundFormat);
    }
    const auto moment = parseInternetDateTime(exportedAt->get_ref<const std::string&>());
    if (!moment) {
        throw SaveArchiveError::invalidArchive();
    }
    std::string version = appVersion->get<std::string>();
    if (version.empty()) {
        throw SaveArchiveError::invalidArchive();
    }
    return Parsed{std::move(object), *moment, std::move(version)};
}

std::string member(const Parsed& archive, SaveFile file) {
    const auto found = archive.object.find(memberKey(file));
    if (found == archive.object.end() || !found->is_object()) {
        throw SaveArchiveError::invalidSave(file);
    }
    try {
        return dumpJson(*found);
    } catch (const std::exception&) {
        throw SaveArchiveError::invalidSave(file);
    }
}

std::optional<std::string> remoteContent(const Parsed& archive) {
    const auto found = archive.object.find(remoteContentKey);
    if (found == archive.object.end()) {
        return std::nullopt;
    }
    try {
        return dumpJson(*found);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string readChosenFile(const std::filesystem::path& at) {
    // A chosen file that grew past the limit since it was sized still fails as too large.
    try {
        return readRegularFile(at, maximumBytes, "cannot read chosen file");
    } catch (const std::filesystem::filesystem_error& error) {
        if (error.code() == std::errc::file_too_large) {
            throw SaveArchiveError::tooLarge();
        }
        throw SaveArchiveError::unreadable();
    }
}

}  // namespace roam::SaveArchive
