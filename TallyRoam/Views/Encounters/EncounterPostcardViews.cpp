/*
 * Builds encounter postcards as columns of paper widgets under a pixel picture. Each kind's
 * constructor stores its inputs and calls rebuild, which asks makeContent for fresh content and
 * swaps in a whole new frame; a show or a language change takes the same path, so texts are never
 * updated in place. The picture and the place line read the theme's colours and their own width at
 * paint time. Their measuring and painting must use the same font, wrapping and constants, or text
 * is cut off or overlaps.
 */
#include "TallyRoam/Views/Encounters/EncounterPostcardViews.hpp"

#include "RoamCore/Display/Encounters/EncounterPostcardArt.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Services/Scenes/EncounterSceneStore.hpp"
#include "TallyRoam/Views/Correspondence/PenPalView.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {

constexpr int pictureBorder = 2;
constexpr int badgeInset = 8;  // from the picture's edges
constexpr int badgePadX = 6;
constexpr int badgePadY = 4;
constexpr int badgeSquare = 6;
constexpr int badgeSpacing = 6;
// Border and padding on each side of the badge's text, and the square before it.
constexpr int badgeChrome = 1 + badgePadX + badgeSquare + badgeSpacing + badgePadX + 1;

PaperText::Style pixelStyle(int points, ThemeToken colour = ThemeToken::paperText) {
    return {.font = PixelFont::font(points), .colour = colour};
}

// One source for the place line's font: its fixed height, the elision and the painting all measure
// with it and must agree.
QFont placeFont() {
    return PixelFont::font();
}

// The place line's glyphs, one character a pixel: a map pin for a place, two travellers for a partner.
constexpr std::array<std::string_view, 10> pinIcon{"..###..", ".#####.", "##...##", "##...##", ".#####.",
                                                   ".#####.", "..###..", "..###..", "...#...", "...#..."};
constexpr std::array<std::string_view, 10> pairIcon{".##...##.", "####.####", "####.####", ".##...##.",
                                                    ".........", "####.####", "#########", "#########",
                                                    "#########", "........."};
// The cell is as wide as the travellers' glyph. The pin's rows have 7 characters, so it leaves two
// empty columns, and the text starts at 9 + 8 = 17 for both icons.
constexpr int iconWidth = 9;
constexpr int iconHeight = 10;
constexpr int iconGap = 8;

// Takes its colour from the painter's pen, so the caller sets the pen first.
void paintIcon(QPainter& painter, const std::array<std::string_view, 10>& rows, QPoint origin) {
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                painter.fillRect(origin.x() + static_cast<int>(x), origin.y() + static_cast<int>(y), 1, 1,
                                 painter.pen().color());
}

// The stamp in the heading's corner: the code in a 1-pixel border, both in paperCompanionText.
PaperText* stamp(const std::string& code) {
    PaperText::Style style = pixelStyle(12, ThemeToken::paperCompanionText);
    style.paddingX = 8;
    style.paddingY = 4;
    style.borderWidth = 1;
    auto* label = new PaperText(code, style);
    // As wide as its one line, so the heading beside it keeps the rest of the row.
    const QFontMetrics metrics(style.font);
    // Padding and border add 9 pixels on each side, and 2 more are slack: a code 60 pixels wide
    // gives 60 + 18 + 2 = 80. The text measured is the drawn form, which may differ from the raw
    // code.
    const int width = metrics.horizontalAdvance(PixelFont::drawnText(QString::fromStdString(code))) +
                      2 * (style.paddingX + 1) + 2;
    // The height has to be asked for this same width, since the label's height depends on how its
    // text wraps.
    label->setFixedSize(width, label->heightForWidth(width));
    return label;
}

// The day a key names, in the language's full day format; a text that is no day key as it is.
std::string dayText(const std::string& dayKey, const L10n& l10n) {
    return l10n.day(dayKey, true);
}

}  // namespace

// ---- the picture ----------------------------------------------------------------------------------

