#pragma once

// The small pieces the couriers and memories pages are made of: a wrapping text in the pixel font, a
// widget whose rows each get the height their text needs at the page's width, and a link to a letter.
// A link's title is in the pixel font at 12 points, underlined, wrapping, on no frame; a click opens
// the letter in the mail tab when it has been delivered and does nothing otherwise.
//
//     PaperColumn* rows = nullptr;
//     QWidget* entry = columnWidget(rows);
//     rows->add(wrappingText(day, ThemeToken::paperMuted, 12), 10);
//     rows->add(letterLink(model, l10n("memory.openLetter"), letterId), 10);

#include <cstdint>
#include <string>

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"

#include <QWidget>

namespace roam::app {

class PixelLabel;

PixelLabel* wrappingText(const std::string& text, ThemeToken colour, int points);
// A new widget laid out by `column`, as wide as it is given and as tall as its rows need.
QWidget* columnWidget(PaperColumn*& column);
// The letter's id rides on the button as its "letterId" property.
PaperButton* letterLink(AppModel* model, const std::string& title, std::int64_t letterId,
                        ThemeToken colour = ThemeToken::paperText);

}  // namespace roam::app
