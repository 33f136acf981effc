/*
 * Lays out and paints a composed `PostcardFace`. The postcard's constructor stacks its parts in
 * one column, and the texts, picture and heading answer for their own height at a given width,
 * because wrapped text and whole-number picture scaling make height depend on width. The picture
 * and the place line paint themselves, while the heading positions three child texts by hand.
 * Measuring and painting repeat the same fonts, paddings and scale, so a change to one must be
 * made in the other.
 */
#include "TallyRoam/Views/Letters/Postcards/EncounterPostcard.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "TallyRoam/Views/Letters/PaperColumn.hpp"
#include "TallyRoam/Views/Letters/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QFontDatabase>
#include <QPainter>
#include <QStyle>

namespace roam::app {

namespace {

PaperText::Style pixelStyle(int points, ThemeToken colour = ThemeToken::paperText) {
    return {.font = PixelFont::font(points), .colour = colour};
}

QFont placeFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(11);
    return font;
}

// The place line's icons, one character a pixel: a map pin for a place, two heads for a partner.
constexpr std::array<std::string_view, 10> pinIcon{"..###..", ".#####.", "##...##", "##...##", ".#####.",
                                                   ".#####.", "..###..", "..###..", "...#...", "...#..."};
// Nine columns by ten rows, against seven columns for the pin. The row count of ten also sets the
// place line's least height and the icon's vertical centring.
constexpr std::array<std::string_view, 10> pairIcon{".##...##.", "####.####", "####.####", ".##...##.",
                                                    ".........", "####.####", "#########", "#########",
                                                    "#########", "........."};

// Fills one pixel for each `#`, in the painter's current pen colour, so the pen must be set before
// the call. Other characters leave the background showing.
template <std::size_t N>
void paintIcon(QPainter& painter, const std::array<std::string_view, N>& rows, QPoint origin) {
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                painter.fillRect(origin.x() + static_cast<int>(x), origin.y() + static_cast<int>(y), 1, 1,
                                 painter.pen().color());
}

// The width of the wider icon. Both icons reserve it, so the place's text starts at 9 + 8 = 17
// pixels whichever one is drawn.
constexpr int iconWidth = 9;
constexpr int iconGap = 8;

}  // namespace

// Parts are added from top to bottom, each with the gap that separates it from the part before it.
// Empty words or an empty signature add no widget, and so leave no doubled gap. The details are
// read from `face_`, since the parameter has been moved from by then.
EncounterPostcard::EncounterPostcard(PostcardFace face, QWidget* parent)
    : QWidget(parent), face_(std::move(face)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* column = new PaperColumn(this);
    column->setContentsMargins(0, 0, 0, 0);
    const PostcardDetails& details = face_.details;

    auto* picture = new LetterPostcardPicture(PixelImage::make(face_.picture), details.badge);
    picture->setAccessibleName(QString::fromStdString(details.accessibilityLabel));
    column->add(picture, 0);
    column->add(new PostcardPlaceLine(details.icon, details.location, details.alternateName), pictureGap);
    column->add(new PostcardHeading(details.heading, face_.dateText, details.stampCode), partGap);
    column->add(new PaperRule, partGap);
    if (!face_.voice.empty())
        column->add(new PaperText(face_.voice, {.font = PaperText::bodyFont(), .lineSpacing = 4}), partGap);
    if (!face_.signature.empty()) {
        PaperText::Style style = pixelStyle(12, ThemeToken::paperMuted);
        style.alignment = Qt::AlignTrailing;
        column->add(new PaperText(face_.signature, style), partGap);
    }
    // Both values are needed. City postcards set them together for a courier; the route and
    // same-ride postcards leave both empty, and so get no second rule or section.
    if (details.courier && details.courierHeading) {
        constexpr int courierGap = 6;
        column->add(new PaperRule, partGap);
        column->add(new PaperText(*details.courierHeading, pixelStyle(12, ThemeToken::paperMuted)), partGap);
        column->add(new PaperText(details.courier->name, pixelStyle(24)), courierGap);
        if (details.courier->set)
            column->add(new PaperText(*details.courier->set, pixelStyle(12, ThemeToken::paperMuted)),
                        courierGap);
        if (!details.courier->intro.empty())
            column->add(
                new PaperText(details.courier->intro, {.font = PaperText::bodyFont(), .lineSpacing = 4}),
                courierGap);
    }
}

// The layout is the column made in the constructor, so it is there for as long as the postcard is.
int EncounterPostcard::heightForWidth(int width) const {
    return layout()->heightForWidth(width);
}

