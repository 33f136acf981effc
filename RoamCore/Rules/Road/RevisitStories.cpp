#include "RoamCore/Rules/Road/RevisitStories.hpp"

#include <algorithm>

namespace roam::RevisitStories {

namespace {

bool isTold(const CareState& care, const Story& story) {
    if (!care.toldRevisitStoryIds)
        return false;
    const auto& told = *care.toldRevisitStoryIds;
    return std::find(told.begin(), told.end(), story.id) != told.end();
}

const StoryLibrary::Stories* storiesOf(std::string_view cityId, const StoryLibrary& library) {
    const auto found = library.revisitByCity().find(std::string(cityId));
    return found == library.revisitByCity().end() || found->second.empty() ? nullptr : &found->second;
}

// The first untold story and its position counting from 1; none when every story was told.
std::pair<const Story*, std::int64_t> firstUntold(const StoryLibrary::Stories& stories,
                                                  const CareState& care) {
    for (std::size_t i = 0; i < stories.size(); ++i)
        if (!isTold(care, stories[i]))
            return {&stories[i].get(), static_cast<std::int64_t>(i) + 1};
    return {nullptr, 0};
}

}  // namespace

const Story* next(std::string_view cityId, const CareState& care, const StoryLibrary& library) {
    const StoryLibrary::Stories* stories = storiesOf(cityId, library);
    if (stories == nullptr)
        return nullptr;
    const auto [story, position] = firstUntold(*stories, care);
    const auto clues = care.trailClues.find(std::string(cityId));
    if (story == nullptr || clues == care.trailClues.end() || clues->second / 3 < position)
        return nullptr;
    return story;
}

Progress progress(std::string_view cityId, const CareState& care, const StoryLibrary& library) {
    const StoryLibrary::Stories* stories = storiesOf(cityId, library);
    if (stories == nullptr)
        return {Progress::Kind::unavailable, 0};
    if (next(cityId, care, library) != nullptr)
        return {Progress::Kind::unlocked, 0};
    const auto [story, position] = firstUntold(*stories, care);
    if (story == nullptr)
        return {Progress::Kind::told, 0};
    return {Progress::Kind::collecting, 3 * position};
}

std::set<std::string> unlockedCities(const CareState& care, const StoryLibrary& library) {
    std::set<std::string> cities;
    for (const auto& [cityId, clues] : care.trailClues)
        if (next(cityId, care, library) != nullptr)
            cities.insert(cityId);
    return cities;
}

}  // namespace roam::RevisitStories
