/*
 * Picks the one scene that fits a letter's interaction and hosts it as a child filling the whole
 * widget. The choice is made as plain data first, then rebuild turns it into a widget and hands it
 * the completion call. What the user has wiped lives in a progress object outside the view, which
 * the stamp and porthole scenes hold by reference, so a rebuild for a new language does not undo
 * it. With no layout inside, size questions and resizes are passed on to the scene by hand.
 */
#include "TallyRoam/Views/Letters/Interactions/LetterInteractionView.hpp"

#include "TallyRoam/Views/Letters/Interactions/SnapshotChoice.hpp"
#include "TallyRoam/Views/Letters/Interactions/TornMap.hpp"
#include "TallyRoam/Views/Letters/Interactions/WetStamp.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>

namespace roam::app {

// Assigns over the whole object in place, so a field added later is reset too and references to
// fog and wet stay valid. A progress without a letter yet differs from any id and is claimed here.
void LetterInteractionProgress::follow(std::int64_t letter) {
    if (letterId == letter)
        return;
    *this = LetterInteractionProgress{.letterId = letter};
}

InteractionSceneChoice chooseInteractionScene(const LetterInteraction& interaction,
                                              const CityCatalog& catalog, const L10n& l10n) {
    using Kind = LetterInteraction::Kind;
    InteractionSceneChoice choice{.city = catalog.city(interaction.cityId),
                                  .done = interaction.isCompleted()};
    switch (interaction.kind) {
        case Kind::stamp:
            // Without a region the kind stays none, and the view then hides itself.
            if (const RegularStampContent::Region* region = catalog.regularStamps().region(choice.city)) {
                choice.kind = InteractionSceneKind::wetStamp;
                choice.icon = region->icon;
                choice.regionName = LetterComposer::localized(region->name, l10n).value_or(std::string());
            }
            break;
        case Kind::tornMap:
            choice.kind = InteractionSceneKind::tornMap;
            break;
        case Kind::snapshots:
            choice.kind = InteractionSceneKind::snapshotChoice;
            break;
        case Kind::porthole:
            choice.kind = InteractionSceneKind::porthole;
            choice.scene = interaction.scene.value_or(LetterInteraction::Scene::sea);
            break;
    }
    return choice;
}

LetterInteractionView::LetterInteractionView(Input input, LetterInteractionProgress& progress,
                                             QWidget* parent)
    : QWidget(parent), input_(std::move(input)), progress_(progress) {
    // Must come before rebuild: the scenes read fog and wet as they are built and would otherwise
    // show the cells wiped on another letter.
    progress_.follow(input_.letter.id);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rebuild();
}

void LetterInteractionView::rebuild() {
    // Unparenting takes the old scene out of this view at once, while deleteLater keeps the object
    // alive until control is back in the event loop, in case one of its own events is still being
    // handled.
    if (scene_ != nullptr) {
        scene_->hide();
        scene_->setParent(nullptr);
        scene_->deleteLater();
        scene_ = nullptr;
    }
    const L10n l10n = environmentOf(this).l10n();
    // Remembered so that changeEvent and showEvent can tell a real change of language from a
    // repeated notice, and leave the scene alone when nothing changed.
    builtFor_ = environmentOf(this).language;
    const InteractionSceneChoice choice = chooseInteractionScene(input_.interaction, input_.catalog, l10n);
    kind_ = choice.kind;
    switch (choice.kind) {
        case InteractionSceneKind::none:
            break;
        case InteractionSceneKind::wetStamp:
            scene_ = new WetStampView({.done = choice.done,
                                       .icon = choice.icon,
                                       .regionName = choice.regionName,
                                       .pets = input_.catalog.pets(),
                                       .complete = input_.complete},
                                      progress_.wet, this);
            break;
        case InteractionSceneKind::tornMap:
            scene_ = new TornMapView({.letter = input_.letter,
                                      .interaction = input_.interaction,
                                      .journey = input_.journey,
                                      .catalog = input_.catalog,
                                      .complete = input_.complete},
                                     this);
            break;
        case InteractionSceneKind::snapshotChoice:
            scene_ = new SnapshotChoiceView(
                {.interaction = input_.interaction, .city = choice.city, .complete = input_.complete}, this);
            break;
        case InteractionSceneKind::porthole:
            scene_ =
                new PortholeView({.done = choice.done, .scene = choice.scene, .complete = input_.complete},
                                 progress_.fog, this);
            break;
    }
    if (scene_ != nullptr) {
        // A new scene gets the current rectangle here; later sizes reach it through resizeEvent.
        scene_->setGeometry(rect());
        scene_->show();
    } else {
        // Takes no place on the page, not even the gap above it.
        hide();
    }
    // The new scene may want another height, so the surrounding layout has to ask again.
    updateGeometry();
}

bool LetterInteractionView::hasHeightForWidth() const {
    return true;
}

// The height depends on the scene, as the snapshots stack when the width is too small; without a
// scene it is 0.
int LetterInteractionView::heightForWidth(int width) const {
    return scene_ != nullptr ? scene_->heightForWidth(width) : 0;
}

QSize LetterInteractionView::sizeHint() const {
    return scene_ != nullptr ? scene_->sizeHint() : QSize(0, 0);
}

void LetterInteractionView::resizeEvent(QResizeEvent*) {
    if (scene_ != nullptr)
        scene_->setGeometry(rect());
}

void LetterInteractionView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The region's name is the one text chosen here; the scenes follow the language themselves.
    if (event->type() == QEvent::LanguageChange && builtFor_ != environmentOf(this).language)
        rebuild();
}

// Catches a language that changed without changeEvent having rebuilt the scene, before the view is
// seen with the old region name.
void LetterInteractionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (builtFor_ != environmentOf(this).language)
        rebuild();
}

}  // namespace roam::app
