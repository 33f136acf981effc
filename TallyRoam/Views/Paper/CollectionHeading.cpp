/*
 * Sets an icon and its content side by side, with a height that follows from the width.
 * heightForWidth() and resizeEvent() share contentWidth() and the same height rule, so the height
 * told to a parent layout fits what is placed.
 */
#include "TallyRoam/Views/Paper/CollectionHeading.hpp"

#include <algorithm>

#include <QStyle>

namespace roam::app {

CollectionHeading::CollectionHeading(QWidget* icon, QWidget* content, QWidget* parent)
    : QWidget(parent), icon_(icon), content_(content) {
    // Placed by hand: a box layout would size the content from its size hint and cut its wrapped lines.
    icon_->setParent(this);
    content_->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// With an icon 40 wide, a width of 300 leaves 300 - 52 = 248. An icon without width takes no gap
// either, and the result never falls below 1, even when the icon alone is wider than the heading.
int CollectionHeading::contentWidth(int width) const {
    const int iconWidth = icon_->sizeHint().width();
    return std::max(1, width - (iconWidth > 0 ? iconWidth + gap : 0));
}

int CollectionHeading::heightForWidth(int width) const {
    const int content = content_->hasHeightForWidth() ? content_->heightForWidth(contentWidth(width))
                                                      : content_->sizeHint().height();
    return std::max(icon_->sizeHint().height(), content);
}

QSize CollectionHeading::sizeHint() const {
    const int width = icon_->sizeHint().width() + gap + std::max(0, content_->sizeHint().width());
    return {width, heightForWidth(width)};
}

QSize CollectionHeading::minimumSizeHint() const {
    // One point of content is enough for the least width, while the height is the one needed at
    // the present width.
    return {icon_->sizeHint().width() + gap + 1, heightForWidth(std::max(width(), 1))};
}

void CollectionHeading::resizeEvent(QResizeEvent*) {
    const QSize icon = icon_->sizeHint();
    // visualRect mirrors the place for right-to-left layouts: in a heading 300 wide, a 40 wide
    // icon then starts at 260.
    icon_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), QRect(QPoint(0, 0), icon)));
    const int contentLeft = icon.width() > 0 ? icon.width() + gap : 0;
    const int widthLeft = contentWidth(width());
    const int height =
        content_->hasHeightForWidth() ? content_->heightForWidth(widthLeft) : content_->sizeHint().height();
    content_->setGeometry(
        QStyle::visualRect(layoutDirection(), rect(), QRect(contentLeft, 0, widthLeft, height)));
}

}  // namespace roam::app
