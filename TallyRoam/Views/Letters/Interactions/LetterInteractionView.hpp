#pragma once

// A letter's interactive enclosure on its page: the wet stamp, the torn map, the snapshot choice or
// the fogged porthole, by the interaction's kind. Every scene ends by asking the model to complete
// the interaction; the page then draws the scene again, finished, from the updated letter. A refusal
// (locked saves, the first run) leaves the scene unfinished to be tried again.
//
//     LetterInteractionProgress progress;   // the page's, kept while the letter stays selected
//     auto* view = new LetterInteractionView({.letter = letter, .interaction = *letter.interaction,
//                                             .journey = journey, .catalog = catalog,
//                                             .complete = complete}, progress);

#include <cstdint>
#include <optional>
#include <set>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/LetterInteraction.hpp"
#include "TallyRoam/Views/Letters/Interactions/InteractionInput.hpp"
#include "TallyRoam/Views/Letters/Interactions/Porthole.hpp"

#include <QWidget>

namespace roam::app {

// What the user did to a scene that is not saved: the cells wiped or rubbed so far. It belongs to
// one letter; the page starts a fresh one for every other letter it shows.
struct LetterInteractionProgress {
    std::optional<std::int64_t> letterId;
    std::optional<std::set<std::int64_t>> fog = {};  // porthole: the cells still fogged
    std::optional<std::set<std::int64_t>> wet = {};  // stamp: the cells still wet

    // Forgets everything unless it already belongs to `letter`.
    void follow(std::int64_t letter);
};

// The scene a letter's interaction shows; none for a stamp whose city's continent has no region.
enum class InteractionSceneKind { none, wetStamp, tornMap, snapshotChoice, porthole };

struct InteractionSceneChoice {
    InteractionSceneKind kind = InteractionSceneKind::none;
    City city;                                                       // the catalog's, else its placeholder
    bool done = false;                                               // only a stored `true` counts
    LetterInteraction::Scene scene = LetterInteraction::Scene::sea;  // porthole: sea unless one is given
    std::string icon = {};                                           // stamp: the region's icon
    std::string regionName = {};                                     // stamp: in the current language
};
InteractionSceneChoice chooseInteractionScene(const LetterInteraction& interaction,
                                              const CityCatalog& catalog, const L10n& l10n);

class LetterInteractionView final : public QWidget {
    Q_OBJECT

  public:
    using Input = LetterInteractionInput;

    // `progress` (outliving the view) is followed to the letter.
    LetterInteractionView(Input input, LetterInteractionProgress& progress, QWidget* parent = nullptr);

    // The scene shown, null when there is none.
    QWidget* scene() const { return scene_; }
    InteractionSceneKind sceneKind() const { return kind_; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();

    Input input_;
    LetterInteractionProgress& progress_;
    QWidget* scene_ = nullptr;
    InteractionSceneKind kind_ = InteractionSceneKind::none;
    std::optional<Language> builtFor_;
};

}  // namespace roam::app