PostcardPicture::PostcardPicture(const PixelBuffer& picture, std::string badge, QWidget* parent)
    : QWidget(parent),
      source_(PixelImage::make(picture)),
      image_(PixelImage::scaled(source_, enlargement(picture))),
      badge_(QString::fromStdString(badge)) {
    // Vertically preferred, not fixed: a fixed policy would cap the height at the size hint's, and the
    // picture grows by whole factors with the width.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Integer division rounds down: a 120-pixel picture in 400 pixels gives 3, and in 100 pixels gives
// 0, raised to 1, so the picture is then wider than the widget and is cut off. The guard keeps an
// empty picture from dividing by zero.
int PostcardPicture::scaleFor(int width) const {
    if (source_.isNull() || source_.width() <= 0)
        return 1;
    return std::max(1, width / source_.width());
}

// Anchored at the top left; width that does not fill another whole factor stays empty at the
// right. At 400 pixels a 120-pixel picture takes 360 and leaves 40.
QRect PostcardPicture::pictureBox() const {
    const int scale = scaleFor(width());
    return {0, 0, source_.width() * scale, source_.height() * scale};
}

// Uses the same factor as pictureBox, so the height a layout reserves is exactly the height
// painted. An empty picture takes no height.
int PostcardPicture::heightForWidth(int width) const {
    return source_.isNull() ? 0 : source_.height() * scaleFor(width);
}

// The resting enlargement is only a preference, 480 pixels wide for a 120-pixel picture; painting
// scales source_ to the real width instead.
QSize PostcardPicture::sizeHint() const {
    return image_.size();
}

QRect PostcardPicture::badgeBox() const {
    const QFontMetrics metrics(PixelFont::font(12));
    // Room for the words once the insets and the badge's chrome are taken off: a 360-pixel picture
    // leaves 360 - 16 - 26 = 318. The floor of about four characters keeps the width positive on a
    // tiny picture.
    const int room =
        std::max(metrics.averageCharWidth() * 4, pictureBox().width() - 2 * badgeInset - badgeChrome);
    // The height of 10,000 leaves the wrapped text free to take as many lines as it needs; only
    // the width limits it.
    const QRect text =
        metrics.boundingRect(QRect(0, 0, room, 10'000), Qt::TextWordWrap, PixelFont::drawnText(badge_));
    // Border and padding take 5 pixels above and below the taller of square and text, so a text 12
    // pixels high gives a badge of 22.
    return {badgeInset, badgeInset, badgeChrome + text.width(),
            2 * (1 + badgePadY) + std::max(badgeSquare, text.height())};
}

void PostcardPicture::paintEvent(QPaintEvent*) {
    // An empty picture draws neither border nor badge.
    if (source_.isNull())
        return;
    const AppTheme& theme = environmentOf(this).theme;
    const QColor ink = ThemeColors::color(theme, ThemeToken::paperText);
    const QRect box = pictureBox();
    QPainter painter(this);
    // Without smoothing each source pixel stays a hard-edged block when enlarged.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(box, source_);
    PixelBorder::paint(painter, box, theme, ink, pictureBorder);

    // The badge: a small square and the word, on paper, in a 1-pixel border.
    const QRect badge = badgeBox();
    // The paper goes down before the border, square and word, which it would otherwise cover.
    painter.fillRect(badge, ThemeColors::color(theme, ThemeToken::paper));
    PixelBorder::paint(painter, badge, theme, ink, 1);
    const QRect inner = badge.adjusted(1 + badgePadX, 1 + badgePadY, -1 - badgePadX, -1 - badgePadY);
    const int firstLine = QFontMetrics(PixelFont::font(12)).height();
    painter.fillRect(
        QRect(inner.left(), inner.top() + (firstLine - badgeSquare) / 2, badgeSquare, badgeSquare), ink);
    painter.setPen(ink);
    painter.setFont(PixelFont::font(12));
    // The chrome of 26 less 14 for borders and padding and 12 for square and gap leaves exactly
    // the text width badgeBox measured. Font and wrap flag match it too, so the lines break where
    // they were measured.
    painter.drawText(inner.adjusted(badgeSquare + badgeSpacing, 0, 0, 0),
                     Qt::AlignLeading | Qt::AlignTop | Qt::TextWordWrap, PixelFont::drawnText(badge_));
}

// ---- the place line -------------------------------------------------------------------------------

PostcardPlaceLine::PostcardPlaceLine(EncounterPostcardDetails::Icon icon, std::string place,
                                     std::string alternate, QWidget* parent)
    : QWidget(parent),
      icon_(icon),
      place_(QString::fromStdString(place)),
      alternate_(QString::fromStdString(alternate)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The line never wraps, so its height is fixed once: the font's or the icon's, whichever is
    // taller.
    setFixedHeight(std::max(QFontMetrics(placeFont()).height(), iconHeight));
    setAccessibleName(place_);
    // The tooltip holds the whole alternate name, including when the line shows it elided or not
    // at all.
    setToolTip(alternate_);
}

QSize PostcardPlaceLine::sizeHint() const {
    return {300, height()};
}

// Works out what is left after the icon, the gap, the full place name and a small space. A width
// of 300 with a place of 100 leaves 300 - 9 - 8 - 100 - 4 = 179; at zero or less the alternate is
// dropped.
QString PostcardPlaceLine::shownAlternate() const {
    const QFontMetrics metrics(placeFont());
    constexpr int minimumSpace = 4;
    const int left = width() - iconWidth - iconGap - metrics.horizontalAdvance(PixelFont::drawnText(place_)) -
                     minimumSpace;
    if (left <= 0 || alternate_.isEmpty())
        return {};
    return metrics.elidedText(PixelFont::drawnText(alternate_), Qt::ElideRight, left);
}

void PostcardPlaceLine::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    // Set before paintIcon, which reads the pen for its colour.
    painter.setPen(ThemeColors::color(theme, ThemeToken::paperText));
    const int iconTop = (height() - iconHeight) / 2;
    paintIcon(painter, icon_ == EncounterPostcardDetails::Icon::pin ? pinIcon : pairIcon, {0, iconTop});
    painter.setFont(placeFont());
    const QFontMetrics metrics(placeFont());
    const QRect text(iconWidth + iconGap, 0, width() - iconWidth - iconGap, height());
    // On a page too narrow for the place it is elided rather than overlapped.
    painter.drawText(text, Qt::AlignLeading | Qt::AlignVCenter,
                     metrics.elidedText(PixelFont::drawnText(place_), Qt::ElideRight, text.width()));
    // Both texts share one rectangle from opposite ends. They cannot collide, because
    // shownAlternate has already subtracted the place's width and returns nothing when the place
    // fills the line.
    painter.setPen(ThemeColors::color(theme, ThemeToken::paperMuted));
    painter.drawText(text, Qt::AlignTrailing | Qt::AlignVCenter, shownAlternate());
}

// ---- the frame ------------------------------------------------------------------------------------

EncounterPostcardFrame::EncounterPostcardFrame(const Content& content, QWidget* parent) : QWidget(parent) {
    const EncounterPostcardDetails& details = content.details;
    auto* column = new PaperColumn(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* picture = new PostcardPicture(content.picture, details.badge);
    picture->setAccessibleName(QString::fromStdString(details.accessibilityLabel));
    column->add(picture, 0);

    column->add(new PostcardPlaceLine(details.detailIcon, details.location, details.alternateName), 6);

    // The heading with the day, and the stamp in its corner.
    auto* heading = new QWidget;
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(12);
    auto* titles = new QWidget;
    auto* titleColumn = new PaperColumn(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->add(new PaperText(details.heading, pixelStyle(24)), 0);
    titleColumn->add(new PaperText(content.dateText, pixelStyle(12, ThemeToken::paperMuted)), 4);
    QSizePolicy grow(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The heading wraps in whatever width the stamp leaves, so the height of this column has to
    // follow its width.
    grow.setHeightForWidth(true);
    titles->setSizePolicy(grow);
    // The stretch of 1 gives the titles all the spare width, while the stamp keeps its fixed size.
    // Top alignment holds the stamp level with the first line of a wrapped heading.
    headingRow->addWidget(titles, 1, Qt::AlignTop);
    headingRow->addWidget(stamp(details.stampCode), 0, Qt::AlignTop);
    column->add(heading, spacing);

    column->add(new PaperRule, spacing);
    // Empty words add no widget at all, so no blank gap of spacing is left under the rule.
    if (!content.voice.empty())
        column->add(new PaperText(content.voice, {.font = PaperText::bodyFont(), .lineSpacing = 4}), spacing);
    if (!content.signature.empty()) {
        PaperText::Style style = pixelStyle(12, ThemeToken::paperMuted);
        style.alignment = Qt::AlignTrailing;
        column->add(new PaperText(content.signature, style), spacing);
    }
    // City details without a courier, and both transit kinds, leave these unset, so their frame
    // ends above this section.
    if (details.courier && details.courierHeading) {
        column->add(new PaperRule, spacing);
        column->add(new PaperText(*details.courierHeading, pixelStyle(12, ThemeToken::paperMuted)), spacing);
        column->add(new PaperText(details.courier->name, pixelStyle(24)), 6);
        // Set and introduction are each optional; the name is shown in any case.
        if (details.courier->set)
            column->add(new PaperText(*details.courier->set, pixelStyle(12, ThemeToken::paperMuted)), 6);
        if (!details.courier->intro.empty())
            column->add(
                new PaperText(details.courier->intro, {.font = PaperText::bodyFont(), .lineSpacing = 4}), 6);
    }
}

// ---- the three kinds ------------------------------------------------------------------------------

EncounterPostcardHost::EncounterPostcardHost(QWidget* parent) : QWidget(parent) {
    // Made in the base constructor so that it exists when a kind's constructor calls rebuild,
    // which casts layout() back to QVBoxLayout.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void EncounterPostcardHost::rebuild() {
    // makeContent is pure virtual here, so rebuild must not be called from this base's
    // constructor. Each kind calls it from its own constructor body, when its inputs are already
    // stored and its override is in place.
    content_ = makeContent(environmentOf(this));
    if (frame_ != nullptr) {
        // Deleted later: a root handing a language change down still holds a list of these widgets.
        frame_->hide();
        // Detaching takes the old frame out of this widget and its layout at once, while the
        // deletion itself waits for the event loop.
        frame_->setParent(nullptr);
        frame_->deleteLater();
    }
    frame_ = new EncounterPostcardFrame(*content_, this);
    // First: what a kind adds below its frame stays below it.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, frame_);
    // A child added to a parent that is already visible does not appear at once by itself.
    frame_->show();
    // Applies the new geometry now instead of on a later layout request.
    layout()->activate();
}

void EncounterPostcardHost::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void EncounterPostcardHost::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    rebuild();  // now under its root: the root's theme and language
}

EncounterPostcardView::EncounterPostcardView(Input input, QWidget* parent)
    : EncounterPostcardHost(parent), input_(std::move(input)) {
    rebuild();
}

EncounterPostcardFrame::Content EncounterPostcardView::makeContent(const ViewEnvironment& environment) const {
    const L10n l10n = environment.l10n();
    // The city is looked up once and handed to both the art and the words, so picture and text
    // describe the same place.
    const City city = input_.catalog.city(input_.photo.cityId);
    const auto scenePicture = EncounterSceneStore::scenePicture(input_.photo, input_.imageDirectory);
    // The art is made for the current theme and colour scheme, unlike the transit kinds, which
    // pass on the photo's own pixels. A date text given by the caller replaces the photo's local
    // day.
    return {.picture = EncounterPostcardArt::image(input_.photo, city, input_.catalog.pets(),
                                                   environment.theme.definition, environment.theme.scheme,
                                                   scenePicture),
            .details = EncounterPostcardDetails::city(input_.photo, city, input_.catalog, l10n),
            .dateText = input_.dateText.empty() ? dayText(input_.photo.localDate, l10n) : input_.dateText,
            .voice = input_.voice,
            .signature = input_.signature};
}

RouteCourierPostcardView::RouteCourierPostcardView(TransitEncounterCard card, RouteCourierPhoto photo,
                                                   QWidget* parent)
    : EncounterPostcardHost(parent), card_(std::move(card)), photo_(std::move(photo)) {
    rebuild();
}

EncounterPostcardFrame::Content RouteCourierPostcardView::makeContent(
    const ViewEnvironment& environment) const {
    const L10n l10n = environment.l10n();
    // One display serves both the details and the voice, so heading and introduction come from the
    // same resolved courier. An empty introduction simply leaves the paragraph out.
    const CourierDisplay display = CourierDisplay::of(photo_.courier, l10n);
    return {.picture = EncounterPostcardArt::transitPicture(photo_.pixels()),
            .details = EncounterPostcardDetails::routeCourier(card_, display, l10n),
            .dateText = dayText(card_.passageDay, l10n),
            .voice = display.intro,
            .signature = {}};
}

SameRidePostcardView::SameRidePostcardView(TransitEncounterCard card, SameRidePhoto photo, AppModel* model,
                                           QWidget* parent)
    : EncounterPostcardHost(parent), card_(std::move(card)), photo_(std::move(photo)) {
    rebuild();
    // The invitation is a sibling of the frame, created once, so it outlives every rebuild;
    // rebuild inserts the new frame at index 0 and so keeps it above.
    if (model != nullptr) {
        // The local name hides the layout() member, hence the explicit this.
        auto* layout = static_cast<QVBoxLayout*>(this->layout());
        layout->setSpacing(EncounterPostcardFrame::spacing);
        invitation_ = PenPalInvitation::sharedRide(model, card_.id, this);
        layout->addWidget(invitation_);
    }
}

// The words are the card's own texts in the current language; without any the result is empty and
// the frame leaves the paragraph out.
EncounterPostcardFrame::Content SameRidePostcardView::makeContent(const ViewEnvironment& environment) const {
    const L10n l10n = environment.l10n();
    return {.picture = EncounterPostcardArt::transitPicture(photo_.pixels()),
            .details = EncounterPostcardDetails::sameRide(card_, photo_, l10n),
            .dateText = dayText(card_.passageDay, l10n),
            .voice = LetterComposer::localized(card_.texts, l10n).value_or(""),
            .signature = {}};
}

}  // namespace roam::app
