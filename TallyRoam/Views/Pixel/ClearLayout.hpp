#pragma once

// Empties a layout that is rebuilt. Its widgets go at the next turn of the event loop, because the one
// whose click asked for the rebuild is still inside its own handler.

class QLayout;

namespace roam::app {

void clearLayout(QLayout* layout);

}  // namespace roam::app
