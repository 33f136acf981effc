/*
 * Turns the command line and the data folder into the options of the measurement mode, and formats
 * the line reported per scenario. Parsing gives nothing when the mode is not asked for and throws
 * when its options cannot be used, so a caller can tell the two apart. The two helpers read and
 * write numbers with the charconv functions, which ignore the locale.
 */
#include "TallyRoam/Services/Dashboard/DashboardMeasurementOptions.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace roam::app {

namespace {

using Kind = DashboardMeasurementError::Kind;

// An optional sign and digits only, within 64 bits.
std::optional<std::int64_t> decimal(std::string_view text) {
    // `from_chars` accepts a minus but no plus, so one plus is taken off first: "+30" gives 30.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Catches empty text, a lone "+" and a second plus.
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing the end refuses trailing text: "30d" yields 30 but stops at the "d". A number
    // beyond 64 bits comes back as an error.
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string fixed3(double value) {
    // Fixed notation writes out every digit before the point, so an extremely large value can need
    // more than 64 characters; the conversion then reports an error and the text becomes "0.000".
    std::array<char, 64> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 3);
    return error == std::errc{} ? std::string(buffer.data(), end) : std::string("0.000");
}

}  // namespace

std::optional<DashboardMeasurementOptions> DashboardMeasurementOptions::parse(
    std::span<const std::string> arguments, const std::optional<std::string>& dataDirectory) {
    const auto has = [&](std::string_view flag) {
        return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
    };
    if (!has("--measure-dashboard"))
        return std::nullopt;
    // Reached only with the measurement flag present, so "--snapshot" on its own gives no error
    // here.
    if (has("--snapshot"))
        throw DashboardMeasurementError(Kind::invalidArguments,
                                        "Use --measure-dashboard separately from --snapshot.");
    if (!dataDirectory || dataDirectory->empty())
        throw DashboardMeasurementError(
            Kind::invalidArguments,
            "--measure-dashboard requires TALLY_ROAM_DATA_DIR (no saves are read or written).");
    DashboardMeasurementOptions options{.directory = std::filesystem::path(*dataDirectory)};
    const auto flag = std::find(arguments.begin(), arguments.end(), "--synthetic-days");
    if (flag == arguments.end())
        return options;
    // The first "--synthetic-days" counts, and its value is the argument right after it. The end
    // check comes before the dereference because the flag may be the last argument.
    const std::optional<std::int64_t> days =
        flag + 1 != arguments.end() ? decimal(*(flag + 1)) : std::nullopt;
    if (!days || *days <= 0)
        throw DashboardMeasurementError(Kind::invalidArguments,
                                        "--synthetic-days requires a positive integer.");
    options.syntheticDays = days;
    return options;
}

std::string dashboardMeasurementLine(std::string_view name,
                                     const DashboardMeasurementCounters::Sample& sample,
                                     std::string_view extra) {
    std::string line = "MEASURE ";
    line += name;
    line += " count=" + std::to_string(sample.count);
    line += " avg_ms=" + fixed3(sample.averageMilliseconds());
    line += " max_ms=" + fixed3(sample.maxMilliseconds);
    line += " total_ms=" + fixed3(sample.totalMilliseconds);
    // Appended with no separator, so the extra text has to bring its own leading space, as in "
    // days=30".
    line += extra;
    return line;
}

}  // namespace roam::app
