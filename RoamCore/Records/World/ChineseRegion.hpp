#pragma once

#include <string_view>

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

}  // namespace roam
