#pragma once

// A mail-route chapter's scene on the letter page: the frames four times enlarged, or by the largest
// whole factor the page's width allows, centred in a border of paperRule.
//
//     auto* scene = new MailRouteSceneView(frames, scene.width(), scene.height(), scene.interval);

#include <vector>

#include <QImage>
#include <QWidget>

namespace roam::app {

class PixelArtView;

class MailRouteSceneView final : public QWidget {
    Q_OBJECT

  public:
    MailRouteSceneView(std::vector<QImage> frames, int width, int height, double intervalSeconds,
                       QWidget* parent = nullptr);

    static constexpr int largestScale = 4;
    int scaleFor(int width) const;
    QRect artRect() const;  // where the frames are drawn, border included
    const PixelArtView* art() const { return art_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int sceneWidth_;
    int sceneHeight_;
    PixelArtView* art_;
};

}  // namespace roam::app
