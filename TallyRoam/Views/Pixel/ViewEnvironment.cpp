// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <vector>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// Catalogs are compared by generation alone, not by content, so one with an unchanged generation
// counts as the same. A missing catalog equals only another missing one.
bool sameEnvironment(const ViewEnvironment& a, const ViewEnvironment& b) {
    const auto generation = [](const std::optional<PetCatalog>& pets) {
        return pets ? std::optional<std::uint64_t>(pets->generation()) : std::nullopt;
    };
    return a.theme == b.theme && a.language == b.language && generation(a.pets) == generation(b.pets);
}

}  // namespace

QEvent::Type themeChangeEvent() {
    // Each registerEventType call hands out a new number, so the static keeps the first one and
    // senders and receivers compare the same type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

const ViewEnvironment& defaultEnvironment() {
    static const ViewEnvironment standard{};
    return standard;
}

const ViewEnvironment& environmentOf(const QWidget* widget) {
    // The walk starts at the widget itself, so a root finds its own environment. The result refers
    // to the root's member: it lives as long as the root, and setEnvironment changes it in place.
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget())
        if (const auto* root = qobject_cast<const LocalizedRoot*>(at))
            return root->environment();
    return defaultEnvironment();
}

// The model is read at once, so it must not be null here. All four signals lead to refresh, and
// setEnvironment drops those that changed nothing.
LocalizedRoot::LocalizedRoot(AppModel* model, QWidget* content, QWidget* parent)
    : QWidget(parent), model_(model), environment_(model->viewEnvironment()) {
    install(content);
    const auto changed = [this] { refresh(); };
    connect(model, &AppModel::appearancePreferenceChanged, this, changed);
    connect(model, &AppModel::languagePreferenceChanged, this, changed);
    connect(model, &AppModel::systemSchemeChanged, this, changed);
    connect(model, &AppModel::catalogChanged, this, changed);
}

// model_ stays null, so refresh does nothing and only setEnvironment can change what the views
// read.
LocalizedRoot::LocalizedRoot(ViewEnvironment environment, QWidget* content, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)) {
    install(content);
}

void LocalizedRoot::install(QWidget* content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    content_ = content;
    if (content_ != nullptr)
        layout->addWidget(content_);
}

void LocalizedRoot::refresh() {
    if (model_)
        setEnvironment(model_->viewEnvironment());
}

void LocalizedRoot::setEnvironment(ViewEnvironment environment) {
    if (sameEnvironment(environment, environment_))
        return;
    // Both comparisons need the old environment, so they come before the move. The new one is
    // stored before any event goes out, because views answering the event read it through
    // environmentOf.
    const bool languageChanged = environment.language != environment_.language;
    const bool themeChanged = !(environment.theme == environment_.theme);
    environment_ = std::move(environment);
    if (languageChanged)
        tellViews(QEvent::LanguageChange);
    if (themeChanged)
        tellViews(themeChangeEvent());
    // The children are listed afresh, since the events may have made views replace theirs. A
    // change of catalog alone sends no event, so this repaint is all the views get.
    for (QWidget* view : findChildren<QWidget*>())
        view->update();
    update();
}

void LocalizedRoot::tellViews(QEvent::Type type) {
    // A view may rebuild its children on the change: those it deletes are skipped, never touched.
    const QList<QWidget*> views = findChildren<QWidget*>();
    // findChildren goes through all levels, so one view's handler can delete others further down
    // the list; their QPointers then turn null.
    std::vector<QPointer<QWidget>> guarded(views.begin(), views.end());
    for (const QPointer<QWidget>& view : guarded) {
        if (!view)
            continue;
        QEvent change(type);
        QCoreApplication::sendEvent(view.data(), &change);
    }
}

void LocalizedRoot::paintEvent(QPaintEvent*) {
    if (!paintsBackground_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::background(environment_.theme));
}

}  // namespace roam::app
