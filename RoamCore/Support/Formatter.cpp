#include "RoamCore/Support/Formatter.hpp"

#include "RoamCore/Support/NumberText.hpp"

namespace roam {

std::string FormatArg::unsignedText(std::uint64_t number) {
    return decimalText(number);
}

std::string formatText(std::string_view format, std::span<const FormatArg> args) {
    // Placeholder filling arrives with the next commit; until then the text stays as written.
    (void)args;
    return std::string(format);
}

std::string formatText(std::string_view format, std::initializer_list<FormatArg> args) {
    return formatText(format, std::span<const FormatArg>(args.begin(), args.size()));
}

}  // namespace roam
