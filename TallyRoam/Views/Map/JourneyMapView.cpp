// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Views/Map/JourneyMapView.hpp"

#include "TallyRoam/Views/Map/PixelMap.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

namespace roam::app {

// The input starts out empty, so there is no frame to show until setInput or follow supplies a
// state and a catalog.
JourneyMapView::JourneyMapView(ViewTimers* timers, QWidget* parent)
    : PixelMapView({.timers = timers}, parent) {}

// Replaces the whole input: a field the caller leaves out goes back to its default rather than
// keeping its earlier value.
void JourneyMapView::setInput(Input input) {
    input_ = std::move(input);
    setAvailableWidth(input_.availableWidth);
    setBorderColour(input_.borderColour);
    syncFrames();
}

void JourneyMapView::follow(AppModel& model, int availableWidth, bool animate) {
    const auto read = [this, &model, availableWidth, animate] {
        // The border colour is carried over from the current input, since setInput would otherwise
        // reset it.
        setInput({.state = model.state(),
                  .catalog = model.catalog(),
                  .availableWidth = availableWidth,
                  .borderColour = input_.borderColour,
                  .animate = animate,
                  .scope = model.journeyMapScope()});
    };
    // Passing this as the context ends the connections when the view is destroyed, so the lambda
    // never runs on a dead view.
    connect(&model, &AppModel::stateChanged, this, read);
    connect(&model, &AppModel::catalogChanged, this, read);
    connect(&model, &AppModel::journeyMapScopeChanged, this, read);
    // The signals report later changes only; this first read shows the present state.
    read();
}

void JourneyMapView::syncFrames() {
    const AppTheme& theme = environmentOf(this).theme;
    std::vector<QImage> frames;
    if (input_.state && input_.catalog) {
        const QImage marked = PixelMap::image(*input_.state, *input_.catalog, theme, input_.scope, true);
        if (!marked.isNull()) {
            frames.push_back(marked);
            const QImage unmarked =
                PixelMap::image(*input_.state, *input_.catalog, theme, input_.scope, false);
            // Equal cache keys mean both images share the same data, which is how PixelMap::image
            // returns them when there is no position mark. A second frame would then change
            // nothing.
            if (input_.animate && !input_.state->petIsHome() && unmarked.cacheKey() != marked.cacheKey())
                frames.push_back(unmarked);
        }
    }
    setFrames(std::move(frames));
}

bool JourneyMapView::event(QEvent* event) {
    // The frames are drawn in the theme's colours: they follow its change, never a paint.
    if (event->type() == themeChangeEvent())
        syncFrames();
    return PixelMapView::event(event);
}

void JourneyMapView::showEvent(QShowEvent* event) {
    PixelMapView::showEvent(event);
    // Builds the frames again with the theme in force on showing, which may differ from the one at
    // setInput.
    syncFrames();
}

}  // namespace roam::app
