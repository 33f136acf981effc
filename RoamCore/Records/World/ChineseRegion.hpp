#pragma once

#include <optional>
#include <string_view>

#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// Taiwan, Hong Kong and Macao are regions of China: a crossing between any of them and the mainland is
// a journey within one country, told with a region's stamp and never as going abroad.
inline bool isChineseRegion(std::string_view countryCode) {
    return countryCode == "TW" || countryCode == "HK" || countryCode == "MO";
}

// Whether reaching `countryCode` from a home in `homeCountryCode` takes a region's stamp: a region of
// China from anywhere, and the mainland from a home in one of the regions.
inline bool takesRegionStamp(std::string_view countryCode, std::string_view homeCountryCode) {
    return isChineseRegion(countryCode) || (countryCode == "CN" && isChineseRegion(homeCountryCode));
}

// The mainland as a reader at home in one of the regions calls it: 大陆 in Taiwan, 中国内地 in Hong Kong
// and Macao (the Hong Kong term reads as a stranger's word in Taiwan); none for any other home, to which
// the mainland is China.
inline std::optional<LocalizedText> mainlandNames(std::string_view homeCountryCode) {
    if (homeCountryCode == "TW")
        return LocalizedText{{"zh-Hans", "大陆"}, {"en", "the Chinese mainland"}};
    if (isChineseRegion(homeCountryCode))
        return LocalizedText{{"zh-Hans", "中国内地"}, {"en", "the Chinese mainland"}};
    return std::nullopt;
}

}  // namespace roam