// Height has to be hinted for some width: the current one, but at least 200, so that a postcard
// squeezed to 50 pixels doesn't ask for the great height its texts would wrap to there.
QSize EncounterPostcard::sizeHint() const {
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

LetterPostcardPicture::LetterPostcardPicture(QImage picture, std::string badge, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)), badge_(QString::fromStdString(badge)) {
    // Vertically preferred, not fixed: a fixed policy would cap the height at the size hint's, and the
    // picture grows by whole factors with the width.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Integer division keeps each picture pixel a whole square. A picture 160 wide in 500 pixels gives
// 3 and is drawn 480 wide, leaving 20 unused; in 100 pixels the division gives 0, which is raised
// to 1, and the picture runs past the widget's edge. A null picture gives 1, which also avoids
// dividing by zero.
int LetterPostcardPicture::scaleFor(int width) const {
    if (picture_.isNull() || picture_.width() <= 0)
        return 1;
    return std::max(1, width / picture_.width());
}

int LetterPostcardPicture::heightForWidth(int width) const {
    return picture_.isNull() ? 0 : picture_.height() * scaleFor(width);
}

// Four times the picture's own size is only a preference; the height really used comes from
// `heightForWidth`. A null picture hints at 0 by 0.
QSize LetterPostcardPicture::sizeHint() const {
    return {picture_.width() * 4, picture_.height() * 4};
}

namespace {

constexpr int badgeInset = 8, badgePadX = 6, badgePadY = 4, badgeSquare = 6, badgeSpacing = 6;
// Border and padding on each side of the badge's text, and the square before it.
constexpr int badgeChrome = 1 + badgePadX + badgeSquare + badgeSpacing + badgePadX + 1;

}  // namespace

// The badge's outer box, border included. With a picture drawn 480 wide, the text may take 480 -
// 16 - 26 = 438 pixels before it wraps. The floor of four average characters keeps the wrapping
// width positive on a tiny picture, where the subtraction could go below zero.
QRect LetterPostcardPicture::badgeRect() const {
    const QFontMetrics metrics(PixelFont::font(12));
    const int pictureWidth = picture_.width() * scaleFor(width());
    // A long badge wraps inside the picture rather than running past its edge.
    const int room = std::max(metrics.averageCharWidth() * 4, pictureWidth - 2 * badgeInset - badgeChrome);
    // The height of 10,000 is just room to wrap into; the returned rectangle holds the size the
    // text really takes.
    const QRect text = metrics.boundingRect(QRect(0, 0, room, 10'000), Qt::TextWordWrap, badge_);
    return {badgeInset, badgeInset, badgeChrome + text.width(),
            2 * (1 + badgePadY) + std::max(badgeSquare, text.height())};
}

void LetterPostcardPicture::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    const AppTheme& theme = environmentOf(this).theme;
    const QColor ink = ThemeColors::color(theme, ThemeToken::paperText);
    const int scale = scaleFor(width());
    const QRect box(0, 0, picture_.width() * scale, picture_.height() * scale);
    QPainter painter(this);
    // Without smoothing the enlarged pixels keep hard edges instead of blurring into each other.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(box, picture_);
    PixelBorder::paint(painter, box, theme, ink, 2);

    // Painted after the picture and its border, so the badge covers both wherever they meet.
    const QRect badge = badgeRect();
    painter.fillRect(badge, ThemeColors::color(theme, ThemeToken::paper));
    PixelBorder::paint(painter, badge, theme, ink, 1);
    // Takes off what `badgeRect` added around the content. For text 80 wide the badge is 26 + 80 =
    // 106; less 14 for borders and padding that leaves 92, and less 12 for the square and its
    // spacing, the measured 80 again. If the two sums drift apart, the text wraps differently from
    // how it was measured.
    const QRect inner = badge.adjusted(1 + badgePadX, 1 + badgePadY, -1 - badgePadX, -1 - badgePadY);
    const int firstLine = QFontMetrics(PixelFont::font(12)).height();
    painter.fillRect(
        QRect(inner.left(), inner.top() + (firstLine - badgeSquare) / 2, badgeSquare, badgeSquare), ink);
    painter.setPen(ink);
    painter.setFont(PixelFont::font(12));
    painter.drawText(inner.adjusted(badgeSquare + badgeSpacing, 0, 0, 0),
                     Qt::AlignLeading | Qt::AlignTop | Qt::TextWordWrap, badge_);
}

PostcardPlaceLine::PostcardPlaceLine(PostcardDetails::Icon icon, std::string place, std::string alternate,
                                     QWidget* parent)
    : QWidget(parent),
      icon_(icon),
      place_(QString::fromStdString(place)),
      alternate_(QString::fromStdString(alternate)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(std::max(QFontMetrics(placeFont()).height(), 10));
    setAccessibleName(place_);
    // The tooltip holds the full name, which the line itself may shorten or leave out.
    setToolTip(alternate_);
}

QSize PostcardPlaceLine::sizeHint() const {
    return {300, height()};
}

QString PostcardPlaceLine::shownAlternate() const {
    const QFontMetrics metrics(placeFont());
    constexpr int minimumSpace = 4;
    const int left = width() - iconWidth - iconGap - metrics.horizontalAdvance(place_) - minimumSpace;
    if (left <= 0 || alternate_.isEmpty())
        return {};
    return metrics.elidedText(alternate_, Qt::ElideRight, left);
}

void PostcardPlaceLine::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    painter.setPen(ThemeColors::color(theme, ThemeToken::paperText));
    const int iconTop = (height() - 10) / 2;
    // The pin is two pixels narrower than the reserved width, so it starts at 1 to stand centred
    // in it.
    if (icon_ == PostcardDetails::Icon::pin)
        paintIcon(painter, pinIcon, {1, iconTop});
    else
        paintIcon(painter, pairIcon, {0, iconTop});
    painter.setFont(placeFont());
    const QFontMetrics metrics(placeFont());
    const QRect text(iconWidth + iconGap, 0, width() - iconWidth - iconGap, height());
    // The place has the line first; on a page too narrow for it, it is elided rather than overlapped.
    painter.drawText(text, Qt::AlignLeading | Qt::AlignVCenter,
                     metrics.elidedText(place_, Qt::ElideRight, text.width()));
    painter.setPen(ThemeColors::color(theme, ThemeToken::paperMuted));
    painter.drawText(text, Qt::AlignTrailing | Qt::AlignVCenter, shownAlternate());
}

// The three texts are children of this widget without a layout; `place` gives them their geometry.
PostcardHeading::PostcardHeading(const std::string& heading, const std::string& date,
                                 const std::string& stamp, QWidget* parent)
    : QWidget(parent),
      heading_(new PaperText(heading, pixelStyle(24), this)),
      date_(new PaperText(date, pixelStyle(12, ThemeToken::paperMuted), this)) {
    // `place` repeats this padding and border as numbers when it works out the stamp's width, so
    // they must change together.
    PaperText::Style stampStyle = pixelStyle(12, ThemeToken::paperCompanionText);
    stampStyle.paddingX = 8;
    stampStyle.paddingY = 4;
    stampStyle.borderWidth = 1;
    stamp_ = new PaperText(stamp, stampStyle, this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Does the arithmetic for both measuring and laying out, so that the height reported and the
// geometry applied agree. The stamp takes its unwrapped width first and the texts share the rest:
// at 300 wide, a stamp text of 60 needs 60 + 18 + 1 = 79, which leaves 300 - 79 - 12 = 209. The
// result is the taller of the two sides.
int PostcardHeading::place(int width, bool apply) const {
    constexpr int lineGap = 4;
    const QFontMetrics metrics(PixelFont::font(12));
    // The field is a plain `QWidget*`; the cast holds because the constructor always puts a
    // `PaperText` there.
    const auto* stamp = static_cast<const PaperText*>(stamp_);
    const int stampWidth = metrics.horizontalAdvance(stamp->text()) + 2 * (8 + 1) + 1;
    const int stampHeight = stamp->heightForWidth(stampWidth);
    // At least 1, so that a page narrower than the stamp still gives the texts a positive width to
    // wrap in.
    const int leftWidth = std::max(1, width - stampWidth - gap);
    const int headingHeight = heading_->heightForWidth(leftWidth);
    const int dateHeight = date_->heightForWidth(leftWidth);
    if (apply) {
        heading_->setGeometry(0, 0, leftWidth, headingHeight);
        date_->setGeometry(0, headingHeight + lineGap, leftWidth, dateHeight);
        const QRect stampBox(width - stampWidth, 0, stampWidth, stampHeight);
        // Positions are worked out left to right and then mirrored for right-to-left layouts.
        // Mirroring goes by the widget's own `rect()`, so applying is right only when `width` is
        // the current width, as in `resizeEvent`.
        stamp_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), stampBox));
        heading_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), heading_->geometry()));
        date_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), date_->geometry()));
    }
    return std::max(headingHeight + lineGap + dateHeight, stampHeight);
}

// Measures only and moves no child, so a layout may ask about any width.
int PostcardHeading::heightForWidth(int width) const {
    return place(width, false);
}

QSize PostcardHeading::sizeHint() const {
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

void PostcardHeading::resizeEvent(QResizeEvent*) {
    place(width(), true);
}

}  // namespace roam::app
