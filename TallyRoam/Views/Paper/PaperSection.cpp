/*
 * Keeps one child widget, `content_`, whose column the subclass fills, and replaces it whole when
 * it no longer fits the environment. The first fill waits for the show event; later ones come from
 * a language change or from a show that finds another environment. The section has no layout of
 * its own, so it passes size questions to the column and sets the child's geometry by hand.
 */
#include "TallyRoam/Views/Paper/PaperSection.hpp"

#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>

namespace roam::app {

PaperSection::PaperSection(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Before the first fill there is no column to ask, and the height is 0.
int PaperSection::heightForWidth(int width) const {
    return content_ != nullptr && content_->layout() != nullptr ? content_->layout()->heightForWidth(width)
                                                                : 0;
}

QSize PaperSection::sizeHint() const {
    const int width =
        content_ != nullptr && content_->layout() != nullptr ? content_->layout()->sizeHint().width() : 0;
    return {width, heightForWidth(width)};
}

void PaperSection::rebuild() {
    if (content_ != nullptr) {
        // Deleted later: the event being handled may come from a widget inside it.
        content_->hide();
        // Takes the old content out of the section at once, though it lives until the event loop
        // deletes it.
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    const ViewEnvironment& environment = environmentOf(this);
    // These three values are what showEvent compares to decide whether the content still fits.
    builtFor_ = environment.language;
    themeBuiltFor_ = environment.theme;
    builtWithPets_ = environment.pets.has_value();
    content_ = new QWidget(this);
    auto* column = new PaperColumn(content_);
    column->setContentsMargins(0, 0, 0, 0);
    fill(column, environment);
    content_->setGeometry(rect());
    content_->show();
    // The page measures the section by its heights: it and its holder must ask again.
    updateGeometry();
    if (parentWidget() != nullptr)
        parentWidget()->updateGeometry();
}

void PaperSection::resizeEvent(QResizeEvent*) {
    if (content_ != nullptr)
        content_->setGeometry(rect());
}

void PaperSection::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void PaperSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const ViewEnvironment& environment = environmentOf(this);
    // The null test comes first, so the members' starting values are never taken for those of a
    // real fill.
    if (content_ == nullptr || environment.language != builtFor_ || !(environment.theme == themeBuiltFor_) ||
        environment.pets.has_value() != builtWithPets_)
        rebuild();
}

}  // namespace roam::app
