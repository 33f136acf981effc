/*
 * Loads the texts of the memory letters and hands them out only when the whole set keeps the
 * content rules. `load` chooses the file, decodes it through the `fromJson` functions and then
 * runs `followsTheRules`, whose checks all come down to `validText`, one text in one language at a
 * time. Decoding settles only that the fields are present and of the right type; languages, slots
 * and variant counts are judged afterwards. Content taken straight from `fromJson` has therefore
 * not been through these rules.
 */
#include "RoamCore/Records/Memory/MemoryLetterContent.hpp"

#include <array>
#include <set>
#include <string>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

constexpr std::array<const char*, 2> languages{"zh-Hans", "en"};
constexpr std::size_t minimumVariants = 3;

using Slots = std::set<std::string>;

// Passes a text that is present and not blank in the language, has well-formed slots, names none
// outside `allowed` and names each of `required`. With both sets holding just "city", "Hello
// {city}" passes, while "Hello" and "{city} {days}" fail.
bool validText(const LocalizedText& texts, const char* language, const Slots& allowed,
               const Slots& required) {
    const auto found = texts.find(language);
    if (found == texts.end() || text::trimmed(found->second).empty())
        return false;
    const std::string& value = found->second;
    const StorySlots::Inspection inspection = StorySlots::inspect(value);
    if (inspection.hasMalformed)
        return false;
    for (const std::string& name : inspection.names)
        if (!allowed.contains(name))
            return false;
    for (const std::string& name : required)
        if (!inspection.names.contains(name))
            return false;
    // A "<" anywhere in the text refuses it, not only one inside a slot.
    return value.find('<') == std::string::npos;
}

bool validVariants(const std::vector<LocalizedText>& variants, const Slots& allowed, const Slots& required) {
    if (variants.size() < minimumVariants)
        return false;
    // Variants are told apart per language by their exact text. Three variants of which two share
    // their English text give two distinct ones and fail, even when the Chinese texts all differ;
    // a fourth with new English text would make up for it.
    for (const char* language : languages) {
        std::set<std::string> distinct;
        for (const LocalizedText& variant : variants)
            if (const auto found = variant.find(language); found != variant.end())
                distinct.insert(found->second);
        if (distinct.size() < minimumVariants)
            return false;
    }
    // The count above skips a variant that lacks a language, so each variant is checked here in
    // both; one gap refuses the whole list.
    for (const LocalizedText& variant : variants)
        for (const char* language : languages)
            if (!validText(variant, language, allowed, required))
                return false;
    return true;
}

// The one slot is both allowed and required, so the text must use it and can use no other.
bool validRecollection(const LocalizedText& texts, const std::string& slot) {
    const Slots slots{slot};
    for (const char* language : languages)
        if (!validText(texts, language, slots, slots))
            return false;
    return true;
}

bool followsTheRules(const MemoryLetterContent& content) {
    // The empty third argument below means that these slots may be used but none has to be.
    // Anniversary texts may also use "years" and "age", while a last-year note has to name its
    // city.
    const Slots counts{"cities", "stamps", "friends", "days"};
    Slots anniversary = counts;
    anniversary.insert({"years", "age"});
    return content.version >= 1 && validVariants(content.hundredDays, counts, {}) &&
           validVariants(content.anniversary, anniversary, {}) &&
           validVariants(content.lastYearToday, {"city"}, {"city"}) &&
           validRecollection(content.recollections.firstLetter, "city") &&
           validRecollection(content.recollections.favoriteCity, "city") &&
           validRecollection(content.recollections.repairedRoute, "route");
}

// Comparing with `std::errc` goes by the portable meaning of the code, so the platform's own
// number for a missing file matches too.
bool isMissingFile(const std::filesystem::filesystem_error& error) {
    return error.code() == std::errc::no_such_file_or_directory;
}

std::string readWithFallback(const std::filesystem::path& directory,
                             const std::optional<std::filesystem::path>& fallbackDirectory) {
    try {
        return readContentFile(directory / MemoryLetterContent::file);
    } catch (const std::filesystem::filesystem_error& error) {
        // Only a missing file leads to the fallback; one that exists but cannot be read keeps its
        // error, which the bare `throw` passes on unchanged. The paths are compared as normalized
        // text, so "a/./b" equals "a/b", but symbolic links are not resolved.
        if (!isMissingFile(error) || !fallbackDirectory ||
            fallbackDirectory->lexically_normal() == directory.lexically_normal())
            throw;
    }
    return readContentFile(*fallbackDirectory / MemoryLetterContent::file);
}

}  // namespace

MemoryLetterContent MemoryLetterContent::load(const std::filesystem::path& directory,
                                              const std::optional<std::filesystem::path>& fallbackDirectory) {
    const std::string bytes = readWithFallback(directory, fallbackDirectory);
    MemoryLetterContent content = decodeJsonText<MemoryLetterContent>(bytes);
    // The choice of file is final by now: one that decodes but breaks a rule throws here, and the
    // fallback's copy is not tried in its place.
    if (!followsTheRules(content))
        throw ContentValidationError(
            std::string(file), "memoryLetters",
            "Memory mail needs a positive version, at least three distinct bilingual "
            "variants per occasion and last-year note, and complete recollections "
            "using their declared slots");
    return content;
}

MemoryLetterContent::Recollections MemoryLetterContent::Recollections::fromJson(const Json& json,
                                                                                const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return Recollections{r.required<LocalizedText>("firstLetter"), r.required<LocalizedText>("favoriteCity"),
                         r.required<LocalizedText>("repairedRoute")};
}

MemoryLetterContent MemoryLetterContent::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    MemoryLetterContent content;
    content.version = r.required<std::int64_t>("version");
    content.hundredDays = r.required<std::vector<LocalizedText>>("hundredDays");
    content.anniversary = r.required<std::vector<LocalizedText>>("anniversary");
    content.recollections = r.required<Recollections>("recollections");
    content.lastYearToday = r.required<std::vector<LocalizedText>>("lastYearToday");
    return content;
}

}  // namespace roam
