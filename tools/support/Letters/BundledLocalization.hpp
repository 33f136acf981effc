#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Support/Json.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam::test {

// The application's shipped string tables, read the way its localisation reads them (current
// language, then English, then Chinese, then the key), so letters composed in tests read as users
// read them. The hour is written "09:00": the locale's short time belongs to the application.
class BundledLocalization : public LetterLocalization {
  public:
    explicit BundledLocalization(Language language) : language_(language) {}

    Language language() const override { return language_; }

    std::string callAsFunction(std::string_view key, std::span<const FormatArg> arguments) const override {
        for (const Language candidate : {language_, Language::en, Language::zhHans}) {
            const auto& table = tableFor(candidate);
            const auto found = table.find(std::string(key));
            if (found == table.end() || found->second.empty())
                continue;
            return arguments.empty() ? found->second : formatText(found->second, arguments);
        }
        return std::string(key);
    }

    std::string hour(int hourOfDay) const override {
        return (hourOfDay < 10 ? "0" : "") + std::to_string(hourOfDay) + ":00";
    }

    // Every key of one table.
    static const std::map<std::string, std::string>& tableFor(Language language) {
        static const auto english = load("en");
        static const auto chinese = load("zh-Hans");
        return language == Language::en ? english : chinese;
    }

  private:
    static std::map<std::string, std::string> load(const std::string& code) {
        std::ifstream file(std::string(TALLYROAM_SOURCE_DIR) + "/Resources/l10n/" + code + ".json",
                           std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        std::map<std::string, std::string> table;
        const Json document = parseJson(bytes.str());
        for (auto entry = document.begin(); entry != document.end(); ++entry)
            table.emplace(entry.key(), entry.value().get<std::string>());
        return table;
    }

    Language language_;
};

}  // namespace roam::test
