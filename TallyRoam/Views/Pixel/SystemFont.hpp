#pragma once

// The platform's own font, for the few texts that are drawn in it rather than in the pixel font: the
// pet's speech, the footprints' places, the first run's hints, a moment card's body, the sponsor tags.
// It has the weights the pixel font lacks, so a semibold place is the platform's semibold.
//
//     place->setFont(systemFont(16, QFont::DemiBold));

#include <QFont>

namespace roam::app {

// The application's font at `points` points and `weight`.
QFont systemFont(double points, QFont::Weight weight = QFont::Normal);

}  // namespace roam::app
