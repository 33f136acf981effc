#pragma once

// One widget on the desktop: a frameless window of the widget's size below the other windows, on every
// workspace, that shows its timeline's entries each at its date, rebuilds the timeline when the
// application asks for a reload of its kind (the application replaces the bridge file "reload-" + kind
// in the shared folder, which this window watches), opens the widget's link on a click and is moved by
// dragging. Its place is the only thing it keeps: "widget-" + kind + "-" + size + ".json" in the user's
// settings folder.
//
//     WidgetHost host({.kind = WidgetKind::journey, .size = WidgetSize::small}, folder);
//     host.show();

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QFileSystemWatcher>
#include <QTimer>
#include <QWidget>

#include "PikkapakWidget/Timelines.hpp"
#include "PikkapakWidget/WidgetOptions.hpp"

namespace roam::widget {

class WidgetHost : public QWidget {
    Q_OBJECT

  public:
    WidgetHost(const WidgetOptions& options, std::optional<std::filesystem::path> folder);

    // The timeline built afresh from the shared folder, as a reload request does.
    void reload();
    // How many timelines were built; for the tests that watch reloads.
    int reloads() const { return reloads_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The entry whose date has come, and the timer for the next one.
    void advance();
    void folderChanged();
    void watch();
    std::optional<std::filesystem::file_time_type> bridgeStamp() const;
    std::string url() const;
    std::filesystem::path placeFile() const;
    void restorePlace();
    void savePlace() const;

    WidgetOptions options_;
    std::optional<std::filesystem::path> folder_;
    std::string language_;
    std::vector<JourneyEntry> journey_;
    std::vector<PostcardEntry> postcards_;
    std::size_t shown_ = 0;
    int reloads_ = 0;
    QTimer next_;
    QTimer check_;
    QTimer placeSaver_;
    QFileSystemWatcher watcher_;
    std::optional<std::filesystem::file_time_type> bridge_;
    bool folderSeen_ = false;
    std::optional<QPoint> pressedAt_;
    bool dragged_ = false;
    bool placeChosen_ = false;
    bool movingItself_ = false;
    QPoint grabbedAt_;
    bool told_ = false;
};

// The desktop's appearance, as the window background's lightness tells it.
bool desktopIsDark();

}  // namespace roam::widget
