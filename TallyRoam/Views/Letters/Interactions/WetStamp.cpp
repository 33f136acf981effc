/*
 * Keeps a letter's stamp as a set of wet cells and dries them as the pointer passes over. Fill
 * loads the icon and lists its covered cells, and the event filter on the picture turns strokes
 * into rubs, stores what is left and draws again. The wet set belongs to the caller and is held by
 * reference, so progress survives a new view. The view only asks for completion; the dry stamp
 * shows once its input says done.
 */
#include "TallyRoam/Views/Letters/Interactions/WetStamp.hpp"

#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "TallyRoam/Views/Letters/Interactions/LetterInteractionArt.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"

#include <QEvent>

namespace roam::app {

namespace WetStamp {

// A cell's index is row * width + column, the numbering that rub erases by.
std::vector<std::int64_t> covered(const PixelBuffer& icon) {
    std::vector<std::int64_t> cells;
    for (std::size_t i = 0; i < icon.pixels.size(); ++i)
        if (icon.pixels[i])
            cells.push_back(static_cast<std::int64_t>(i));
    return cells;
}

// Works on a copy and leaves the caller's set alone. With a 16-cell width, the point (20, 9) falls
// in column 2, row 1, and dries columns 1 to 3 of rows 0 to 2: indices 1-3, 17-19 and 33-35.
Rub rub(QPointF point, std::int64_t width, const std::vector<std::int64_t>& covered,
        const std::optional<std::set<std::int64_t>>& wet) {
    Rub result{.wet = wet ? *wet : std::set<std::int64_t>(covered.begin(), covered.end())};
    // Toward zero twice, as for the porthole's cells.
    const std::int64_t column = static_cast<std::int64_t>(point.x()) / scale;
    // Because of the rounding, a point less than 8 pixels above the stamp still counts as row 0.
    const std::int64_t row = static_cast<std::int64_t>(point.y()) / scale;
    for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            const std::int64_t x = column + dx;
            // Without this check column -1 would become the last cell of the row above. Rows need
            // none: an index outside the grid is not in the set, and erasing it does nothing.
            if (x < 0 || x >= width)
                continue;
            result.wet.erase((row + dy) * width + x);
        }
    // With 40 covered cells this holds from 10 wet ones down, with 10 covered from 2 down.
    result.complete = static_cast<double>(covered.size()) * 0.25 >= static_cast<double>(result.wet.size());
    return result;
}

}  // namespace WetStamp

WetStampView::WetStampView(Input input, std::optional<std::set<std::int64_t>>& wet, QWidget* parent)
    : PaperSection(parent), input_(std::move(input)), wet_(wet) {
    rebuild();
}

// An absent set means that no rub has happened yet and all is wet, while an empty one means all is
// dry.
std::set<std::int64_t> WetStampView::shownWet() const {
    if (input_.done)
        return {};
    return wet_ ? *wet_ : std::set<std::int64_t>(covered_.begin(), covered_.end());
}

void WetStampView::fill(PaperColumn* column, const ViewEnvironment& environment) {
    const L10n l10n = environment.l10n();
    // An icon the pets lack draws nothing: an empty stamp that any touch dries.
    icon_ = PetPixels::item(input_.icon, input_.pets);
    covered_ = WetStamp::covered(icon_);
    InteractionHeading::add(column, input_.done ? l10n("letter.interactionStampDone", input_.regionName)
                                                : l10n("letter.interactionStamp"));
    picture_ = new PixelArtView({.scale = WetStamp::scale});
    picture_->setObjectName(QStringLiteral("interaction-stamp-picture"));
    picture_->setAccessibleName(QString::fromStdString(l10n("letter.interactionStamp")));
    // The picture's pointer events reach this view through eventFilter.
    picture_->installEventFilter(this);
    InteractionButton* button = nullptr;
    if (!input_.done) {
        button = new InteractionButton(l10n("letter.interactionStampAction"),
                                       [this] { input_.complete(std::nullopt); });
        button->setObjectName(QStringLiteral("interaction-stamp-action"));
    }
    column->add(new InteractionRow(picture_, button), InteractionHeading::gap);
    // Comes last because it needs the icon, the covered cells and the picture.
    redraw();
}

void WetStampView::redraw() {
    const AppTheme& theme = environmentOf(this).theme;
    // An icon without width skips the stamp drawing, and the picture then gets no frame at all
    // instead of an empty image.
    const PixelBuffer picture =
        icon_.width > 0 ? LetterInteractionArt::stamp(icon_, icon_.width, shownWet(), theme) : PixelBuffer{};
    picture_->setFrames(picture.width > 0 && picture.height > 0 ? std::vector{PixelImage::make(picture)}
                                                                : std::vector<QImage>{});
}

bool WetStampView::eventFilter(QObject* watched, QEvent* event) {
    const std::optional<QPointF> point =
        watched == picture_ && !input_.done ? pointerStroke(event) : std::nullopt;
    if (!point)
        return PaperSection::eventFilter(watched, event);
    const WetStamp::Rub rubbed = WetStamp::rub(*point, icon_.width, covered_, wet_);
    // Stored before redraw, which reads the set through shownWet. The completion request follows,
    // when the picture already shows the last rub.
    wet_ = rubbed.wet;
    redraw();
    if (rubbed.complete)
        input_.complete(std::nullopt);
    return true;
}

}  // namespace roam::app
