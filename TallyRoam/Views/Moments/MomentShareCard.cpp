// The core's headers first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Moments/MomentShareCard.hpp"

#include <algorithm>

#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Sprites/PetScene.hpp"
#include "TallyRoam/Views/Sprites/SceneArt.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

namespace roam::app {

namespace {

// The scene is 52 × 27 pixels at 8 points a pixel; the pet stands 14 scene pixels from its leading
// edge and one above its bottom.
constexpr int sceneColumns = 52;
constexpr int sceneRows = 27;
constexpr int artScale = 8;
// 52 × 8 = 416, which is the card's width of 480 less 32 points of padding on each side. A change
// to any of these must keep that sum, or the art and the text rows will not end at the right
// padding.
constexpr int artWidth = sceneColumns * artScale;
constexpr int artHeight = sceneRows * artScale;
constexpr int petLeading = 14 * artScale;
constexpr int petBottom = artScale;
constexpr int nameSize = 24;
constexpr int textSize = 12;

// The result refers into the journey, so it is valid only as long as the journey is. On the way
// home the target city is still the one used, as it is on the way out and while pending.
const std::string& placeCityID(const JourneyState& journey) {
    switch (journey.phase) {
        case JourneyPhase::home:
            return journey.homeCityId;
        case JourneyPhase::staying:
            return journey.currentCityId;
        case JourneyPhase::pending:
        case JourneyPhase::outbound:
        case JourneyPhase::returning:
            break;
    }
    return journey.targetCityId;
}

// The phases are grouped as in placeCityID, so each sentence is filled with the city that belongs
// to it. Both directions of travel share one sentence.
std::string_view placeKey(JourneyPhase phase) {
    switch (phase) {
        case JourneyPhase::home:
            return "journey.status.home";
        case JourneyPhase::pending:
            return "share.moment.pending";
        case JourneyPhase::staying:
            return "journey.status.staying";
        case JourneyPhase::outbound:
        case JourneyPhase::returning:
            break;
    }
    return "share.moment.road";
}

// The line for a place the catalog does not hold: a sentence of its own, since the unknown city's
// name does not fit into every sentence made for a city's name.
std::string_view unknownPlaceKey(JourneyPhase phase) {
    // These sentences are looked up without a city name, so they must not expect one.
    switch (phase) {
        case JourneyPhase::home:
            return "share.moment.unknown.home";
        case JourneyPhase::pending:
            return "share.moment.unknown.pending";
        case JourneyPhase::staying:
            return "share.moment.unknown.staying";
        case JourneyPhase::outbound:
        case JourneyPhase::returning:
            break;
    }
    return "share.moment.unknown.road";
}

// A stamp needs three things: a region, an item belonging to that region, and the pet visibly
// wearing that item. The item counts in whichever slot it is worn.
std::optional<std::string> stampOf(const MomentShareCardContent::Input& input,
                                   std::optional<MomentPostcardRegion> region) {
    if (!region)
        return std::nullopt;
    // The lookup uses the region's stored text, such as "north-america", not the enumerator's
    // name.
    const std::optional<std::string> regional = WardrobeRules::regionalItemID(enumText(*region));
    if (!regional)
        return std::nullopt;
    for (const auto& [slot, item] : input.wearing) {
        // The nightcap covers the head, so a regional hat under it does not show.
        if (slot == WardrobeSlot::head && input.nightcap)
            continue;
        if (item == *regional)
            return input.l10n("share.moment.together");
    }
    return std::nullopt;
}

QString shown(const std::string& text) {
    return QString::fromStdString(text);
}

// The font's full line height, whatever the text, so the layout does not depend on the words
// shown.
int lineHeight(int points) {
    return QFontMetrics(PixelFont::font(points)).height();
}

}  // namespace

// The date, the file name and the scene all come from the one instant in the input, so they cannot
// disagree around midnight. The day key follows the current calendar.
MomentShareCardContent MomentShareCardContent::make(const Input& input) {
    const JourneyState& journey = input.journey;
    const std::string day = DayKey::string(input.now, Calendar::current());
    // This lookup yields a city even for an id the catalog does not hold, so it cannot tell
    // whether the place is known. The findCity call below decides that and picks the sentence.
    const City city = input.catalog.city(placeCityID(journey));
    const std::optional<MomentPostcardRegion> region = MomentPostcard::region(city.continent);
    return {
        .pet = Sprites::image({.pet = journey.pet,
                               .form = input.form,
                               .identity = input.identity,
                               .frame = PetFrame::rest,
                               .nightcap = input.nightcap,
                               .wearing = input.wearing,
                               .raincoat = false,
                               .scheme = input.theme.scheme},
                              input.catalog.pets()),
        .scene = floatingScene(journey, input.catalog, input.now),
        .theme = input.theme,
        .petName = input.petName,
        // A key that does not read back as a day is shown as it is.
        .date = input.l10n.day(day, true),
        .place = input.catalog.findCity(placeCityID(journey)) != nullptr
                     ? input.l10n(placeKey(journey.phase), input.l10n.cityName(city))
                     : input.l10n(unknownPlaceKey(journey.phase)),
        .filename = "Pikkapak-moment-" + day + ".png",
        .region = region,
        .stamp = stampOf(input, region),
    };
}

// The scene is rendered once here and reused by every repaint. The border is a child widget, so it
// is painted after the card and lies over it.
MomentShareCardView::MomentShareCardView(MomentShareCardContent content, QWidget* parent)
    : QWidget(parent), content_(std::move(content)) {
    scene_ = SceneArt::image(
        {.scene = content_.scene, .width = sceneColumns, .height = sceneRows, .input = {}}, content_.theme);
    if (content_.region)
        border_ = new MomentPostcardBorder(
            {.region = *content_.region, .stamp = content_.stamp, .theme = content_.theme}, this);
    setAccessibleName(shown(content_.petName + " " + content_.date + " " + content_.place));
    setFixedSize(sizeHint());
}

// Padding, art and gaps make 32 + 216 + 16 + 8 + 32 = 304 points, plus the two line heights. These
// are taken at full text size, so a shrunken name or place does not change the card's height.
QSize MomentShareCardView::sizeHint() const {
    return {width, padding + artHeight + 16 + lineHeight(nameSize) + 8 + lineHeight(textSize) + padding};
}

// For 24 points the sizes 24 down to 13 are measured, and 12 is returned unmeasured if none fits,
// so callers must still shorten the text. Half is rounded up: 13 points go no lower than 7. A
// negative room also ends at the smallest size.
int MomentShareCardView::fittedPoints(const std::string& text, int points, int room) {
    const QString words = PixelFont::drawnText(shown(text));
    const int smallest = (points + 1) / 2;
    for (int size = points; size > smallest; --size)
        if (QFontMetrics(PixelFont::font(size)).horizontalAdvance(words) <= room)
            return size;
    return smallest;
}

int MomentShareCardView::dateWidth() const {
    return QFontMetrics(PixelFont::font(textSize))
        .horizontalAdvance(PixelFont::drawnText(shown(content_.date)));
}

// The date takes its width first, with a 16-point gap: a 100-point date leaves the name 416 - 16 -
// 100 = 300 points.
int MomentShareCardView::namePoints() const {
    return fittedPoints(content_.petName, nameSize, artWidth - 16 - dateWidth());
}

int MomentShareCardView::placePoints() const {
    return fittedPoints(content_.place, textSize, artWidth);
}

void MomentShareCardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizing the border is also what makes it place its stamp.
    if (border_)
        border_->setGeometry(rect());
}

