// Prints every ISO 3166 region that ICU knows, with its English and
// Simplified Chinese display names: "CODE<TAB>en<TAB>zh-Hans" per line.
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <iostream>
#include <string>

int main() {
    const icu::Locale english("en");
    const icu::Locale chinese("zh_Hans");
    for (const char* const* code = icu::Locale::getISOCountries(); *code != nullptr; ++code) {
        const icu::Locale region("", *code);
        icu::UnicodeString en;
        icu::UnicodeString zh;
        region.getDisplayCountry(english, en);
        region.getDisplayCountry(chinese, zh);
        std::string enText;
        std::string zhText;
        en.toUTF8String(enText);
        zh.toUTF8String(zhText);
        std::cout << *code << '\t' << enText << '\t' << zhText << '\n';
    }
    return 0;
}
