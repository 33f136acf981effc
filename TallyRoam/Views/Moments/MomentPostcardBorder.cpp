/*
 * Draws a postcard frame around a card from a fixed motif and two fixed colours per region.
 * Painting expands the motif's characters into 2-point squares, mirrors them into the four corners
 * and adds the rails and the outer frame. The round stamp is a child widget, built in the
 * constructor only when the content carries a text, so Qt paints it after the border and on top of
 * it. Resizing only moves the stamp, whose own size is settled when it is built.
 */
#include "TallyRoam/Views/Moments/MomentPostcardBorder.hpp"

#include <algorithm>
#include <cmath>

#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

#include <QFontMetrics>
#include <QPainter>

namespace roam::app {

namespace {

using Motif = std::array<std::string_view, 9>;

// In these tables the painter takes every mark other than "." and "#" as accent, so a stray
// character would be painted, not skipped. Rows read from the card's outer edge inwards.
constexpr Motif asiaMotif{"..####.....", ".##++##....", "##+##+#####", "#+#..#+...#", "#+#..######",
                          "#++##......", ".##++###...", "..##+++#...", "...#####..."};
constexpr Motif europeMotif{"##.......+#", "###.....+#.", "#.+#.###++.", "..+##..#...", "..##.#+....",
                            ".#..##.....", ".#.##......", "#+#........", "##........."};
constexpr Motif africaMotif{"###########", "#+++++++++#", "#+#####+...", "#+#...#+...", "#+#.#+#####",
                            "#+#.#+#....", "#+#.#+#....", "#+..#+#....", "##..#+#...."};
constexpr Motif oceaniaMotif{"..#####....", ".#+#+++#...", "#+#++#+#...", "#++#+#++#..", ".#+##++#...",
                             "..#####....", "........##.", ".##...##++#", "#++###++..."};
constexpr Motif northAmericaMotif{"#.....#....", "##...#.....", ".##.#...#..", "..##...#...", "##.##.###..",
                                  "..##.##....", "...##.##+..", ".##....#+#.", "........#+."};
constexpr Motif southAmericaMotif{"####+######", "#..+#+...+#", "#.+#+#+.++.", "#+#+++#+...", "+#+###+#++.",
                                  "#+#+++#+...", "#.+#+#+....", "#..+#+.....", "####+......"};

// The stamp's own picture is 30 pixels across, drawn at 2 points a pixel.
constexpr int stampPixelsAcross = 30;
// Must stay a whole multiple of the pixels across, here 30 × 2, or the stamp's squares would come
// out uneven.
constexpr int stampPoints = 60;

// The mask drops the alpha byte that Qt puts on top, so 0xFF123456 becomes 0x123456, the same form
// as a definition's colour.
ThemeColor rawColour(const AppTheme& theme, ThemeToken token) {
    if (theme.definition)
        return theme.definition->color(token);
    // Without a definition the platform's colour stands in, as for every other view.
    return ThemeColors::color(theme, token).rgb() & 0xFFFFFFu;
}

// The round stamp: its picture with the text centred over it, as wide as the text needs.
class StampView final : public QWidget {
  public:
    // The picture's colours are fixed here, while the text's colour is looked up on each paint.
    // The text must be stored before it is measured for the size.
    StampView(const std::string& text, const AppTheme& theme, QWidget* parent)
        : QWidget(parent), text_(QString::fromStdString(text)), theme_(theme) {
        picture_ = PixelImage::make(MomentPostcard::stampPixels(
            rawColour(theme, ThemeToken::paperCompanionText), rawColour(theme, ThemeToken::paper)));
        // Only the spoken name loses its line breaks; the stored text keeps them for drawing.
        setAccessibleName(QString(text_).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // A long text widens the widget but not the disc: with words 80 points wide, the 60-point
        // disc starts at x = 10.
        const QSize words = textBounds().size();
        setFixedSize(std::max(stampPoints, words.width()), std::max(stampPoints, words.height()));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Without smoothing, each picture pixel becomes a hard 2 × 2 square.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QRect disc((width() - stampPoints) / 2, (height() - stampPoints) / 2, stampPoints, stampPoints);
        painter.drawImage(disc, picture_);
        painter.setFont(PixelFont::font(12));
        painter.setPen(ThemeColors::color(theme_, ThemeToken::paperCompanionText));
        painter.drawText(rect(), Qt::AlignCenter, PixelFont::drawnText(text_));
    }

  private:
    // The rectangle is far larger than any stamp, so that it does not limit the text. Only the
    // size of the result is useful, because its position is centred in that large rectangle.
    QRect textBounds() const {
        return QFontMetrics(PixelFont::font(12))
            .boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignCenter, PixelFont::drawnText(text_));
    }

