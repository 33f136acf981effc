#pragma once

// The friends collection's pen-pal section, over the pen-pal widgets of the correspondence.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Correspondence/PenPalState.hpp"
#include "RoamCore/Support/Uuid.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Correspondence/PenPalView.hpp"

#include <QWidget>

namespace roam::app {

struct ViewEnvironment;

// A heading's name in the pixel font at 24 points, wrapping, for a `CollectionHeading`: held in a column
// of its own, so the heading's row asks it its height for the width it gets.
QWidget* collectionHeadingName(const std::string& name);

// The pen-pal section of the friends collection: its title, then one paper per correspondence, the
// last started first, with the partner's pet, the postmarks of its cards, the card history, and while
// it runs the reply and the link that ends it at once. Made for the model as it is; its owner makes it
// again on every change and keeps which history rows are open in `expanded`, so a row stays open
// across the change its own opening causes; `toggled` asks it to make the section again.
class PenPalCollectionView final : public QWidget {
    Q_OBJECT

  public:
    PenPalCollectionView(AppModel* model, const PenPalState& pals, PetCatalog pets,
                         const ViewEnvironment& environment, std::set<Uuid>& expanded,
                         std::function<void()> toggled, QWidget* parent = nullptr);

    const std::vector<PenPalRelationshipDisplay>& relationships() const { return relationships_; }

  private:
    std::vector<PenPalRelationshipDisplay> relationships_;
};

}  // namespace roam::app
