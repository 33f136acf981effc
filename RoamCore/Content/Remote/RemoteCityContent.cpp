#include "RoamCore/Content/Remote/RemoteCityContent.hpp"

#include "RoamCore/Records/Care/LegacySouvenirArt.hpp"

namespace roam {

std::set<std::string> RemoteCityContent::ids() const {
    std::set<std::string> out;
    for (const auto& [id, story] : stories)
        out.insert(id);
    for (const auto& [id, item] : items)
        out.insert(id);
    return out;
}

CityCatalog RemoteCityContent::merging(const CityCatalog& catalog, const SouvenirPictures& pictures) const {
    const ItemLibrary& own = catalog.items();
    std::vector<Item> added;
    for (const auto& [id, item] : items)
        if (own.find(id) == nullptr)
            added.push_back(item);
    if (!added.empty())
        added = LegacySouvenirArt::filling(std::move(added), {own.all(), pictures.icons, pictures.palette});
    // In id order: the map holds them so, and the catalog keeps its own stories in front.
    std::vector<Story> told;
    for (const auto& [id, story] : stories)
        told.push_back(story);
    return catalog.addingRemoteContent(told, added);
}

}  // namespace roam
