#include "TallyRoam/Shell/RootContent.hpp"

#include "TallyRoam/Shell/MainWindowHost.hpp"
#include "TallyRoam/Flows/Onboarding/OnboardingFlow.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Onboarding/OnboardingView.hpp"

#include <QVBoxLayout>

namespace roam::app {

namespace {

QWidget* contentFor(RootScreen screen, AppModel& model) {
    switch (screen) {
        case RootScreen::onboarding:
            return new OnboardingView(&model);
        case RootScreen::main:
            return new MainWindowView(&model);
        case RootScreen::recovery:
            break;
    }
    return placeholderContent(model);
}

}  // namespace

RootContent::RootContent(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), screen_(model.rootScreen()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    current_ = contentFor(screen_, model_);
    layout->addWidget(current_);
    connect(&model_, &AppModel::rootScreenChanged, this, &RootContent::follow);
}

void RootContent::follow() {
    const RootScreen now = model_.rootScreen();
    if (now == screen_)
        return;
    screen_ = now;
    QWidget* next = contentFor(screen_, model_);
    if (current_) {
        layout()->replaceWidget(current_, next);
        // Later: the change may come from inside the view being replaced (the departure button).
        current_->hide();
        current_->deleteLater();
    } else {
        layout()->addWidget(next);
    }
    current_ = next;
}

QWidget* rootContent(AppModel& model) {
    return new RootContent(model);
}

}  // namespace roam::app
