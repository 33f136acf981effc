/*
 * Turns the command line into a set of checked options or one message for the user. A loop reads
 * name and value pairs and checks each value alone; the rules that tie options together come after
 * it, so the options may stand in any order. The first fault found ends the parsing, and an option
 * given twice keeps its last value.
 */
#include "PikkapakWidget/WidgetOptions.hpp"

#include <QDateTime>
#include <QString>

#include "RoamCore/Display/Letters/PostcardWidgetSnapshot.hpp"

namespace roam::widget {

const char* const usage =
    "usage: tallyroam-widget --kind journey [--size small]\n"
    "       tallyroam-widget --kind postcard [--size small|medium]\n"
    "       tallyroam-widget --png FILE --kind journey [--size small] [--at ISO-TIME] [--appearance "
    "light|dark]\n"
    "       tallyroam-widget --png FILE --kind postcard [--size small|medium] [--at ISO-TIME] "
    "[--appearance light|dark]\n"
    "The journey widget comes in the small size only; the postcard widget in the small and the medium.\n";

std::string kindName(WidgetKind kind) {
    return kind == WidgetKind::postcard ? std::string(PostcardWidgetSnapshot::kind) : "journey";
}

std::string sizeName(WidgetSize size) {
    return size == WidgetSize::medium ? "medium" : "small";
}

std::variant<WidgetOptions, std::string> WidgetOptions::parse(const std::vector<std::string>& arguments) {
    WidgetOptions options;
    bool kindGiven = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name != "--kind" && name != "--size" && name != "--png" && name != "--at" &&
            name != "--appearance")
            return "Unknown argument: " + name;
        if (i + 1 >= arguments.size())
            return name + " needs a value";
        // Whatever follows a name is its value, even another option's name: in "--kind --size
        // small", "--size" is refused as a kind.
        const std::string& value = arguments[++i];
        if (name == "--kind") {
            if (value != "journey" && value != "postcard")
                return "--kind is journey or postcard, not " + value;
            options.kind = value == "journey" ? WidgetKind::journey : WidgetKind::postcard;
            kindGiven = true;
        } else if (name == "--size") {
            if (value != "small" && value != "medium")
                return "--size is small or medium, not " + value;
            options.size = value == "small" ? WidgetSize::small : WidgetSize::medium;
        } else if (name == "--png") {
            if (value.empty())
                return "--png needs a file";
            options.png = value;
        } else if (name == "--at") {
            // A time with neither Z nor an offset is read as local time.
            const QDateTime at = QDateTime::fromString(QString::fromStdString(value), Qt::ISODateWithMs);
            if (!at.isValid())
                return "--at is an ISO 8601 time such as 2027-01-01T23:59:30Z, not " + value;
            // Dividing by a double keeps the milliseconds: 1500 becomes 1.5 seconds.
            options.at = Instant::fromUnix(static_cast<double>(at.toMSecsSinceEpoch()) / 1000.0);
        } else {
            if (value != "light" && value != "dark")
                return "--appearance is light or dark, not " + value;
            options.dark = value == "dark";
        }
    }
    // The kind defaults to journey, so only this flag tells an omitted --kind from a given one.
    if (!kindGiven)
        return "--kind journey or --kind postcard is needed";
    if (options.kind == WidgetKind::journey && options.size == WidgetSize::medium)
        return "The journey widget comes in the small size only: --kind journey [--size small]";
    // Both tests ask whether a value is present, not what it is, so "--appearance light", which
    // stores false, is refused without --png too.
    if (!options.png && (options.at || options.dark))
        return "--at and --appearance go with --png";
    return options;
}

}  // namespace roam::widget
