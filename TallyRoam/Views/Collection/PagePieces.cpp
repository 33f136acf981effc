/*
 * Makes the small pieces that collection pages are put together from: wrapping text, an empty
 * column and a link to a letter.
 */
#include "TallyRoam/Views/Collection/PagePieces.hpp"

#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"

#include <QPointer>

namespace roam::app {

PixelLabel* wrappingText(const std::string& text, ThemeToken colour, int points) {
    return new PixelLabel(PixelLabel::text(text), {.token = colour, .points = points, .wraps = true});
}

// Hands back two views of one piece: the widget to place and, through column, the layout to fill,
// which the widget owns.
QWidget* columnWidget(PaperColumn*& column) {
    auto* widget = new QWidget;
    column = new PaperColumn(widget);
    column->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Wrapped text grows taller as it gets narrower, so the height has to follow the width.
    policy.setHeightForWidth(true);
    widget->setSizePolicy(policy);
    return widget;
}

PaperButton* letterLink(AppModel* model, const std::string& title, std::int64_t letterId, ThemeToken colour) {
    PaperText::Style style{.font = PixelFont::font(12), .colour = colour};
    style.font.setUnderline(true);
    auto* link = new PaperButton({{title, style}}, {.padding = 0, .borderWidth = 0});
    link->setProperty("letterId", QVariant::fromValue<qlonglong>(letterId));
    // The link may outlive the model, so the handler holds a guarded pointer and does nothing once
    // the model is gone.
    QObject::connect(link, &QAbstractButton::clicked, link, [model = QPointer<AppModel>(model), letterId] {
        if (model.isNull())
            return;
        LetterFlows(*model, [model] {
            return model ? model->now() : Instant::now();
        }).openCollectionLetter(letterId);
    });
    return link;
}

}  // namespace roam::app
