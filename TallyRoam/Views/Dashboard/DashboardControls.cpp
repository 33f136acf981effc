/*
 * Makes the small shared pieces of the dashboard: text labels, filter chips and the titled card.
 * The functions return new widgets without a parent, which the caller must add to a layout. A
 * DashboardCard sets up a frame with a header row above a content column; callers fill the column
 * and then place the frame.
 */
#include "TallyRoam/Views/Dashboard/DashboardControls.hpp"

#include <utility>

#include "TallyRoam/Views/Pixel/CardFrame.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"

#include <QBoxLayout>

namespace roam::app {

PixelLabel* dashboardLabel(const std::string& text, ThemeToken color, bool wraps, int points) {
    // Usage data names tools and models as the outside tool wrote them: shown as it is, never as markup.
    auto* label = new PixelLabel(PixelLabel::text(text), {.token = color, .points = points, .wraps = wraps});
    // A single line keeps its height. A wrapping label is left with its default policy, since its
    // height depends on its width.
    if (!wraps)
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

namespace {

// What both chips share: one body evaluation and the action on a click.
PixelChip* chip(const DashboardEnvironment& env, const std::string& text, PixelChip::Look look,
                std::function<void()> action) {
    env.recordBody();
    auto* made = new PixelChip(PixelLabel::text(text), look);
    // The chip is also the connection's context, so the action goes away with it. Calling an empty
    // std::function would throw, hence the check.
    QObject::connect(made, &QAbstractButton::clicked, made, [action = std::move(action)] {
        if (action)
            action();
    });
    return made;
}

}  // namespace

PixelChip* dashboardChip(const DashboardEnvironment& env, const std::string& title, bool isOn,
                         std::function<void()> action) {
    PixelChip* made = chip(env, title, PixelChip::Look::filled, std::move(action));
    made->setOn(isOn);
    return made;
}

PixelChip* clearChip(const DashboardEnvironment& env, const std::string& title,
                     std::function<void()> action) {
    PixelChip* made =
        chip(env, (*env.l10n)("filter.chip", title), PixelChip::Look::outlined, std::move(action));
    // The visible text names the filter, while the accessible name says what a click does.
    made->setAccessibleName(QString::fromStdString((*env.l10n)("filter.clear", title)));
    return made;
}

// Header and content become sublayouts of the frame's column, so they live as long as the frame.
// This object is only a handle to them and may be a local of the caller.
DashboardCard::DashboardCard(const DashboardEnvironment& env, const std::string& title)
    : frame_(new CardFrame({.fillOpacity = 0.45, .edge = ThemeToken::surfaceRaised})),
      header_(new QHBoxLayout),
      content_(new QVBoxLayout) {
    env.recordBody();
    frame_->setFont(dashboardFont());  // the card's own texts, painted by its content, take it
    frame_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(frame_);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    header_->setSpacing(4);
    header_->addWidget(dashboardLabel(title, ThemeToken::text));
    // The stretch pushes later additions to the right edge, and the spacing keeps them off a long
    // title.
    header_->addStretch(1);
    header_->addSpacing(8);
    column->addLayout(header_);
    content_->setSpacing(10);
    content_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(content_);
}

// Appends after the stretch, so several accessories line up at the right in call order. It can be
// const because only the layout behind the pointer changes.
void DashboardCard::setAccessory(QWidget* accessory) const {
    header_->addWidget(accessory);
}

}  // namespace roam::app
