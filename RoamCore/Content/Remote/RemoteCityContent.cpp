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
    if (added.empty())
        return catalog;
    added = LegacySouvenirArt::filling(std::move(added), {own.all(), pictures.icons, pictures.palette});
    std::vector<Item> all = own.all();
    std::set<std::string> remote = own.remoteIDs();
    for (Item& item : added) {
        remote.insert(item.id);
        all.push_back(std::move(item));
    }
    return catalog.withItems(ItemLibrary::build(std::move(all), own.boxes(), std::move(remote)));
}

}  // namespace roam
