// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "RoamCore/Rules/Save/SaveArchiveChecks.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>

namespace roam::app {

namespace {

Snapshots::Options& chosenSettle() {
    static Snapshots::Options options;
    return options;
}

// A single-shot timer of the view still running: something the view asked to happen shortly. The
// repeating ones (animation clocks) never stop and are not waited for.
bool waitsOnTimer(const QWidget& root) {
    for (const QTimer* timer : root.findChildren<QTimer*>())
        if (timer->isActive() && timer->isSingleShot())
            return true;
    return false;
}

// Rounds of the event loop until two in a row find nothing left to do, or the longest wait has passed.
void settleIdle(const QWidget& root, std::chrono::milliseconds longest) {
    QElapsedTimer clock;
    clock.start();
    int quietRounds = 0;
    while (quietRounds < 2 && clock.elapsed() < longest.count()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const bool busy = waitsOnTimer(root) || QThreadPool::globalInstance()->activeThreadCount() > 0;
        quietRounds = busy ? 0 : quietRounds + 1;
        if (busy)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
}

}  // namespace

PngExport::Options Snapshots::exportSettle(Options options) {
    PngExport::Options exporting{.settle = options.settle};
    if (options.mode == Snapshots::Settle::idle)
        exporting.settleBy = [longest = options.settle](const QWidget& shown) { settleIdle(shown, longest); };
    return exporting;
}

namespace {

QImage draw(LocalizedRoot& root, QSize size, Snapshots::Options options) {
    return PngExport::draw(root, size, Snapshots::exportSettle(options));
}

// A run renders on the main thread only.
int writeFailures = 0;

}  // namespace

Snapshots::Options Snapshots::runSettle() {
    return chosenSettle();
}

void Snapshots::setRunSettle(Options options) {
    chosenSettle() = options;
}

QImage Snapshots::capture(QWidget* view, QSize size, const ViewEnvironment& environment, Options options) {
    LocalizedRoot root(environment, view);
    if (size.isEmpty())
        return {};
    // The floating card grows for a status two lines cannot hold; measured in its root, it is drawn whole.
    if (const auto* card = qobject_cast<const FloatingView*>(view))
        size = size.expandedTo(card->surfaceSize().toSize());
    return draw(root, size, options);
}

void Snapshots::render(QWidget* view, QSize size, const std::string& name, const std::filesystem::path& folder,
                       const ViewEnvironment& environment, Options options) {
    if (!SaveArchiveChecks::isPlainFileName(name + ".png")) {
        delete view;
        return;
    }
    if (!PngExport::write(capture(view, size, environment, options), folder / (name + ".png")))
        ++writeFailures;
}

int Snapshots::failedWrites() {
    return writeFailures;
}

void Snapshots::countFailedWrite() {
    ++writeFailures;
}

void Snapshots::render(QWidget* view, QSize size, const std::string& name, const std::filesystem::path& folder,
                       AppModel& model, Options options) {
    render(view, size, name, folder, model.viewEnvironment(), options);
}

void Snapshots::render(QWidget* view, QSize size, const std::string& name, const std::filesystem::path& folder,
                       AppModel& model) {
    render(view, size, name, folder, model.viewEnvironment(), runSettle());
}

}  // namespace roam::app