    QString text_;
    AppTheme theme_;
    QImage picture_;
};

}  // namespace

std::optional<MomentPostcardRegion> MomentPostcard::region(std::string_view continent) {
    return enumFromText<MomentPostcardRegion>(continent);
}

MomentPostcard::Palette MomentPostcard::palette(MomentPostcardRegion region) {
    switch (region) {
        case MomentPostcardRegion::asia:
            return {.ink = 0xA8434F, .accent = 0xC98C45};
        case MomentPostcardRegion::europe:
            return {.ink = 0x605071, .accent = 0xAA8FAF};
        case MomentPostcardRegion::africa:
            return {.ink = 0x865436, .accent = 0xC59946};
        case MomentPostcardRegion::oceania:
            return {.ink = 0x286879, .accent = 0x65999C};
        case MomentPostcardRegion::northAmerica:
            return {.ink = 0x3D6656, .accent = 0x84955C};
        case MomentPostcardRegion::southAmerica:
            return {.ink = 0x4C5E83, .accent = 0xC47057};
    }
    // Reached only by a value outside the enumerators; both colours are then 0, which is black.
    return {};
}

const std::array<std::string_view, 9>& MomentPostcard::motif(MomentPostcardRegion region) {
    switch (region) {
        case MomentPostcardRegion::asia:
            return asiaMotif;
        case MomentPostcardRegion::europe:
            return europeMotif;
        case MomentPostcardRegion::africa:
            return africaMotif;
        case MomentPostcardRegion::oceania:
            return oceaniaMotif;
        case MomentPostcardRegion::northAmerica:
            return northAmericaMotif;
        case MomentPostcardRegion::southAmerica:
            break;
    }
    // A reference must always be returned, so South America's motif also serves any value outside
    // the enumerators.
    return southAmericaMotif;
}

// Distances are compared squared, 225 being 15² and 196 being 14², which avoids a square root. In
// row 15, pixel 0 gives 14.5² + 0.5² = 210.5 and is ring; pixel 1 gives 182.5 and is fill. The
// corner pixel gives 420.5 and stays transparent. The centre 15.0 is half the picture's width, so
// these numbers change together.
PixelBuffer MomentPostcard::stampPixels(ThemeColor ring, ThemeColor fill) {
    PixelBuffer buffer = PixelBuffer::transparent(stampPixelsAcross, stampPixelsAcross);
    for (int y = 0; y < stampPixelsAcross; ++y) {
        for (int x = 0; x < stampPixelsAcross; ++x) {
            // Measured from each pixel's centre, so the disc is symmetric about the picture's middle.
            const double dx = x + 0.5 - 15.0;
            const double dy = y + 0.5 - 15.0;
            const double squared = dx * dx + dy * dy;
            if (squared > 225.0)
                continue;
            buffer.pixels[static_cast<std::size_t>(y * stampPixelsAcross + x)] =
                squared >= 196.0 ? ring : fill;
        }
    }
    return buffer;
}

// The stamp gets its own copy of the text and theme.
MomentPostcardBorder::MomentPostcardBorder(Content content, QWidget* parent)
    : QWidget(parent), content_(std::move(content)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (content_.stamp)
        stamp_ = new StampView(*content_.stamp, content_.theme, this);
}

void MomentPostcardBorder::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Top-trailing: 18 points from the top edge, 28 from the trailing one.
    if (stamp_)
        stamp_->move(width() - 28 - stamp_->width(), 18);
}

// The motif is walked twice, once for each colour, with the rails between the two passes and the
// frame last.
void MomentPostcardBorder::paintEvent(QPaintEvent*) {
    const int w = width();
    const int h = height();
    const MomentPostcard::Palette colours = MomentPostcard::palette(content_.region);
    const QColor ink = ThemeColors::rgb(colours.ink);
    const QColor accent = ThemeColors::rgb(colours.accent);
    QPainter painter(this);
    // Every square lies on whole points, so filling them is exact and the ink goes down first: accent
    // squares cover ink where both meet.
    const auto corners = [&](const QColor& colour, bool inkSquares) {
        const std::array<std::string_view, 9>& rows = MomentPostcard::motif(content_.region);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c) {
                const char mark = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                // In the ink pass only "#" gets through; in the accent pass only the other marks
                // do.
                if (mark == '.' || (mark == '#') != inkSquares)
                    continue;
                // The last of eleven columns starts at 7 + 2 × 10 = 27 and ends before 29, clear
                // of the rails, which start at 32. The mirrored position subtracts the square's
                // own 2 points: on a 480-point card x = 7 becomes 471, leaving 7 points free on
                // both sides.
                const int x = 7 + 2 * c;
                const int y = 7 + 2 * r;
                // Mirrored, not rotated: each corner shows the motif flipped toward its own edges.
                for (const QPoint at :
                     {QPoint(x, y), QPoint(w - x - 2, y), QPoint(x, h - y - 2), QPoint(w - x - 2, h - y - 2)})
                    painter.fillRect(QRect(at, QSize(2, 2)), colour);
            }
        }
    };
    corners(ink, true);
    // The rails stop 32 points short of each end to leave the corners to the motif. On a card 64
    // points wide or less the horizontal ones have no length, and the validity check skips them.
    for (const QRect& rail : {QRect(32, 6, w - 64, 1), QRect(32, h - 7, w - 64, 1), QRect(6, 32, 1, h - 64),
                              QRect(w - 7, 32, 1, h - 64)})
        if (rail.isValid())
            painter.fillRect(rail, accent);
    corners(accent, false);
    PixelBorder::paint(painter, rect(), content_.theme, ink, 2);
}

}  // namespace roam::app