// Painted from back to front: paper, scene, pet, art frame, then the texts. The positions add up
// to the height in sizeHint, so a change to a gap belongs in both.
void MomentShareCardView::paintEvent(QPaintEvent*) {
    const AppTheme& theme = content_.theme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::paper));

    const QRect art(padding, padding, artWidth, artHeight);
    if (!scene_.isNull())
        painter.drawImage(art, scene_);
    if (!content_.pet.isNull()) {
        // QRect's bottom is its last row, hence the + 1 to reach the edge. The art spans 32 to
        // 248, so the pet's feet rest at 240; a sprite 16 pixels high is drawn 128 points tall
        // from y = 112.
        const QSize pet(content_.pet.width() * artScale, content_.pet.height() * artScale);
        painter.drawImage(
            QRect(QPoint(art.left() + petLeading, art.bottom() + 1 - petBottom - pet.height()), pet),
            content_.pet);
    }
    PixelBorder::paint(painter, art, theme, ThemeColors::color(theme, ThemeToken::paperBorder), 2);

    // The name and the date share a baseline; the date keeps its size, the name gives way.
    const int rowTop = art.bottom() + 1 + 16;
    // Measured at the full name size, not the fitted one, so the baseline stays put when a long
    // name shrinks.
    const QFontMetrics nameMetrics(PixelFont::font(nameSize));
    const int baseline = rowTop + nameMetrics.ascent();
    const int dateRoom = dateWidth();
    const QFont nameFont = PixelFont::font(namePoints());
    painter.setFont(nameFont);
    painter.setPen(ThemeColors::color(theme, ThemeToken::paperCompanionText));
    // The same room as in namePoints. Shortening takes effect only when the name is too wide even
    // at half size.
    const int nameRoom = artWidth - 16 - dateRoom;
    painter.drawText(QPoint(padding, baseline),
                     QFontMetrics(nameFont).elidedText(PixelFont::drawnText(shown(content_.petName)),
                                                       Qt::ElideRight, nameRoom));
    painter.setFont(PixelFont::font(textSize));
    painter.setPen(ThemeColors::color(theme, ThemeToken::paperMuted));
    painter.drawText(QPoint(padding + artWidth - dateRoom, baseline),
                     PixelFont::drawnText(shown(content_.date)));

    // Again the full-size name height, so the place line does not move up under a shrunken name.
    const int placeTop = rowTop + nameMetrics.height() + 8;
    const QFont placeFont = PixelFont::font(placePoints());
    painter.setFont(placeFont);
    painter.setPen(ThemeColors::color(theme, ThemeToken::paperText));
    // The box keeps the full line height, and a place in smaller type is centred in it.
    painter.drawText(QRect(padding, placeTop, artWidth, lineHeight(textSize)),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(placeFont).elidedText(PixelFont::drawnText(shown(content_.place)),
                                                        Qt::ElideRight, artWidth));

    if (!border_) {
        // Outside the six regions: a plain 3-point frame inside the card's edge.
        PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, ThemeToken::paperBorder), 3);
    }
}

// The card works on its own copy of the content. The image is cleared first because a new QImage
// holds undefined pixels. Rendering the widget also draws its children, so the border and stamp
// are in the picture.
QImage MomentShareCardView::picture(const MomentShareCardContent& content) {
    MomentShareCardView card(content);
    card.resize(card.sizeHint());
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    card.render(&image);
    return image;
}

}  // namespace roam::app
