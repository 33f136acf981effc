/*
 * Looks up the program's own words in a fixed table of keys with an English and a Chinese text
 * each, searched from the top and returned as copies.
 */
#include "PikkapakWidget/WidgetTexts.hpp"

#include <array>

#include <QLocale>

namespace roam::widget::WidgetTexts {

namespace {

struct Row {
    std::string_view key;
    std::string_view en;
    std::string_view zh;
};

constexpr std::array table{
    Row{"widget.name", "Pet's Journey", "宠物旅程"},
    Row{"widget.description", "Where your pet is, how far its trip has come and whether a letter is waiting.",
        "看看宠物走到了哪里、这一程走了多远，还有没有信在等你。"},
    Row{"widget.postcard.name", "Postcard of the Day", "今日明信片"},
    Row{"widget.postcard.description", "A postcard from the road each day, or the one you pinned.",
        "每天一张旅途上的明信片，或者你钉住的那一张。"},
    Row{"widget.empty", "Open TallyRoam to meet your pet.", "打开 TallyRoam，来见见你的宠物。"},
    Row{"widget.postcard.none", "No postcard yet: letters that bring a picture show here.",
        "还没有明信片：带图片的来信会出现在这里。"},
};

}  // namespace

std::string systemLanguage() {
    // Only the start of the locale's name counts, so "zh_TW" gives "zh-Hans" as "zh_CN" does.
    return QLocale::system().name().startsWith(QLatin1String("zh")) ? "zh-Hans" : "en";
}

std::string text(std::string_view key, std::string_view language) {
    // The language must match "zh-Hans" exactly; a plain "zh" gets the English text.
    for (const Row& row : table)
        if (row.key == key)
            return std::string(language == "zh-Hans" ? row.zh : row.en);
    return std::string(key);
}

std::vector<std::string> keys() {
    std::vector<std::string> result;
    for (const Row& row : table)
        result.emplace_back(row.key);
    return result;
}

}  // namespace roam::widget::WidgetTexts
